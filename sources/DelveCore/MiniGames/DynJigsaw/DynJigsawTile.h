#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>
#include <vector>

namespace DelveCore {

// The connection values of an element sample, written L, R, T and B.
enum e_DynJigsawConnection : int {
  e_DynJigsawConnection_L = 0,
  e_DynJigsawConnection_R = 1,
  e_DynJigsawConnection_T = 2,
  e_DynJigsawConnection_B = 3,
};

// One tile of the strip: its element names column by column (left to
// right, each column top to bottom) and where it is.
struct DynJigsawTile {
  std::vector<std::vector<std::wstring>> columns;
  // The top-left of the tile's slot in the solved row.
  tsr::PointT<float> preferredPosition;
  tsr::PointT<float> initialPosition;
  // Degrees.
  float initialRotation = 0.0f;
  tsr::PointT<float> position;
  // Degrees about the tile's centre.
  float rotation = 0.0f;
  // The position when the current drag began.
  tsr::PointT<float> dragOrigin{-1.0f, -1.0f};
};

// Joined tiles, left to right.
using DynJigsawGroup = std::vector<DynJigsawTile>;

enum e_DynJigsawTileAction : int {
  e_DynJigsawTileAction_Drag = 0,
  e_DynJigsawTileAction_Drop = 1,
  e_DynJigsawTileAction_DropWrong = 2,
  e_DynJigsawTileAction_Bond = 3,
};

class DynJigsawTileActionListener {
public:
  virtual void OnTileAction(e_DynJigsawTileAction action) = 0;

protected:
  ~DynJigsawTileActionListener() = default;
};

} // namespace DelveCore
