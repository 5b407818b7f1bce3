#pragma once

#include <DelveCore/Location/LocEffect.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <vector>

namespace tsr {
class TImage;
}

namespace DelveCore {

class Location;
class LocationInfoScreen;

// Clouds of mist drifting with the wind across the two front levels; a cloud
// that leaves its level is replaced by one entering from the wind's side.
// Without "Mist" pictures in the screen's extra objects there are no clouds.
class LocMistEffect : public LocEffect {
public:
  struct Cloud {
    tsr::RefCounterPtr<tsr::TImage> image;
    float speed = 0.0f;
    int level = 0;
  };

  explicit LocMistEffect(Location& location);
  ~LocMistEffect() override;

  void CalcScene(float dt) override;
  void Render(e_RenderZOrder pass, int level) override;

  const std::vector<Cloud>& GetClouds() const { return m_clouds; }
  int GetWind() const { return m_wind; }

  int cloudCount = 5;
  float scaleMin = 0.5f, scaleMax = 2.0f;
  float alphaMin = 0.5f, alphaMax = 1.0f;
  float flySpeedMin = 50.0f, flySpeedMax = 100.0f;

private:
  void ReadSettings();
  void CreateInitialMist();
  Cloud NewCloud(int level, bool initial) const;
  bool HasLeft(const Cloud& cloud) const;

  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_templates;
  int m_wind = 1;
  std::vector<Cloud> m_clouds;
};

} // namespace DelveCore
