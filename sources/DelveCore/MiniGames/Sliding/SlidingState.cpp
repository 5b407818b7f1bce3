/*
 * Reads, writes and judges the saved form of a sliding puzzle game. Loading collects cells until
 * the first problem, which ends up in damage with an empty field instead of a half-read one. The
 * solved test runs on the loaded fields, so it also serves as the last check of a load.
 */
#include <DelveCore/MiniGames/Sliding/SlidingState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_GameField = L"GameField";
const wchar_t* const c_Empty = L"empty";
} // namespace

// Home cells are left out of the comparison, so tiles with the same name are interchangeable here,
// though not in IsSolvedImpl.
bool operator==(const std::vector<SlidingPuzzleTile>& a, const std::vector<SlidingPuzzleTile>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name)
      return false;
  }
  return true;
}

// One element per cell, in row-major order, read back in order.
void SlidingState::LoadImpl(const tsr::XmlNode& node) {
  const SavedGridHead head = ReadSavedGridHead(node, c_MaxFieldSize);
  std::wstring problem = head.problem;
  std::vector<SlidingPuzzleTile> field;
  if (problem.empty()) {
    const std::size_t cells = static_cast<std::size_t>(head.size.x * head.size.y);
    for (tsr::RefCounterPtr<tsr::XmlNode> cell = head.field->GetFirstChild(); cell;
         cell = cell->GetNextSibling()) {
      if (field.size() >= cells) {
        problem = L"too many cells";
        break;
      }
      SlidingPuzzleTile tile;
      tile.name = cell->GetName();
      // An element needs a name, so SaveImpl writes the empty cell as "empty" and this turns it
      // back into an empty name.
      if (tile.name == c_Empty)
        tile.name.clear();
      if (!tsr::FromXml(cell->GetString(), tile.home)) {
        problem = L"a home cell is not a point";
        break;
      }
      field.push_back(tile);
    }
  }
  selectedConfiguration = head.index;
  fieldSize = head.size;
  gameField = problem.empty() ? field : std::vector<SlidingPuzzleTile>();
  damage = problem;
  // A game saved unsolved never holds the solved layout.
  if (damage.empty() && IsSolvedImpl()) {
    damage = L"an unsolved game holds the solved layout";
    gameField.clear();
  }
}

void SlidingState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  node.Set(c_Xml_GameFieldSize, fieldSize);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  node.AddChild(c_Xml_GameField, fieldNode);
  for (const SlidingPuzzleTile& tile : gameField) {
    tsr::RefCounterPtr<tsr::XmlNode> cell;
    fieldNode->AddChild(tile.name.empty() ? std::wstring(c_Empty) : tile.name, cell);
    cell->SetString(tsr::ToXml(tile.home), false);
  }
}

bool SlidingState::IsSolvedImpl() const {
  // Sizes below 1 are refused first, so the casts never see a negative number and the division
  // below never a zero.
  if (selectedConfiguration == -1 || fieldSize.x < 1 || fieldSize.y < 1 || !damage.empty() ||
      gameField.size() != static_cast<std::size_t>(fieldSize.x) * static_cast<std::size_t>(fieldSize.y))
    return false;
  // Only home counts, also for the empty cell: with width 4, index 6 is column 2, row 1, so the
  // tile there must have home (2, 1).
  for (std::size_t i = 0; i < gameField.size(); ++i) {
    const int column = static_cast<int>(i) % fieldSize.x;
    const int row = static_cast<int>(i) / fieldSize.x;
    if (gameField[i].home != tsr::PointT<int>(column, row))
      return false;
  }
  return true;
}

} // namespace DelveCore
