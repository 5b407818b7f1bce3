/*
 * Reads, writes and judges a saved Collapse board together with its undo boards. Loading gathers
 * everything in locals and assigns the members at the end. A missing field node throws, while a
 * bad size, a missing row or too many undo steps is described in damage and leaves the board and
 * history empty. Saving writes the same layout back, with boards in the history stored row by row
 * like the main field.
 */
#include <DelveCore/MiniGames/Collapse/CollapseState.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/XmlNode.h>

namespace DelveCore {

namespace {

const wchar_t* const c_Xml_LevelIndex = L"LevelIndex";
const wchar_t* const c_Xml_GameFieldSize = L"GameFieldSize";
const wchar_t* const c_Xml_GameField = L"GameField";
const wchar_t* const c_Xml_UndoHistory = L"UndoHistory";

// Stored rows count from 1, so index 0 becomes "Row1".
std::wstring RowKey(std::size_t row) {
  return L"Row" + std::to_wstring(row + 1);
}

// False when a row is missing.
bool ReadField(const tsr::XmlNode& node, const tsr::PointT<int>& size, CollapseField& field) {
  // On failure field keeps the rows read so far, so callers must not use it after false.
  field.clear();
  for (int r = 0; r < size.y; ++r) {
    bool missing = false;
    const std::wstring text = node.GetString(RowKey(static_cast<std::size_t>(r)), std::wstring(), &missing);
    if (missing)
      return false;
    field.push_back(ParseCollapseRow(text, size.x));
  }
  return true;
}

void WriteField(tsr::XmlNode& node, const CollapseField& field) {
  for (std::size_t r = 0; r < field.size(); ++r)
    node.SetString(RowKey(r), FormatCollapseRow(field[r]), false);
}

} // namespace

void CollapseState::LoadImpl(const tsr::XmlNode& node) {
  int index = -1;
  tsr::PointT<int> size(0, 0);
  const bool indexRead = ReadSavedValue(node, c_Xml_LevelIndex, index);
  const bool sizeRead = ReadSavedValue(node, c_Xml_GameFieldSize, size);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  // Thrown before any member is assigned, so this object keeps its old contents.
  if (!node.GetChild(c_Xml_GameField, fieldNode))
    node.ThrowInvalidChildException(c_Xml_GameField);

  std::wstring problem;
  CollapseField loaded;
  std::vector<CollapseField> steps;
  // The size is checked before rows are read because it sets how many are requested and the width
  // passed to the parser.
  if (!indexRead || !sizeRead) {
    problem = L"the level index or the size is not a number";
  } else if (size.x < 1 || size.y < 1 || size.x > c_MaxFieldSize || size.y > c_MaxFieldSize) {
    problem = L"field size out of range";
  } else if (!ReadField(*fieldNode, size, loaded)) {
    problem = L"a row of the field is missing";
  } else {
    tsr::RefCounterPtr<tsr::XmlNode> historyNode;
    if (node.GetChild(c_Xml_UndoHistory, historyNode)) {
      // Steps are taken in sibling order; their node names are not looked at.
      for (tsr::RefCounterPtr<tsr::XmlNode> step = historyNode->GetFirstChild(); step;
           step = step->GetNextSibling()) {
        // Tested before reading a step, so exactly 1000 load and the 1001st marks the save as
        // damaged.
        if (steps.size() >= static_cast<std::size_t>(c_MaxUndoSteps)) {
          problem = L"more than 1000 undo steps";
          break;
        }
        CollapseField board;
        if (!ReadField(*step, size, board)) {
          problem = L"a row of an undo step is missing";
          break;
        }
        steps.push_back(std::move(board));
      }
    }
  }
  // The index and size are kept even for a damaged save; the boards are not.
  levelIndex = index;
  fieldSize = size;
  damage = problem;
  field = problem.empty() ? std::move(loaded) : CollapseField();
  history = problem.empty() ? std::move(steps) : std::vector<CollapseField>();
  // A game saved unsolved never holds a cleared board.
  if (damage.empty() && IsSolvedImpl()) {
    damage = L"an unsolved game holds a cleared board";
    field.clear();
    history.clear();
  }
}

void CollapseState::SaveImpl(tsr::XmlNode& node) const {
  node.Set(c_Xml_LevelIndex, levelIndex);
  node.Set(c_Xml_GameFieldSize, fieldSize);
  tsr::RefCounterPtr<tsr::XmlNode> fieldNode;
  node.AddChild(c_Xml_GameField, fieldNode);
  WriteField(*fieldNode, field);
  // LoadImpl takes an absent history node as an empty history.
  if (history.empty())
    return;
  tsr::RefCounterPtr<tsr::XmlNode> historyNode;
  node.AddChild(c_Xml_UndoHistory, historyNode);
  for (std::size_t i = 0; i < history.size(); ++i) {
    tsr::RefCounterPtr<tsr::XmlNode> step;
    historyNode->AddChild(L"Step" + std::to_wstring(i + 1), step);
    WriteField(*step, history[i]);
  }
}

bool CollapseState::IsSolvedImpl() const {
  // Damaged keys never count as a cleared board.
  if (levelIndex == -1 || !damage.empty() || field.empty())
    return false;
  // Only block cells count, so a board of other kinds is cleared.
  for (const auto& row : field) {
    for (const CollapseCell& cell : row) {
      if (cell.kind == e_CollapseCellKind_Block)
        return false;
    }
  }
  return true;
}

} // namespace DelveCore
