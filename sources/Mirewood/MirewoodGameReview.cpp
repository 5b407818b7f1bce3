/*
 * Handles the title's dealings outside the game: the rate page, the tell-a-friend mail,
 * information mails and support. Rating finishes within one call, while a mail finishes later:
 * TellAFriend subscribes this object to the shared mail object, and OnMailSent unsubscribes it and
 * decides about the reward. Both ways end in CollectTrophy, which saves only when the trophy list
 * accepts the trophy.
 */
#include "MirewoodGame.h"

#include "MWMenuScreen.h"
#include "ReviewScreen.h"

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/TrophyList.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameEngineCore.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>
#include <Tessera/Tools/AdsCenter.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Tools/InfoMailCenter.h>
#include <Tessera/Tools/Mail.h>
#include <Tessera/Tools/Reachability.h>

#include <vector>

namespace Mirewood {

namespace {

const wchar_t* const c_Rate = L"Rate";
const wchar_t* const c_GameNamePlaceholder = L"{game_name}";
const wchar_t* const c_UrlPlaceholder = L"{url}";

std::wstring FrameworkText(const std::wstring& id) {
  return tsr::TextResourceLoader::Current().Framework().GetText(id);
}

std::wstring GameName() {
  return tsr::GameEngineCore::GetProjectString(tsr::e_ProjectString_GameTitle);
}

// Takes the text by value, so the caller's string stays as it was and calls can be nested.
std::wstring Replaced(std::wstring text, const std::wstring& search, const std::wstring& replacement) {
  tsr::StringUtilityT<wchar_t>::ReplaceSubString(text, search, replacement);
  return text;
}

} // namespace

int MirewoodGame::Review() {
  const tsr::AdsPauseSentry adsPaused;
  tsr::ApplicationStatistics::LogEvent(L"Menu navigate", std::vector<std::wstring>{L"RateGame"}, false);
  tsr::RefCounterPtr<ReviewScreen> page =
      new ReviewScreen(m_manager->GetContext(), tsr::ProgressInfo::NoProgress());
  m_manager->ShowMainScreen(*page, true, 0.0);
  // Any result other than "Rate" leaves without a trophy or a rating event.
  if (page->GetModalResult() == std::wstring(c_Rate)) {
    tsr::InfoMailCenter& center = tsr::InfoMailCenter::Instance();
    center.RateNow();
    CollectTrophy(L"Poet");
    tsr::ApplicationStatistics::LogEvent(L"Review started", false);
    // Asked only after RateNow, so that a rating just registered already shows in the menu's
    // buttons; the menu may not exist.
    if (center.IsAlreadyRated() && m_menu)
      m_menu->UpdateUnderPlayButtons();
  }
  page = nullptr;
  return 0;
}

std::wstring MirewoodGame::GetTellAFriendSubject() const {
  return Replaced(FrameworkText(L"TellAFriend/MailSubject"), c_GameNamePlaceholder, GameName());
}

int MirewoodGame::TellAFriend() {
  tsr::Mail& mail = tsr::Mail::Instance();
  // The flag keeps a second call, made before the mail event arrives, from adding this sink twice.
  if (!m_mailSubscribed) {
    mail.AddSink(*this);
    m_mailSubscribed = true;
  }
  const std::wstring url = tsr::FrameworkSettings()->GetString(L"URLs/TellAFriendURL", L"");
  // The address goes in first and the name second, over the whole result: "{game_name}: {url}"
  // becomes the title, a colon and the address, and a name placeholder inside the address would be
  // filled too.
  const std::wstring text = Replaced(Replaced(FrameworkText(L"TellAFriend/MailText"), c_UrlPlaceholder, url),
                                     c_GameNamePlaceholder, GameName());
  mail.ClearAll();
  mail.SetSubject(GetTellAFriendSubject());
  mail.SetMessageText(text, false);
  try {
    mail.SendMail(m_menu->GetWindow());
  } catch (const tsr::Exception&) {
    // No mail event follows a refused mail.
    mail.RemoveSink(*this);
    m_mailSubscribed = false;
    m_manager->ShowErrorMessage(FrameworkText(L"Errors/Mail"));
  }
  return 0;
}

// Unsubscribes before anything else, so each outcome, sent or not, lets the next TellAFriend
// subscribe afresh. A missing connection only brings up a message: the mail still counts as sent
// and goes on to the trophy.
void MirewoodGame::OnMailSent(tsr::Mail& mail, bool sent) {
  mail.RemoveSink(*this);
  m_mailSubscribed = false;
  if (!sent)
    return;
  if (!tsr::Reachability::Instance().IsConnectedToInternet())
    m_manager->ShowErrorMessage(FrameworkText(L"Errors/MailWhenNoConnection"));
  // The subject is the only mark of a tell-a-friend mail, so it is built here by the same method
  // that set it; a mail with another subject earns nothing.
  if (mail.GetSubject() != GetTellAFriendSubject())
    return;
  CollectTrophy(L"TellAFriend");
  tsr::ApplicationStatistics::LogEvent(L"Tell-a-friend sent", false);
}

int MirewoodGame::InfoMail(const std::wstring& name) {
  const tsr::AdsPauseSentry adsPaused;
  tsr::InfoMailCenter::Instance().SendInfoMail(name);
  tsr::ApplicationStatistics::LogEvent(L"Menu navigate", std::vector<std::wstring>{L"ScreenName"}, false);
  return 0;
}

int MirewoodGame::Support() {
  const tsr::AdsPauseSentry adsPaused;
  // The support service reports the navigation itself once the page opened.
  tsr::InfoMailCenter::Instance().ShowSupport(*m_manager);
  return 0;
}

void MirewoodGame::CollectTrophy(const std::wstring& id) {
  if (!m_state)
    return;
  DelveCore::GameState& state = *m_state;
  DelveCore::TrophyList* trophies = state.GetTrophyList();
  if (!trophies || !trophies->CollectTrophy(id))
    return;
  // Outside play nothing else would save it before the game ends.
  state.TrySaveGameState();
}

} // namespace Mirewood
