#pragma once

namespace DelveCore {

// The board in the interface's board area.
enum e_GameBoard {
  e_GameBoard_None = 0,
  e_GameBoard_Tasks = 1,
  e_GameBoard_Inventory = 2,
};

} // namespace DelveCore
