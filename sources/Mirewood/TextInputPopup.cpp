/*
 * Runs a modal prompt around two objects looked up once in the constructor and used unchecked
 * afterwards. A caller sets the caption and input, runs the popup and reads the input back; keys
 * and buttons both end the loop through QuitScreenLoop with an OK or Cancel result.
 */
#include "TextInputPopup.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TEdit.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Graphics/Text.h>

namespace Mirewood {

namespace {
const wchar_t* const c_Node = L"project/Popups/TextInputPopup";
const wchar_t* const c_Caption = L"Caption";
const wchar_t* const c_Edit = L"Edit";
const wchar_t* const c_OK = L"OK";
} // namespace

TextInputPopup::TextInputPopup(tsr::GameContext& context, tsr::ProgressInfo progress)
    : TModalScreen(context, progress,
                   tsr::TScreenSettings(tsr::XmlPath(c_Node), tsr::e_TScreenType_Popup, nullptr)) {
  tsr::GetExistingObjectDeep(GetObjects(), c_Caption, m_caption);
  tsr::GetExistingObjectDeep(GetObjects(), c_Edit, m_edit);
}

TextInputPopup::~TextInputPopup() = default;

void TextInputPopup::SetCaption(const std::wstring& caption) const {
  m_caption->GetText().SetText(caption);
  m_caption->SetDetachedFromXml(true);
}

void TextInputPopup::SetInput(const std::wstring& input) {
  m_edit->SetText(input);
}

std::wstring TextInputPopup::GetInput() const {
  return m_edit->GetText();
}

void TextInputPopup::Recreate(tsr::ProgressInfo progress) {
  const tsr::RefCounterPtr<TextInputPopup> replacement = new TextInputPopup(GetContext(), progress);
  // Only the caption is carried over here; text typed into the old edit field is not copied to the
  // replacement.
  replacement->SetCaption(m_caption->GetText().GetText());
  HandleRecreate(replacement.Get());
}

void TextInputPopup::OnScreenShow() {
  TModalScreen::OnScreenShow();
  m_edit->SetKeyboardFocus();
}

void TextInputPopup::OnTransitionOver(tsr::ScreenTransition& transition) {
  TModalScreen::OnTransitionOver(transition);
  // The text has to be read before the close transition ends. Other transitions leave it alone, so
  // an input set before the popup opens survives the opening.
  if (transition.IsCloseTransition())
    m_edit->SetText(std::wstring());
}

void TextInputPopup::OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) {
  // Return and Escape are consumed here; other keys go on to the base class.
  if (key == tsr::e_Key_VirtualReturn)
    QuitScreenLoop(tsr::ModalResult(tsr::mr_OK));
  else if (key == tsr::e_Key_Escape)
    QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
  else
    TModalScreen::OnKeyDown(input, key);
}

void TextInputPopup::OnButtonClick(tsr::TButton& button) {
  QuitScreenLoop(tsr::ModalResult(button.GetObjectName() == c_OK ? tsr::mr_OK : tsr::mr_Cancel));
}

} // namespace Mirewood
