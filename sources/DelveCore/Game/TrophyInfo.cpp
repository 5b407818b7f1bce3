/*
 * Reads the description of a trophy from its settings node. Nothing is cached here: each getter
 * looks its value up when called and passes a default for a missing setting. Wording comes from
 * the text resources instead, under a key built from the node's path, and the Facebook wording
 * also gets the game title filled in.
 */
#include <DelveCore/Game/TrophyInfo.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/GameEngineCore.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace DelveCore {

namespace {

// Takes the text by value, so the replacement changes only this copy.
std::wstring WithGameTitle(std::wstring text) {
  tsr::WStringUtility::ReplaceSubString(
      text, L"{gametitle}", tsr::GameEngineCore::GetProjectString(tsr::e_ProjectString_GameTitle));
  return text;
}

} // namespace

TrophyInfo::TrophyInfo(const tsr::SettingsNode& node) : m_node(&node) {}

TrophyInfo::~TrophyInfo() = default;

std::wstring TrophyInfo::GetId() const {
  return m_node->GetName();
}

int TrophyInfo::GetPoints() const {
  return m_node->Get<int>(L"Points", 0);
}

bool TrophyInfo::IsForFacebook() const {
  return m_node->Get<bool>(L"Facebook", false);
}

bool TrophyInfo::IsWithPopup() const {
  return m_node->Get<bool>(L"WithPopup", false);
}

std::wstring TrophyInfo::GetGameCenterId() const {
  return m_node->GetString(L"GameCenterID", std::wstring());
}

std::wstring TrophyInfo::GetIcon() const {
  return m_node->GetString(L"Icon", std::wstring());
}

std::wstring TrophyInfo::GetFacebookIconURL() const {
  return m_node->GetString(L"FacebookIconURL", std::wstring());
}

std::wstring TrophyInfo::GetTitle() const {
  return Text(L"/Title");
}

std::wstring TrophyInfo::GetText() const {
  return Text(L"/Text");
}

std::wstring TrophyInfo::GetFacebookTitle() const {
  return WithGameTitle(Text(L"/FacebookTitle"));
}

std::wstring TrophyInfo::GetFacebookText() const {
  return WithGameTitle(Text(L"/FacebookText"));
}

// The suffix brings its own slash: a node at "Trophies/Fast" has its title under
// "Trophies/Fast/Title".
std::wstring TrophyInfo::Text(const wchar_t* suffix) const {
  return tsr::ResourceText(m_node->GetPath() + suffix);
}

float TrophyInfoHOSpeed::GetTime() const {
  return Node().Get<float>(L"HOTime", 0.0f);
}

// The default of -1 tells a missing count from a configured 0, which the defaults of 0 in the
// other getters cannot do.
int TrophyInfoHOPerSecond::GetObjectCount() const {
  return Node().Get<int>(L"HOCount", -1);
}

float TrophyInfoHOPerSecond::GetPeriod() const {
  return Node().Get<float>(L"HOPeriod", 0.0f);
}

int TrophyInfoPlayTime::GetStartHour() const {
  return Node().Get<int>(L"PlayStartHour", 0);
}

int TrophyInfoPlayTime::GetEndHour() const {
  return Node().Get<int>(L"PlayEndHour", 0);
}

int TrophyInfoPlayTime::GetPlayDurationMinutes() const {
  return Node().Get<int>(L"PlayDurationMinutes", 0);
}

} // namespace DelveCore
