#pragma once

#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/MouseInput.h>

#include <deque>

namespace tsr {
class TSonoSound;
}

namespace DelveCore {

class LocationInfoScreen;

// The penalty for clicking wildly: too many releases within a time frame
// take the mouse away from the location screen for a random pause, during
// which the pointer spirals off and a sound plays.
class ClickOvercastProcessor final : public tsr::MouseInputEventSink {
public:
  // Listens to the screen's mouse after the screen itself; reads "project/ClickOvercast".
  explicit ClickOvercastProcessor(LocationInfoScreen& screen);
  ~ClickOvercastProcessor();
  ClickOvercastProcessor(const ClickOvercastProcessor&) = delete;
  ClickOvercastProcessor& operator=(const ClickOvercastProcessor&) = delete;

  bool IsClickPause() const { return m_pauseLeft > 0; }
  bool IsSuspended() const { return m_suspendCount > 0; }
  bool IsEnabled() const { return m_enabled; }
  bool IsActive() const { return m_active; }
  void EnableClickOvercast(bool enable);
  // Counted; the processor resets whenever the count is back at 0.
  void Suspend(bool suspend);
  // Ends a running pause and forgets the counted releases.
  void Reset();
  // Advances a running pause by the screen clock's frame time.
  void CalcScene();
  int GetCountedClicks() const { return static_cast<int>(m_clickTimes.size()); }
  float GetPauseLeft() const { return m_pauseLeft; }

  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;

private:
  void TestClickOvercast(const tsr::ObjectZPosition& zPosition);
  void StartPause();
  void EndPause();

  LocationInfoScreen& m_screen;
  int m_clickCount = 15;
  float m_timeFrame = 10.0f;
  float m_minPause = 1.0f;
  float m_maxPause = 3.0f;
  float m_spiralMinSpeed = 10.0f;
  float m_spiralMaxSpeed = 30.0f;
  float m_travelMinSpeed = 30.0f;
  float m_travelMaxSpeed = 50.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_sound;
  std::deque<float> m_clickTimes;
  float m_pauseLeft = 0;
  tsr::PointT<float> m_centre;
  float m_angle = 0;
  float m_distance = 0;
  float m_rotationSpeed = 0;
  float m_spiralSpeed = 0;
  tsr::PointT<float> m_centreVelocity;
  int m_suspendCount = 0;
  bool m_enabled = false;
  bool m_active = true;
};

} // namespace DelveCore
