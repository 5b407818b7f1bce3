#pragma once

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Renderer;
class Screen;

// The instant opening or closing of a screen, and the base of the timed
// effects: tells the screen when it starts and when it is over, and
// calculates and draws it.
class ScreenTransition : public RefCounter {
public:
  ScreenTransition(Screen& screen, bool open);
  ~ScreenTransition() override;
  ScreenTransition(const ScreenTransition&) = delete;
  ScreenTransition& operator=(const ScreenTransition&) = delete;

  virtual bool IsWaitForPreviousOver() const { return false; }
  virtual bool IsTransitionOver() const { return true; }
  virtual bool IsTransparent() const { return false; }
  virtual bool CallScreenTransitionStarted();
  virtual bool CallScreenTransitionOver();
  virtual void CalcScene();
  virtual void RenderScene();

  // Whether the screen has been told that the transition is over.
  bool IsOverSignalled() const { return m_over; }
  bool IsOpenTransition() const { return m_open; }
  bool IsCloseTransition() const { return !m_open; }
  Screen& GetScreen() const { return *m_screen; }
  RendererClock& GetClock() const { return *m_clock; }
  Renderer& GetRenderer() const;

private:
  ScreenRefCounterPtr<Screen> m_screen;
  bool m_open;
  RefCounterPtr<RendererClock> m_clock;
  bool m_started = false;
  bool m_over = false;
};

} // namespace tsr
