#pragma once

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// One tile in play: the key into the level's samples and its own image.
struct JigsawTile {
  std::wstring name;
  // Null until the group is attached.
  tsr::RefCounterPtr<tsr::TImage> image;
};

// Tiles that move and turn together.
struct JigsawTileGroup {
  // The tiles' bounding box before turning; its top-left is the position.
  tsr::RectT<float> rect;
  tsr::PointT<float> dragOrigin;
  // The top-left at which the tiles lie in their assembled places.
  tsr::PointT<float> destination;
  // Fractions of the rect: the centre of turning.
  tsr::PointT<float> pivot;
  // 0 to 7, in steps of 45 degrees.
  int turn = 0;
  std::vector<JigsawTile> tiles;
  // Locked into a figure of shapes where it lies, at its turn, though not
  // in its own place (not saved: found again where it lies).
  bool locked = false;
};

} // namespace DelveCore
