#pragma once

#include <Tessera/Game/TModalScreen.h>

#include <string>

namespace tsr {
class TEdit;
class TText;
} // namespace tsr

namespace Mirewood {

// A one-line prompt ("project/Popups/TextInputPopup") with the required
// objects "Caption" and "Edit": Return or "OK" confirm (code 1), Escape or
// any other button cancel (code 0). The field is emptied once the popup has
// closed.
class TextInputPopup : public tsr::TModalScreen {
public:
  TextInputPopup(tsr::GameContext& context, tsr::ProgressInfo progress);
  ~TextInputPopup() override;

  // Kept over a change of language.
  void SetCaption(const std::wstring& caption) const;
  void SetInput(const std::wstring& input);
  std::wstring GetInput() const;

  void Recreate(tsr::ProgressInfo progress) override;

protected:
  void OnScreenShow() override;
  void OnTransitionOver(tsr::ScreenTransition& transition) override;
  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;
  void OnButtonClick(tsr::TButton& button) override;

private:
  tsr::RefCounterPtr<tsr::TText> m_caption;
  tsr::RefCounterPtr<tsr::TEdit> m_edit;
};

} // namespace Mirewood
