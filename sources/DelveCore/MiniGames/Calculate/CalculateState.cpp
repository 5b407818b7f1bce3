/*
 * Reads and writes a drum game as a level index and a list of positions. Bad content is not thrown
 * but noted in damage, with the positions left empty.
 */
#include <DelveCore/MiniGames/Calculate/CalculateState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
const wchar_t* const c_Xml_DrumPositions = L"DrumPositions";
} // namespace

void CalculateState::LoadImpl(const tsr::XmlNode& node) {
  int index = -1;
  const bool indexRead = ReadSavedValue(node, c_Xml_SelectedConfiguration, index);
  const std::wstring text = node.GetExistingString(c_Xml_DrumPositions);
  std::vector<int> positions;
  std::wstring problem;
  if (!indexRead)
    problem = L"the level index is not a number";
  else if (text.size() > static_cast<std::size_t>(c_MaxDrums) * 12)
    problem = L"too many drum positions";
  else if (!ParseIntList(text, positions))
    problem = L"drum positions are not integers";
  // The index is stored even when there is a problem; only the positions are dropped, so a
  // half-read list is never kept.
  selectedConfiguration = index;
  drumPositions = problem.empty() ? positions : std::vector<int>();
  damage = problem;
}

void CalculateState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  node.SetString(c_Xml_DrumPositions, JoinIntList(drumPositions), false);
}

bool CalculateState::IsSolvedImpl() const {
  // Only a won or skipped game sets the flag; IsSolved reads it first.
  return false;
}

} // namespace DelveCore
