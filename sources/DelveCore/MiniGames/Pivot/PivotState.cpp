/*
 * Loads and saves the key flags and disk positions as two text lists in one node. Loading checks
 * that the lists match and records any problem in the damage text instead of throwing it; an empty
 * text means the state can be used. Saving writes both lists as they stand.
 */
#include <DelveCore/MiniGames/Pivot/PivotState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_KeyStates = L"KeyStates";
const wchar_t* const c_Xml_DiskPositions = L"DiskPositions";
} // namespace

void PivotState::LoadImpl(const tsr::XmlNode& node) {
  std::vector<std::wstring> keys;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetString(c_Xml_KeyStates, std::wstring()), keys);
  std::vector<int> positions;
  std::wstring problem;
  // Flag and position of a disk share an index, so three flags with two positions cannot be
  // matched up.
  if (!ParseIntList(node.GetString(c_Xml_DiskPositions, std::wstring()), positions))
    problem = L"a disk position is not a number";
  else if (positions.size() != keys.size())
    problem = L"the key states and disk positions differ in length";
  std::vector<bool> states;
  for (const std::wstring& key : keys) {
    bool in = false;
    FromXml(key, in);
    states.push_back(in);
  }
  // A damaged state keeps its key flags: the inserted keys have left the
  // inventory and stay inserted in the new game.
  if (!problem.empty())
    positions.clear();
  // The members are set before the solved check below, because IsSolvedImpl reads them.
  diskPositions = std::move(positions);
  keyStates = std::move(states);
  damage = problem;
  // A game saved unsolved never holds the solved mechanism.
  if (damage.empty() && IsSolvedImpl()) {
    damage = L"an unsolved game holds the solved mechanism";
    diskPositions.clear();
  }
}

void PivotState::SaveImpl(tsr::XmlNode& node) const {
  node.SetString(c_Xml_KeyStates, JoinFlagList(keyStates), false);
  node.SetString(c_Xml_DiskPositions, JoinIntList(diskPositions), false);
}

bool PivotState::IsSolvedImpl() const {
  // Without this test the loops would pass over empty lists and report a state without disks as
  // solved.
  if (keyStates.empty() || diskPositions.empty())
    return false;
  for (bool in : keyStates) {
    if (!in)
      return false;
  }
  for (int position : diskPositions) {
    if (position != 0)
      return false;
  }
  return true;
}

} // namespace DelveCore
