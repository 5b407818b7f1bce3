#include <DelveCore/MiniGames/Way/WayState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Xml_SelectedConfiguration = L"SelectedConfiguration";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_GameField = L"GameField";

std::wstring RowKey(int row) {
  return L"Row" + std::to_wstring(row + 1);
}
} // namespace

void WayState::LoadImpl(const tsr::XmlNode& node) {
  gameField.clear();
  int index = -1;
  tsr::PointT<int> size(0, 0);
  const bool indexRead = ReadSavedValue(node, c_Xml_SelectedConfiguration, index);
  const bool sizeRead = ReadSavedValue(node, c_Xml_GameFieldSize, size);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  if (!node.GetChild(c_Xml_GameField, fieldNode))
    node.ThrowInvalidChildException(c_Xml_GameField);
  std::wstring problem;
  std::vector<std::vector<int>> field;
  if (!indexRead || !sizeRead)
    problem = L"the level index or the size is not a number";
  else if (size.x < 1 || size.y < 1 || size.x > c_MaxFieldSize || size.y > c_MaxFieldSize)
    problem = L"field size out of range";
  for (int y = 0; problem.empty() && y < size.y; ++y) {
    std::vector<int> row;
    if (!ParseIntList(fieldNode->GetExistingString(RowKey(y)), row)) {
      problem = L"a turn is not a number";
    } else if (static_cast<int>(row.size()) < size.x) {
      fieldNode->ThrowInvalidChildException(RowKey(y));
    } else if (static_cast<int>(row.size()) > size.x) {
      problem = L"a row is longer than the field";
    } else {
      for (int& steps : row)
        steps = ((steps % 4) + 4) % 4;
      field.push_back(row);
    }
  }
  selectedConfiguration = index;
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
  for (std::size_t y = 0; y < gameField.size(); ++y) {
    std::wstring text;
    for (std::size_t x = 0; x < gameField[y].size(); ++x)
      text += (x ? L"," : L"") + std::to_wstring(gameField[y][x]);
    fieldNode->SetString(RowKey(static_cast<int>(y)), text, false);
  }
}

} // namespace DelveCore
