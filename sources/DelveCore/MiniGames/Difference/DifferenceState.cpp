/*
 * Turns a difference game into XML and back: the selected level and, for both panes, a list of
 * piece indices with found flags. Loading parses into locals first and then stores either both
 * lists or two empty ones with the reason in damage, so a damaged game keeps no half of its
 * progress. Whether the game is solved is worked out from the flags.
 */
#include <DelveCore/MiniGames/Difference/DifferenceState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <cwctype>

namespace DelveCore {

namespace {

const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
const wchar_t* const c_Xml_LeftPane = L"LeftPane";
const wchar_t* const c_Xml_RightPane = L"RightPane";

// Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum, so max is compared
// before the value is narrowed. Signs fail the digit test, and index keeps its old value on
// failure.
bool ReadIndex(const std::wstring& text, unsigned long max, unsigned long& index) {
  if (text.empty() || text.size() > 10)
    return false;
  unsigned long long value = 0;
  for (wchar_t c : text) {
    if (!std::iswdigit(c))
      return false;
    value = value * 10 + static_cast<unsigned long long>(c - L'0');
  }
  if (value > max)
    return false;
  index = static_cast<unsigned long>(value);
  return true;
}

std::wstring Trimmed(const std::wstring& text) {
  return tsr::StringUtilityT<wchar_t>::Trim(text, L" \t\r\n");
}

// An empty map counts as all found, so callers test for emptiness themselves.
bool AllFound(const PaneStatus& status) {
  for (const auto& entry : status) {
    if (!entry.second)
      return false;
  }
  return true;
}

} // namespace

bool ParsePaneStatus(const std::wstring& text, PaneStatus& status, unsigned long max) {
  status.clear();
  // "4095:false," is the longest entry of a stored game.
  if (text.size() > static_cast<std::size_t>(DifferenceState::c_MaxPieces) * 12)
    return false;
  std::vector<std::wstring> parts;
  tsr::StringUtilityT<wchar_t>::Tokenize(text, parts);
  PaneStatus parsed;
  for (const std::wstring& part : parts) {
    if (part.empty())
      continue;
    const std::size_t colon = part.find(L':');
    unsigned long index = 0;
    // Without a colon, find gives npos and substr takes the whole part, so "7" reads as piece 7,
    // not found.
    if (!ReadIndex(Trimmed(part.substr(0, colon)), max, index))
      return false;
    bool found = false;
    if (colon != std::wstring::npos) {
      const std::wstring flag = Trimmed(part.substr(colon + 1));
      if (!flag.empty())
        tsr::FromXml(flag, found);
    }
    parsed[index] = found;
  }
  // Assigned only after every part has been read, so a bad entry leaves the map as cleared above.
  status = std::move(parsed);
  return true;
}

std::wstring WritePaneStatus(const PaneStatus& status) {
  return JoinList(status, [](const PaneStatus::value_type& entry) {
    return std::to_wstring(entry.first) + L":" + tsr::ToXml(entry.second);
  });
}

void DifferenceState::LoadImpl(const tsr::XmlNode& node) {
  int index = -1;
  const bool indexRead = ReadSavedValue(node, c_Xml_SelectedConfiguration, index);
  const std::wstring leftText = node.GetExistingString(c_Xml_LeftPane);
  const std::wstring rightText = node.GetExistingString(c_Xml_RightPane);
  PaneStatus left, right;
  std::wstring problem;
  // One pane may be empty: no pieces on the left and "0:true" on the right still counts as
  // everything found.
  if (!indexRead)
    problem = L"the level index is not a number";
  else if (!ParsePaneStatus(leftText, left, c_MaxPieces - 1) ||
           !ParsePaneStatus(rightText, right, c_MaxPieces - 1))
    problem = L"a pane list does not read";
  else if (!(left.empty() && right.empty()) && AllFound(left) && AllFound(right))
    problem = L"an unsolved game holds every difference found";
  selectedConfiguration = index;
  // One bad list empties both; the level index is kept.
  leftPaneStatus = problem.empty() ? left : PaneStatus();
  rightPaneStatus = problem.empty() ? right : PaneStatus();
  damage = problem;
}

void DifferenceState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  node.SetString(c_Xml_LeftPane, WritePaneStatus(leftPaneStatus), false);
  node.SetString(c_Xml_RightPane, WritePaneStatus(rightPaneStatus), false);
}

bool DifferenceState::IsSolvedImpl() const {
  if (selectedConfiguration == -1 || !damage.empty() || (leftPaneStatus.empty() && rightPaneStatus.empty()))
    return false;
  return AllFound(leftPaneStatus) && AllFound(rightPaneStatus);
}

} // namespace DelveCore
