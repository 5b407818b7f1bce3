#pragma once

#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Rect.h>

#include <string>
#include <vector>

namespace DelveCore {

// One piece of the frame: it slides along its direction only.
struct InterlockedPiece {
  // Its object name is the piece's name.
  tsr::RefCounterPtr<tsr::TImage> image;
  tsr::RefCounterPtr<PieceMask> mask;
  // Top-left at the designed place.
  tsr::PointT<float> home;
  // (-1, 0), (1, 0), (0, -1) or (0, 1).
  tsr::PointT<float> direction;
  // The translation when the current drag began.
  tsr::PointT<float> dragTranslation;
  // Pieces that hold it while they overlap it.
  std::vector<std::wstring> blockedBy;
  // Pieces it cannot move into.
  std::vector<std::wstring> stoppedBy;
};

// One level. The pieces are numbered, and saved, in the level's "SaveOrder"
// (without one, in the data's order); they are drawn in the data's order.
struct InterlockedConfiguration {
  std::vector<InterlockedPiece> pieces;
  tsr::RectT<float> gameField;
  // Piece indices, the first drawn first.
  std::vector<int> drawOrder;
};

enum e_InterlockedAction : int {
  e_InterlockedAction_PickUp = 0,
  e_InterlockedAction_Move = 1,
  e_InterlockedAction_Stop = 2,
  e_InterlockedAction_Gone = 3,
  e_InterlockedAction_Blocked = 4,
};

class InterlockedActionListener {
public:
  virtual void OnAction(e_InterlockedAction action, int piece) = 0;

protected:
  ~InterlockedActionListener() = default;
};

} // namespace DelveCore
