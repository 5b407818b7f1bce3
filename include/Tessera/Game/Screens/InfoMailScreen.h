#pragma once

#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Tools/InfoMailCenter.h>

#include <string>
#include <vector>

namespace tsr {

class ScreenManager;

// Asks for the info mail: page 1 (objects with "Page" 1) until the mail is
// sent, then page 2. "Play" ends with OK, "Close" and Escape with Cancel.
class InfoMailScreen : public TModalScreen, private InfoMailCenterEventSink {
public:
  InfoMailScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path);
  ~InfoMailScreen() override;

  void Recreate(ProgressInfo progress) override;

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnButtonClick(TButton& button) override;
  void HandleOutsideMouseClick(const MouseInputButtonEvent& event) override;

private:
  void OnInfoMailSent(InfoMailCenter& center, bool sent) override;
  void ShowPage(bool first);

  RefCounterPtr<ScreenManager> m_manager;
  std::vector<RefCounterPtr<TObject>> m_firstPage;
  std::vector<RefCounterPtr<TObject>> m_secondPage;
  bool m_subscribed = false;
};

// Builds "framework/Screens/<name>" under the wait indicator and shows it as
// the main screen; with run, until it ends.
void ShowInfoMailScreen(ScreenManager& manager, const std::wstring& name, bool run);

} // namespace tsr
