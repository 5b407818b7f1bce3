#pragma once

#include <Mirewood/Board.h>

namespace Mirewood {

// Carries the inventory strip.
class InventoryBoard : public Board {
public:
  explicit InventoryBoard(tsr::TPanel& panel) : Board(panel) {}
  DelveCore::e_GameBoard GetDisplayType() const override { return DelveCore::e_GameBoard_Inventory; }
};

} // namespace Mirewood
