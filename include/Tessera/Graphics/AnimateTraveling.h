#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

class AnimateTraveling;
class Graphic;

enum e_TravelMode {
  e_TravelMode_Once = 0,
  e_TravelMode_Cycle = 1,
  e_TravelMode_TwoWay = 2,
  e_TravelMode_TwoWayCycle = 3,
};

// "cycle", "twoway", "twowaycycle"; anything else travels once.
e_TravelMode StringToTravelMode(const std::wstring& word);

// May steer the point a travel heads for.
class TravelingPathCensor {
public:
  // True when the destination was changed.
  virtual bool AdjustCurrentDestination(const AnimateTraveling& travel, int index, int direction,
                                        PointT<float>& destination) = 0;

protected:
  ~TravelingPathCensor() = default;
};

// Moves a graphic at constant speed along a path of relative steps, first
// from wherever it is to the start position.
class AnimateTraveling : public RefCounter {
public:
  AnimateTraveling(e_TravelMode mode, const PointT<float>& start, float speed,
                   const std::vector<PointT<float>>& path);
  ~AnimateTraveling() override = default;

  // True while the travel goes on, false once it has stopped.
  bool Animate(Graphic& graphic, float seconds, TravelingPathCensor* censor);
  void GoToStart();
  void GoOpposite();
  bool IsPathOver() const { return m_index >= static_cast<int>(m_path.size()); }

  const PointT<float>& GetStartPosition() const { return m_start; }
  void SetStartPosition(const PointT<float>& start) { m_start = start; }
  const std::vector<PointT<float>>& GetPath() const { return m_path; }
  float GetSpeed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }
  bool IsStopped() const { return m_stopped; }

  // A velocity of the given length along the offset.
  PointT<float> CalcSpeed(float speed, const PointT<float>& offset) const;
  // What happens at the end of the path; false when the travel stops.
  bool CheckRestart();

private:
  e_TravelMode m_mode;
  PointT<float> m_start;
  std::vector<PointT<float>> m_path;
  float m_speed;
  int m_direction = 1;
  int m_index = -1;
  PointT<float> m_destination;
  PointT<float> m_velocity;
  PointT<float> m_lastPosition;
  float m_lastSpeed = 0;
  bool m_stopped = false;
  bool m_returning = false;
};

} // namespace tsr
