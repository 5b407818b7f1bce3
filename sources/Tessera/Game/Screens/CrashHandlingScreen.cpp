/*
 * Offers the log files of the previous log generation for upload, on the same kind of file upload
 * screen as the balance data. ShowCrashHandlingScreen runs it as the main screen; if the game loop
 * is not running, it returns without showing anything.
 */
#include <Tessera/Game/Screens/CrashHandlingScreen.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace tsr {
namespace impl {

namespace {

const FileUploadScreen::Kind c_CrashKind = {L"CrashHandling", true, L"Game crash log", L"Crash log",
                                            L"Crash log loaded and ready to send."};

} // namespace

CrashHandlingScreen::CrashHandlingScreen(ScreenManager& manager, ProgressInfo progress)
    : FileUploadScreen(manager, progress, XmlPath(L"framework/Screens/CrashHandling"), c_CrashKind) {}

std::vector<std::wstring> CrashHandlingScreen::GetUploadFiles() const {
  // The current generation's directory is not used, as this run is still logging there.
  return CollectUploadFiles(DebugLog::Instance().GetLogDirectory(e_LogGeneration_Previous));
}

} // namespace impl

void ShowCrashHandlingScreen(ScreenManager& manager) {
  const ScreenRefCounterPtr<Screen> screen =
      new impl::CrashHandlingScreen(manager, ProgressInfo::NoProgress());
  manager.ShowMainScreen(*screen, true, 0.0);
}

} // namespace tsr
