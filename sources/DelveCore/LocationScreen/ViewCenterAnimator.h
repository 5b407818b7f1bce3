#pragma once

#include <DelveCore/LocationScreen/ViewChangeSpeed.h>

namespace DelveCore {

class ParallaxScreen;

// The smooth horizontal scroll of a parallax screen.
class ViewCenterAnimator {
public:
  // Reads the speeds of "project/Effects/LocationAutoScroll".
  explicit ViewCenterAnimator(ParallaxScreen& screen);

  // A speed that never arrives (0 or less) moves at once and ends at once.
  void Start(int level, float targetX, e_ViewChangeSpeed speed, float customSpeed);
  void Cancel() { m_inProgress = false; }
  void CalcScene(float dt);
  bool IsInProgress() const { return m_inProgress; }

private:
  ParallaxScreen& m_screen;
  bool m_inProgress = false;
  int m_level = 0;
  float m_target = 0.0f;
  ViewChangeSpeeds m_speeds;
  float m_speed = 0.0f;
};

} // namespace DelveCore
