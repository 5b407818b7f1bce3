#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Screen;

// The opening or closing of a screen, as far as the screen itself needs to
// know it; the timed effects derive from it.
class ScreenTransition : public RefCounter {
public:
  ScreenTransition(Screen& screen, bool open);
  ~ScreenTransition() override;
  ScreenTransition(const ScreenTransition&) = delete;
  ScreenTransition& operator=(const ScreenTransition&) = delete;

  bool IsOpenTransition() const { return m_open; }
  bool IsCloseTransition() const { return !m_open; }
  Screen& GetScreen() const { return *m_screen; }

private:
  RefCounterPtr<Screen> m_screen;
  bool m_open;
};

} // namespace tsr
