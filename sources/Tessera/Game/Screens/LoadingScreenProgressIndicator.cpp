/*
 * Shows the standard loading screen and passes progress on to it. A popup is closed by the
 * destructor, while a main screen is left in place for its successor.
 */
#include <Tessera/Game/Screens/LoadingScreenProgressIndicator.h>

#include <Tessera/Game/ScreenManager.h>

namespace tsr {

LoadingScreenProgressIndicator::LoadingScreenProgressIndicator(ScreenManager& manager, bool asMainScreen)
    : m_manager(manager), m_asMainScreen(asMainScreen) {
  // Without a loading screen m_screen stays null, and the other methods do nothing.
  if (!manager.GetStandardScreens().GetScreen(e_StandardScreenType_Loading, m_screen))
    return;
  if (asMainScreen)
    manager.ShowMainScreen(*m_screen, false, 0.0);
  else
    manager.ShowPopup(*m_screen, m_popupId);
  m_screen->SetProgress(0);
  // Transitions finish here, before the caller starts the work to be measured.
  manager.WaitTransitionsEnd();
}

LoadingScreenProgressIndicator::~LoadingScreenProgressIndicator() {
  if (m_screen && !m_asMainScreen)
    m_manager.ClosePopup(m_popupId);
  m_screen = nullptr;
}

void LoadingScreenProgressIndicator::SetProgress(float progress) {
  if (m_screen)
    m_screen->SetProgress(progress);
}

ProgressInfo LoadingScreenProgress(ScreenManager& manager, bool asMainScreen, const std::string& debugName) {
  return ProgressInfo(new LoadingScreenProgressIndicator(manager, asMainScreen), debugName);
}

} // namespace tsr
