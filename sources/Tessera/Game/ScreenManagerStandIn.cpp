// STAND-IN for the screen manager; compiled out once the real one exists
// (see ScreenManagerStandIn.h).
#include <Tessera/Game/ScreenManagerStandIn.h>

#if !__has_include(<Tessera/Game/ScreenManager.h>)

#include <Tessera/Game/GameLoopRunner.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenTransition.h>

namespace tsr {

namespace {
// Opens or closes a screen at once, with both notifications.
void InstantTransition(Screen& screen, bool open) {
  // The transition serves only as the argument of the two notifications. Its CalcScene is not
  // called, so no clock time has to pass between them.
  const RefCounterPtr<ScreenTransition> transition = new ScreenTransition(screen, open);
  screen.TransitionStarted(*transition);
  screen.TransitionOver(*transition);
}
} // namespace

ScreenManager::ScreenManager(GameContext& context, ModalLoopFactory* factory)
    : m_context(&context), m_factory(factory) {}

ScreenManager::~ScreenManager() {
  ReleaseScreens();
}

void ScreenManager::ShowMainScreen(Screen& screen, bool run, double timeout) {
  if (m_released)
    return;
  // A new screen first sends the old one its closing notifications, then drops the runner built on
  // the old screen before that screen is released. Showing the same screen again skips all this
  // and can only run it.
  if (m_main.Get() != &screen) {
    if (m_main)
      InstantTransition(*m_main, false);
    m_runner.reset();
    m_main = &screen;
    m_runner = std::make_unique<GameLoopRunner>(screen, m_factory);
    InstantTransition(screen, true);
  }
  if (run)
    m_runner->Run(&screen, timeout);
}

bool ScreenManager::GetMainScreen(ScreenRefCounterPtr<Screen>& screen) const {
  screen = m_main.Get();
  return !m_main.IsNull();
}

void ScreenManager::Reload() {
  if (m_main)
    m_main->Recreate(ProgressInfo::NoProgress());
}

void ScreenManager::ReleaseScreens() {
  // Set first, so that a ShowMainScreen called from the closing notifications below returns at
  // once instead of bringing up another screen.
  m_released = true;
  m_runner.reset();
  if (m_main)
    InstantTransition(*m_main, false);
  m_main = nullptr;
}

} // namespace tsr

#endif
