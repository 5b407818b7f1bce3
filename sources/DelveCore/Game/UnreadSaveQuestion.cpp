#include <DelveCore/Game/UnreadSaveQuestion.h>

#include <DelveCore/Game/GameState.h>

#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/ScreenManager.h>

namespace DelveCore {

namespace {

std::wstring Text(const wchar_t* id) {
  return tsr::PlayerNotices::Compose(id);
}

} // namespace

bool UnreadSaveQuestion::IsDue() const {
  return m_moment == e_Moment_Quit ? m_state.IsSavingOff() : m_state.IsNewerSaveUnread();
}

tsr::MessageDefinition UnreadSaveQuestion::GetMessage() const {
  const bool choice = m_state.IsNewerSaveUnread();
  const wchar_t* const text = m_moment == e_Moment_Loaded ? L"Errors/GameStateNewerUnread"
                              : choice                    ? L"Errors/GameStateQuitUnsaved"
                                                          : L"Errors/GameStateQuitUnread";
  if (!choice)
    return tsr::MessageDefinition(Text(L"Common/Attention"), Text(text), {tsr::e_MessageButton_OK});
  tsr::MessageDefinition message(Text(L"Common/Attention"), Text(text),
                                 {tsr::e_MessageButton_No, tsr::e_MessageButton_Yes});
  message.captions[tsr::e_MessageButton_No] = Text(L"Common/Wait");
  message.captions[tsr::e_MessageButton_Yes] = Text(L"Common/GoOn");
  // Return waits: going on gives the newest saved game up for now.
  message.destructive = true;
  return message;
}

std::wstring UnreadSaveQuestion::GetStatement() const {
  return Text(L"Errors/GameStateQuitUnread");
}

void UnreadSaveQuestion::Answer(tsr::e_ModalResult answer) {
  if (answer != tsr::mr_Yes || !m_state.IsNewerSaveUnread())
    return;
  // At quit a failure ends the game all the same.
  const bool quit = m_moment == e_Moment_Quit;
  const wchar_t* const failure =
      m_state.FailureText(quit ? GameState::c_QuitSaveFailed : GameState::c_SaveFailed);
  if (tsr::PlayerNotices::Instance().Attempt(failure, [this] { m_state.SetUnreadSavesAside(); }) && quit)
    m_state.TrySaveGameState(failure);
}

void UnreadSaveQuestion::Ask(tsr::ScreenManager& manager) {
  if (!IsDue())
    return;
  Answer(manager.ShowMessage(GetMessage(), 0.0, tsr::mr_No, true));
  tsr::PlayerNotices::Instance().Show(manager);
}

} // namespace DelveCore
