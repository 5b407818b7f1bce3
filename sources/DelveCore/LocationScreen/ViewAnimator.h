#pragma once

#include <DelveCore/LocationScreen/ViewChangeSpeed.h>

namespace DelveCore {

class ParallaxScreen;

// What the smooth scroll and the smooth zoom of a parallax screen share: the
// screen, whether a change runs, its level, its goal and its speeds.
class ViewAnimator {
public:
  ViewAnimator(const ViewAnimator&) = delete;
  ViewAnimator& operator=(const ViewAnimator&) = delete;

  void Cancel() { m_inProgress = false; }
  bool IsInProgress() const { return m_inProgress; }

protected:
  // Reads the speeds of the settings path with the key suffix; target and
  // speed start at the values of no change.
  ViewAnimator(ParallaxScreen& screen, const wchar_t* path, const wchar_t* suffix, float idle)
      : m_screen(screen), m_target(idle), m_speeds(path, suffix), m_speed(idle) {}
  ~ViewAnimator() = default;

  ParallaxScreen& m_screen;
  bool m_inProgress = false;
  int m_level = 0;
  float m_target;
  ViewChangeSpeeds m_speeds;
  float m_speed;
};

} // namespace DelveCore
