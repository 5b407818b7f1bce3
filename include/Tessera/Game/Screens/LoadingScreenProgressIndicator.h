#pragma once

#include <Tessera/Game/ProgressIndicator.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/Screens/LoadingScreen.h>

#include <string>

namespace tsr {

class ScreenManager;

// Routes a load's progress to the standard loading screen, shown as the
// main screen or as a popup (closed with the indicator). Without the
// standard screen it does nothing.
class LoadingScreenProgressIndicator : public ProgressIndicator {
public:
  LoadingScreenProgressIndicator(ScreenManager& manager, bool asMainScreen);
  ~LoadingScreenProgressIndicator() override;
  LoadingScreenProgressIndicator(const LoadingScreenProgressIndicator&) = delete;
  LoadingScreenProgressIndicator& operator=(const LoadingScreenProgressIndicator&) = delete;

  void SetProgress(float progress) override;
  LoadingScreen* GetScreen() const { return m_screen.Get(); }

private:
  ScreenManager& m_manager;
  bool m_asMainScreen;
  ScreenRefCounterPtr<LoadingScreen> m_screen;
  ScreenId m_popupId;
};

// The outermost progress of a load shown on the standard loading screen.
ProgressInfo LoadingScreenProgress(ScreenManager& manager, bool asMainScreen, const std::string& debugName);

} // namespace tsr
