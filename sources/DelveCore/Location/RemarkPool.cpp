/*
 * Combines the designer's remarks with the player's overrides, and picks, saves and restores from
 * the result. The settings hold the remarks in document order, and a remark's position there is
 * its index. The game state keeps a sparse map from index to enabled flag, which is consulted
 * before the designer's own flag. Saved games store these positions too, so reordering the remarks
 * in the design makes an old override apply to a different remark.
 */
#include <DelveCore/Location/RemarkPool.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ConvertString.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace DelveCore {

namespace {

const unsigned c_MaxSavedIndex = 99;

// Collects the indices whose override equals enabled, in ascending map order: {0: false, 2: true,
// 5: true} asked for true gives 2 and 5.
std::wstring JoinIndices(const std::map<unsigned, bool>& overrides, bool enabled) {
  std::vector<std::wstring> items;
  for (const auto& entry : overrides) {
    if (entry.second == enabled)
      items.push_back(std::to_wstring(entry.first));
  }
  std::wstring text;
  tsr::WStringUtility::MakeCommaList(items, text);
  return text;
}

} // namespace

void RemarkPoolSettings::LoadSettings(const tsr::SettingsNode* node) {
  m_remarks.clear();
  if (!node)
    return;
  ForEachChild(*node, [this](const tsr::SettingsNode& child) {
    if (child.GetName() == L"Remark")
      m_remarks.emplace_back(child.GetString(L"RemarkId", std::wstring()),
                             child.Get<bool>(L"Disabled", false));
  });
}

// The first match wins when an id occurs twice. The -1 for an unknown id can go straight to
// EnableRemark, which ignores it.
int RemarkPoolSettings::FindRemark(const std::wstring& id) const {
  for (std::size_t i = 0; i < m_remarks.size(); ++i) {
    if (m_remarks[i].first == id)
      return static_cast<int>(i);
  }
  return -1;
}

bool RemarkPoolGameState::IsRemarkEnabled(int index) const {
  const auto& remarks = m_settings.GetRemarks();
  if (index < 0 || static_cast<std::size_t>(index) >= remarks.size())
    return false;
  const auto found = m_overrides.find(static_cast<unsigned>(index));
  // An override wins in either direction; without one the designer's flag is negated, because it
  // means disabled.
  return found != m_overrides.end() ? found->second : !remarks[static_cast<std::size_t>(index)].second;
}

void RemarkPoolGameState::EnableRemark(int index, bool enabled) {
  if (index == -1)
    return;
  m_overrides[static_cast<unsigned>(index)] = enabled;
}

void RemarkPoolGameState::SelectRemark(int index) {
  const std::size_t count = m_settings.GetRemarks().size();
  // Every remark gets an explicit override, so those the designer enabled are silenced too. With
  // an index of -1 all of them stay disabled.
  for (std::size_t i = 0; i < count; ++i)
    m_overrides[static_cast<unsigned>(i)] = false;
  EnableRemark(index, true);
}

std::wstring RemarkPoolGameState::GetRandomRemark() const {
  const auto& remarks = m_settings.GetRemarks();
  unsigned enabled = 0;
  for (std::size_t i = 0; i < remarks.size(); ++i)
    enabled += IsRemarkEnabled(static_cast<int>(i)) ? 1 : 0;
  if (enabled == 0)
    return std::wstring();
  // Here k is the number of enabled remarks to pass over: with 1, 3 and 4 enabled and k = 1, the
  // loop passes 1 and returns 3.
  unsigned k = static_cast<unsigned>(tsr::GameRandom::Rand()) % enabled;
  for (std::size_t i = 0; i < remarks.size(); ++i) {
    if (!IsRemarkEnabled(static_cast<int>(i)))
      continue;
    if (k == 0)
      return remarks[i].first;
    --k;
  }
  return std::wstring();
}

void RemarkPoolGameState::SaveGameState(tsr::XmlNode& node) const {
  // Two lists are needed because an index in neither means that the designer's choice still holds.
  node.SetString(L"EnabledRemarks", JoinIndices(m_overrides, true), false);
  node.SetString(L"DisabledRemarks", JoinIndices(m_overrides, false), false);
}

void RemarkPoolGameState::LoadGameState(const tsr::SettingsNode* node) {
  // Cleared before the null test, so loading without a node returns to the designer's choice.
  m_overrides.clear();
  if (!node)
    return;
  // The disabled list is read second, so an index found in both ends up disabled.
  for (const bool enabled : {true, false}) {
    std::vector<std::wstring> items;
    tsr::WStringUtility::Tokenize(node->GetString(enabled ? L"EnabledRemarks" : L"DisabledRemarks", L""),
                                  items);
    for (const std::wstring& item : items) {
      bool failed = false;
      const int index = tsr::ConvertString<int>(item, 0, &failed);
      // Negative indices name no remark; they are dropped like the ones above 99.
      if (!failed && index >= 0 && static_cast<unsigned>(index) <= c_MaxSavedIndex)
        m_overrides[static_cast<unsigned>(index)] = enabled;
    }
  }
}

} // namespace DelveCore
