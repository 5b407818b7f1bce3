#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Shows or hides an object's picture by fading its alpha at the rate of
// "project/StoryData/Parameters" "ObjectFadeDuration"; the last step may
// overshoot 1 or 0.
class LocObjectFadeEffect : public LocObjectEffect {
public:
  LocObjectFadeEffect(LocObject& object, bool show);

  void OnCalcScene(LocLayer& layer, float dt) override;
  float GetRate() const { return m_rate; }

private:
  int m_direction;
  float m_rate;
};

} // namespace DelveCore
