/*
 * Lets the player step through the languages and see each choice on the screen itself. Arrow keys
 * and buttons change a temporary language and refresh the objects' resources; OK and Cancel both
 * leave the loop and then settle that temporary choice. ShowScreen runs the whole exchange and
 * returns its result.
 */
#include <Tessera/Game/Screens/LanguageScreen.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/WaitProgressIndicator.h>
#include <Tessera/Tools/AdsCenter.h>

namespace tsr {

LanguageScreen::LanguageScreen(GameContext& context, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(context, progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)) {}

LanguageScreen::~LanguageScreen() = default;

ModalResult LanguageScreen::ShowScreen(ScreenManager& manager, bool force) {
  const Locale& locale = Locale::Instance();
  // Where there is nothing to choose, or a language is already selected and force is false, the
  // caller gets mr_OK without the screen being shown.
  if (!locale.IsLanguageSelectionActive() || (!force && locale.IsLanguageSelected()))
    return ModalResult(mr_OK);
  // This reference keeps the screen alive until its result has been read after the loop.
  const RefCounterPtr<LanguageScreen> self = this;
  const AdsPauseSentry ads;
  manager.ShowMainScreen(*this, true, 0.0);
  return GetModalResult();
}

void LanguageScreen::ChangeLanguage(int offset) {
  Locale::Instance().ChangeLanguage(offset, true);
  Reload();
}

void LanguageScreen::Reload() {
  // A copy: a reload may not change the list, but the objects stay held.
  const TObjectList::Objects objects = GetObjects().GetObjectVector();
  for (const RefCounterPtr<TObject>& object : objects)
    object->UpdateLocalizedResources();
}

void LanguageScreen::OnOK() {
  QuitScreenLoop(ModalResult(mr_OK));
  const RefCounterPtr<WaitProgressIndicator> wait = new WaitProgressIndicator(GetContext());
  // The flag is false here and true in OnCancel, which is how the locale tells the two outcomes
  // apart.
  Locale::Instance().ApplyTemporaryLanguage(false);
}

void LanguageScreen::OnCancel() {
  QuitScreenLoop(ModalResult(mr_Cancel));
  Locale::Instance().ApplyTemporaryLanguage(true);
}

void LanguageScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<LanguageScreen> replacement =
      new LanguageScreen(GetContext(), progress, XmlPath(GetObjectNode().GetPath()));
  HandleRecreate(replacement.Get());
}

void LanguageScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  // The texts may date from another language when the loop starts.
  Reload();
}

void LanguageScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  switch (key) {
  case e_Key_Left:
    ChangeLanguage(-1);
    break;
  case e_Key_Right:
    ChangeLanguage(1);
    break;
  case e_Key_VirtualReturn:
    OnOK();
    break;
  case e_Key_Escape:
    OnCancel();
    break;
  default:
    break;
  }
}

// A name not listed here cancels, so a new button needs its own branch.
void LanguageScreen::OnButtonClick(TButton& button) {
  const std::wstring& name = button.GetObjectName();
  if (name == L"Back")
    ChangeLanguage(-1);
  else if (name == L"Forward")
    ChangeLanguage(1);
  else if (name == L"OK" || name == L"Flag")
    OnOK();
  else
    OnCancel();
}

void LanguageScreen::HandleUnknownButtonClick(TButton& /*button*/) {
  OnCancel();
}

} // namespace tsr
