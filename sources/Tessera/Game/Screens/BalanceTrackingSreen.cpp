/*
 * Offers the recorded balance tracking data for upload on a file upload screen, which supplies all
 * behaviour except the choice of file. UploadBalanceTrackingData runs it as the main screen, or
 * does nothing if tracking is disabled.
 */
#include <Tessera/Game/Screens/BalanceTrackingSreen.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>

namespace tsr {
namespace impl {

namespace {

const FileUploadScreen::Kind c_BalanceKind = {L"BalanceTracking", false, L"Balance tracking data",
                                              L"Balancing data", L"Balancing data loaded and ready to send."};

} // namespace

BalanceTrackingSreen::BalanceTrackingSreen(ScreenManager& manager, ProgressInfo progress)
    : FileUploadScreen(manager, progress, XmlPath(L"framework/Screens/BalanceTracking"), c_BalanceKind) {}

std::vector<std::wstring> BalanceTrackingSreen::GetUploadFiles() const {
  BalanceTrackingStorage& storage = BalanceTrackingStorage::Instance();
  // Everything recorded so far reaches the file before it is read.
  storage.CloseDataStream();
  return CollectUploadFile(storage.GetDataFilePath());
}

} // namespace impl

void UploadBalanceTrackingData(ScreenManager& manager) {
  if (!BalanceTrackingStorage::Instance().IsEnabled())
    return;
  GameContext& context = manager.GetContext();
  // ShowMainScreen returns at once when the game loop is not running, so a stopped loop is
  // restarted for this screen and stopped again afterwards.
  const bool restarted = !context.IsGameLoopRunning();
  if (restarted)
    context.RestartGameLoop();
  {
    // The inner block releases this reference to the screen before the loop is told to quit.
    const ScreenRefCounterPtr<Screen> screen =
        new impl::BalanceTrackingSreen(manager, ProgressInfo::NoProgress());
    manager.ShowMainScreen(*screen, true, 0.0);
  }
  if (restarted)
    context.QuitGameLoop();
}

} // namespace tsr
