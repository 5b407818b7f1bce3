#pragma once
// Scripted input for the title's screens in a real window: a list of steps
// run one a frame (a step returns true when it is done), bounded by frames,
// and SDL clicks on the buttons of data-driven screens.
#include "Tessera/Window/SdlTestSupport.h"

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace titletest {

using Step = std::function<bool()>;

// Runs the next step each frame before the screens are calculated, until it
// is done; a step that runs a nested frame loop (a modal screen) lets the
// following steps run inside it. Once the bound is reached it fails the test
// and stops the game loop.
class Script : public tsr::ScreenManagerEventSink {
public:
  explicit Script(int frameBound = 6000) : m_bound(frameBound) {}
  void Add(Step step) { m_steps.push_back(std::move(step)); }
  // Waits the given number of frames.
  void Wait(int frames) {
    auto left = std::make_shared<int>(frames);
    Add([left] { return --*left <= 0; });
  }
  void Do(std::function<void()> action) {
    Add([action] {
      action();
      return true;
    });
  }
  bool IsDone() const { return m_next >= m_steps.size(); }
  std::size_t StepsLeft() const { return m_steps.size() - m_next; }
  int Frames() const { return m_frames; }

  void OnSuperCalcScene(tsr::ScreenManager& manager, float) override {
    if (++m_frames == m_bound) {
      ADD_FAILURE() << "frame bound reached with " << StepsLeft() << " steps left";
      manager.GetContext().QuitGameLoop();
      return;
    }
    if (IsDone())
      return;
    const std::size_t at = m_next;
    m_next = at + 1;
    if (!m_steps[at]() && m_next == at + 1)
      m_next = at;
  }

private:
  std::deque<Step> m_steps;
  std::size_t m_next = 0;
  int m_bound;
  int m_frames = 0;
};

// The window point at the centre of the screen's control of the type; fails without it.
template <class T> tsr::PointT<int> ControlCentre(const tsr::TScreen& screen, const std::wstring& name) {
  tsr::RefCounterPtr<T> control;
  if (!tsr::GetObjectDeep(screen.GetObjects(), name, control)) {
    ADD_FAILURE() << "no control " << tsr::CharConv::WToU8(name);
    return tsr::PointT<int>(-1, -1);
  }
  const tsr::RectT<float> rect = control->GetPlacementRect(true);
  return screen.GetCoordConv().WorldToWindow(
      tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

inline tsr::PointT<int> ButtonCentre(const tsr::TScreen& screen, const std::wstring& name) {
  return ControlCentre<tsr::TButton>(screen, name);
}

// Steps of input to the window whose id is read when the step runs.
// A left click at a window point: move, press, release.
inline void AddClick(Script& script, const uint32_t& windowId, std::function<tsr::PointT<int>()> where) {
  auto point = std::make_shared<tsr::PointT<int>>();
  const uint32_t* id = &windowId;
  script.Do([=] {
    *point = where();
    wintest::Push(wintest::MotionEvent(*id, point->x, point->y, 0));
  });
  script.Do([=] { wintest::Push(wintest::ButtonEvent(*id, true, SDL_BUTTON_LEFT, point->x, point->y)); });
  script.Do([=] { wintest::Push(wintest::ButtonEvent(*id, false, SDL_BUTTON_LEFT, point->x, point->y)); });
}

inline void AddKey(Script& script, const uint32_t& windowId, SDL_Scancode key) {
  const uint32_t* id = &windowId;
  script.Do([=] { wintest::Push(wintest::KeyEvent(*id, true, key, 0)); });
  script.Do([=] { wintest::Push(wintest::KeyEvent(*id, false, key, 0)); });
}

inline void AddText(Script& script, const uint32_t& windowId, const std::string& utf8) {
  const uint32_t* id = &windowId;
  script.Do([=] { wintest::Push(wintest::TextEvent(*id, utf8.c_str())); });
}

// Asks the game loop to end, as closing the window does.
inline void PushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Waits until the screen is active and every transition is over.
inline Step Settled(tsr::ScreenManager& manager, const tsr::Screen& screen) {
  return [&manager, &screen] { return screen.IsActive() && manager.IsTransitionOver(); };
}

} // namespace titletest
