/*
 * Reads and writes the saved turns of a Way game as one list of numbers per row. Some faulty input
 * is recorded as damage and leaves the field empty, while a short row throws.
 */
#include <DelveCore/MiniGames/Way/WayState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_GameField = L"GameField";

// Keys count from 1: row 0 is stored as "Row1".
std::wstring RowKey(int row) {
  return L"Row" + std::to_wstring(row + 1);
}
} // namespace

void WayState::LoadImpl(const tsr::XmlNode& node) {
  gameField.clear();
  const SavedGridHead head = ReadSavedGridHead(node, c_MaxFieldSize);
  const tsr::PointT<int> size = head.size;
  const tsr::RefCounterPtr<tsr::XmlNode>& fieldNode = head.field;
  std::wstring problem = head.problem;
  std::vector<std::vector<int>> field;
  // Stops at the first problem, including one already found in the head.
  for (int y = 0; problem.empty() && y < size.y; ++y) {
    std::vector<int> row;
    if (!ParseIntList(fieldNode->GetExistingString(RowKey(y)), row)) {
      problem = L"a turn is not a number";
    } else if (static_cast<int>(row.size()) < size.x) {
      fieldNode->ThrowInvalidChildException(RowKey(y));
    } else if (static_cast<int>(row.size()) > size.x) {
      problem = L"a row is longer than the field";
    } else {
      // Brings any whole number into 0 to 3, negatives included: 5 becomes 1 and -1 becomes 3.
      for (int& steps : row)
        steps = ((steps % 4) + 4) % 4;
      field.push_back(row);
    }
  }
  // Reached only if nothing threw; a damaged save still keeps its index and size.
  selectedConfiguration = head.index;
  gameFieldSize = size;
  damage = problem;
  if (problem.empty())
    gameField = std::move(field);
}

void WayState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_SelectedConfiguration, selectedConfiguration);
  node.Set(c_Xml_GameFieldSize, gameFieldSize);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  node.AddChild(c_Xml_GameField, fieldNode);
  for (std::size_t y = 0; y < gameField.size(); ++y)
    fieldNode->SetString(RowKey(static_cast<int>(y)), JoinIntList(gameField[y]), false);
}

} // namespace DelveCore
