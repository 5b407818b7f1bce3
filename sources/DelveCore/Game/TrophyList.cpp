#include <DelveCore/Game/TrophyList.h>

#include <DelveCore/Game/ItemNames.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlNode.h>

#include <algorithm>

namespace DelveCore {

namespace {

const wchar_t* const c_SubscriberTrophy = L"Subscriber";
const wchar_t* const c_HeraldTrophy = L"Herald";

} // namespace

TrophyList::TrophyList() {
  const tsr::RefCounterPtr<tsr::SettingsNode> trophies = tsr::EasySettings(L"project/Trophies");
  ForEachChild(*trophies, [&](const tsr::SettingsNode& child) { m_trophies.push_back(CreateTrophy(child)); });
  if (tsr::InfoMailCenter::Instance().IsInfoMailSent(L"NewsLetter"))
    CollectTrophy(c_SubscriberTrophy);
  tsr::GameSocialCenter::Instance().AddSink(*this);
  tsr::InfoMailCenter::Instance().AddSink(*this);
  tsr::Facebook::Instance().AddSink(*this);
}

TrophyList::~TrophyList() {
  tsr::GameSocialCenter::Instance().RemoveSink(*this);
  tsr::InfoMailCenter::Instance().RemoveSink(*this);
  tsr::Facebook::Instance().RemoveSink(*this);
}

tsr::RefCounterPtr<TrophyInfo> TrophyList::CreateTrophy(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  if (node.GetChild(TrophyInfoHOSpeed::DistinctChild(), false, child))
    return new TrophyInfoHOSpeed(node);
  if (node.GetChild(TrophyInfoHOPerSecond::DistinctChild(), false, child))
    return new TrophyInfoHOPerSecond(node);
  if (node.GetChild(TrophyInfoPlayTime::DistinctChild(), false, child))
    return new TrophyInfoPlayTime(node);
  return new TrophyInfo(node);
}

bool TrophyList::GetTrophyInfo(const std::wstring& id, tsr::RefCounterPtr<TrophyInfo>& info) const {
  for (const tsr::RefCounterPtr<TrophyInfo>& trophy : m_trophies) {
    if (trophy->GetId() == id) {
      info = trophy;
      return true;
    }
  }
  return false;
}

bool TrophyList::IsCollected(const std::wstring& id) const {
  return std::find(m_collected.begin(), m_collected.end(), id) != m_collected.end();
}

bool TrophyList::CollectTrophy(const std::wstring& id) {
  if (IsCollected(id))
    return false;
  m_collected.push_back(id);
  UpdateGameCenter();
  return true;
}

void TrophyList::UpdateGameCenter() const {
  tsr::GameSocialCenter& center = tsr::GameSocialCenter::Instance();
  if (!center.IsConnected())
    return;
  for (const std::wstring& id : m_collected) {
    tsr::RefCounterPtr<TrophyInfo> trophy;
    if (GetTrophyInfo(id, trophy))
      center.PostAchievement(trophy->GetGameCenterId(), 1.0f);
  }
}

void TrophyList::ResetGameState() {
  m_collected.clear();
}

void TrophyList::ClearTrophies() {
  m_collected.clear();
  tsr::GameSocialCenter::Instance().ClearAchievements();
}

void TrophyList::SaveGameState(tsr::XmlNode& node) const {
  node.SetString(L"CollectedTrophies", JoinNames(m_collected), false);
}

void TrophyList::LoadGameState(const tsr::SettingsNode* node) {
  m_collected.clear();
  if (node) {
    for (const std::wstring& id : ReadNames(*node, L"CollectedTrophies")) {
      // The list holds each id once; an empty part names nothing.
      if (!id.empty() && !IsCollected(id))
        m_collected.push_back(id);
    }
  }
  UpdateGameCenter();
}

void TrophyList::OnGameSocialCenterConnectChanged(tsr::GameSocialCenter& /*center*/, bool connected) {
  if (connected)
    UpdateGameCenter();
}

void TrophyList::OnInfoMailSent(tsr::InfoMailCenter& /*center*/, bool sent) {
  if (sent)
    CollectTrophy(c_SubscriberTrophy);
}

void TrophyList::OnFacebookPublishedAchievement(tsr::Facebook& /*network*/) {
  CollectTrophy(c_HeraldTrophy);
}

} // namespace DelveCore
