/*
 * Converts rows of the field between cells and comma-separated text, for level settings and as
 * part of the search's board keys. Both directions use the same words, so a block "red", an empty
 * cell and a fixed cell are written as "red,empty,fixed".
 */
#include <DelveCore/MiniGames/Collapse/CollapseCell.h>

#include <Tessera/Nucleus/StringUtility.h>

namespace DelveCore {

namespace {
const wchar_t* const c_Empty = L"empty";
const wchar_t* const c_Fixed = L"fixed";
} // namespace

std::vector<CollapseCell> ParseCollapseRow(const std::wstring& text, int width) {
  std::vector<std::wstring> tokens;
  tsr::StringUtilityT<wchar_t>::Tokenize(text, tokens);
  // A negative width gives an empty row instead of a huge size. Cells without a token keep their
  // default, which is empty.
  std::vector<CollapseCell> row(static_cast<std::size_t>(width > 0 ? width : 0));
  for (std::size_t i = 0; i < row.size() && i < tokens.size(); ++i) {
    const std::wstring& token = tokens[i];
    if (token.empty() || token == c_Empty)
      continue;
    row[i].kind = token == c_Fixed ? e_CollapseCellKind_Fixed : e_CollapseCellKind_Block;
    // A fixed cell stores its own word as colour, so equal cells also compare equal in this field.
    row[i].colour = token;
  }
  return row;
}

std::wstring FormatCollapseRow(const std::vector<CollapseCell>& row) {
  std::wstring text;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i)
      text += L',';
    switch (row[i].kind) {
    case e_CollapseCellKind_Block:
      text += row[i].colour;
      break;
    case e_CollapseCellKind_Fixed:
      text += c_Fixed;
      break;
    default:
      text += c_Empty;
      break;
    }
  }
  return text;
}

} // namespace DelveCore
