#pragma once

#include <DelveCore/LocationScreen/ViewAnimator.h>

namespace DelveCore {

// The smooth horizontal scroll of a parallax screen.
class ViewCenterAnimator : public ViewAnimator {
public:
  // Reads the speeds of "project/Effects/LocationAutoScroll".
  explicit ViewCenterAnimator(ParallaxScreen& screen);

  // A speed that never arrives (0 or less) moves at once and ends at once.
  void Start(int level, float targetX, e_ViewChangeSpeed speed, float customSpeed);
  void CalcScene(float dt);
};

} // namespace DelveCore
