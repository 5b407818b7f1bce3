#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>
#include <utility>
#include <vector>

namespace DelveCore {

enum e_CollapseCellKind : int {
  e_CollapseCellKind_Empty = 0,
  e_CollapseCellKind_Fixed = 1,
  e_CollapseCellKind_Block = 2,
};

struct CollapseCell {
  int kind = e_CollapseCellKind_Empty;
  // The block's colour; "fixed" for a fixed cell; empty for an empty one.
  std::wstring colour;

  bool operator==(const CollapseCell& other) const { return kind == other.kind && colour == other.colour; }
};

// Rows from the bottom (row 0) up, each from the left column.
using CollapseField = std::vector<std::vector<CollapseCell>>;
using CollapseMove = std::pair<tsr::PointT<int>, tsr::PointT<int>>;

// A row text: tokens separated by commas; "empty" or nothing an empty cell,
// "fixed" a fixed cell, anything else a block of that colour. Padded with
// empty cells or cut to the width.
std::vector<CollapseCell> ParseCollapseRow(const std::wstring& text, int width);
// The cells joined by commas.
std::wstring FormatCollapseRow(const std::vector<CollapseCell>& row);

} // namespace DelveCore
