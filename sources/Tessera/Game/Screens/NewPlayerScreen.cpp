/*
 * Runs a modal popup that takes a name, creates a player from it and makes that player active.
 * Text changes go through UpdateButtonsState, which keeps OK grayed while the trimmed name is
 * empty. The OK button and the Return key both lead to OnOK, where AddPlayer does the work and its
 * result decides whether the loop ends with mr_OK, with mr_Cancel or not yet. A caller offers a
 * name before the loop starts, because OnInitScreenLoop copies the stored name over whatever the
 * edit holds.
 */
#include <Tessera/Game/Screens/NewPlayerScreen.h>

#include <Tessera/Data/PlayerListenerFailure.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TEdit.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

namespace {
const wchar_t* const c_Edit = L"Edit";
const wchar_t* const c_OK = L"OK";
const wchar_t* const c_Cancel = L"Cancel";
const wchar_t* const c_ExistingPlayerText = L"Messages/ExistingPlayer";
const wchar_t* const c_CreateFailedText = L"Errors/PlayerCreate";
const wchar_t* const c_ActivateFailedText = L"Errors/PlayerActivate";
const wchar_t* const c_ChangedButText = L"Errors/PlayerChangedBut";
const wchar_t* const c_SettingsFailedText = L"Errors/SettingsSave";
} // namespace

NewPlayerScreen::NewPlayerScreen(ScreenManager& manager, ProgressInfo progress, const XmlPath& path)
    : TModalScreen(manager.GetContext(), progress, TScreenSettings(path, e_TScreenType_Popup, nullptr)),
      m_manager(&manager) {
  GetExistingObjectDeep(GetObjects(), c_Edit, m_edit);
  GetExistingObjectDeep(GetObjects(), c_OK, m_ok);
  // Cancel is fetched without the "existing" variant used for the other two, so m_cancel is tested
  // for null before use.
  GetObjectDeep(GetObjects(), c_Cancel, m_cancel);
  UpdateButtonsState();
}

NewPlayerScreen::~NewPlayerScreen() = default;

void NewPlayerScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<NewPlayerScreen> replacement =
      new NewPlayerScreen(*m_manager, progress, XmlPath(GetObjectNode().GetPath()));
  // The text has to be set before the selection, since SelectAll works on the text the new edit
  // holds.
  replacement->m_edit->SetText(m_edit->GetText());
  if (m_edit->IsAllSelected())
    replacement->m_edit->SelectAll();
  if (m_edit->HasKeyboardFocus())
    replacement->m_edit->SetKeyboardFocus();
  // The flag is copied past SetAllowCancel, so the buttons are refreshed by hand afterwards.
  replacement->m_allowCancel = m_allowCancel;
  replacement->UpdateButtonsState();
  HandleRecreate(replacement.Get());
}

void NewPlayerScreen::SetInitialPlayerName(const std::wstring& name) {
  m_initialName = name;
  ShowInitialName();
  UpdateButtonsState();
}

// The offered name is selected: the first key typed replaces it.
void NewPlayerScreen::ShowInitialName() {
  m_edit->SetText(m_initialName);
  m_edit->SelectAll();
}

void NewPlayerScreen::SetAllowCancel(bool allow) {
  m_allowCancel = allow;
  UpdateButtonsState();
}

// Strips spaces only at the ends: "  Ann Lee " gives "Ann Lee", and a name made of spaces gives an
// empty string, which keeps OK grayed.
std::wstring NewPlayerScreen::GetPlayerName() const {
  return StringUtilityT<wchar_t>::Trim(m_edit->GetText(), L" ");
}

void NewPlayerScreen::UpdateButtonsState() {
  m_ok->SetGrayed(GetPlayerName().empty());
  if (m_cancel)
    m_cancel->SetGrayed(!m_allowCancel);
}

NewPlayerScreen::e_Added NewPlayerScreen::AddPlayer(const std::wstring& name) {
  PlayerManager& players = PlayerManager::Instance();
  RefCounterPtr<Player> player;
  if (players.GetPlayer(name, player)) {
    m_manager->ShowErrorMessage(TextResourceLoader::Current().Framework().GetText(c_ExistingPlayerText));
    return e_Added_None;
  }
  // A profile that could not be written is not made: the popup stays open.
  // One that was written but whose settings failed exists and is taken.
  try {
    players.CreateNewPlayer(name, player);
  } catch (const Exception& e) {
    // The exception alone does not tell whether the player was made, so the lookup decides. It
    // also fills player, which SetActivePlayer needs below.
    if (!players.GetPlayer(name, player)) {
      PlayerNotices::ShowNow(*m_manager, c_CreateFailedText, e);
      return e_Added_None;
    }
    PlayerNotices::ShowNow(*m_manager, c_SettingsFailedText, e);
  }
  // The player exists from here on; a refused change leaves the one before.
  try {
    players.SetActivePlayer(*player);
  } catch (const PlayerListenerFailure& e) {
    // A listener failed after the change was made, so control falls through to e_Added_Active.
    SelectPlayerScreen::ShowMadeBut(*m_manager, c_ChangedButText, e);
  } catch (const Exception& e) {
    PlayerNotices::ShowNow(*m_manager, c_ActivateFailedText, e);
    return e_Added_NotActive;
  }
  return e_Added_Active;
}

void NewPlayerScreen::OnOK() {
  // Return arrives here without passing the button, so the grayed state is checked again to keep
  // an empty name out of AddPlayer.
  if (m_ok->IsGrayed())
    return;
  switch (AddPlayer(GetPlayerName())) {
  case e_Added_Active:
    QuitScreenLoop(ModalResult(mr_OK));
    break;
  case e_Added_NotActive:
    // The player exists but another one is still active. mr_Cancel tells the caller not to treat
    // the new player as chosen.
    QuitScreenLoop(ModalResult(mr_Cancel));
    break;
  case e_Added_None:
    break;
  }
}

void NewPlayerScreen::OnCancel() {
  // Escape, the Cancel button and a click outside all end here, so this one test blocks all three
  // when a player must be made.
  if (m_allowCancel)
    QuitScreenLoop(ModalResult(mr_Cancel));
}

void NewPlayerScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  ShowInitialName();
  UpdateButtonsState();
}

void NewPlayerScreen::OnQuitScreenLoop() {
  TModalScreen::OnQuitScreenLoop();
  // The offered name lasts for one loop. A later loop on the same screen starts with an empty edit
  // unless SetInitialPlayerName is called again.
  m_initialName.clear();
}

void NewPlayerScreen::OnScreenShow() {
  TModalScreen::OnScreenShow();
  m_edit->SetKeyboardFocus();
}

void NewPlayerScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_VirtualReturn)
    OnOK();
  else if (key == e_Key_Escape)
    OnCancel();
}

void NewPlayerScreen::OnButtonClick(TButton& button) {
  if (button.GetObjectName() == c_OK)
    OnOK();
  else if (button.GetObjectName() == c_Cancel)
    OnCancel();
}

void NewPlayerScreen::OnEditChange(TEdit& edit) {
  if (&edit == m_edit.Get())
    UpdateButtonsState();
}

void NewPlayerScreen::HandleOutsideMouseClick(const MouseInputButtonEvent& /*event*/) {
  OnCancel();
}

} // namespace tsr
