#pragma once

#include <Tessera/Game/Screens/UploadScreen.h>

namespace tsr {

class ScreenManager;

namespace impl {

// Offers to send the recorded balance file as "dataFile".
class BalanceTrackingSreen : public FileUploadScreen {
public:
  BalanceTrackingSreen(ScreenManager& manager, ProgressInfo progress);
  // A reload of resources leaves it as it is.
  void Recreate(ProgressInfo /*progress*/) override {}

protected:
  std::vector<std::wstring> GetUploadFiles() const override;
};

} // namespace impl

// Nothing while balance recording is off; otherwise shows the balance
// upload as the main screen until it closes (running the game loop for it
// when it had been stopped).
void UploadBalanceTrackingData(ScreenManager& manager);

} // namespace tsr
