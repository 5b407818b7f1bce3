#pragma once

#include <Tessera/Game/Screens/UploadScreen.h>

namespace tsr {

class ScreenManager;

namespace impl {

// Offers to send the log files of the previous run, which did not end
// normally, as "dataFile1", "dataFile2", ...
class CrashHandlingScreen : public FileUploadScreen {
public:
  CrashHandlingScreen(ScreenManager& manager, ProgressInfo progress);
  // A reload of resources leaves it as it is.
  void Recreate(ProgressInfo /*progress*/) override {}

protected:
  std::vector<std::wstring> GetUploadFiles() const override;
};

} // namespace impl

// Shows the crash-handling screen as the main screen until it closes.
void ShowCrashHandlingScreen(ScreenManager& manager);

} // namespace tsr
