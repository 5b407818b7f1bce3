#pragma once

#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Rect.h>

#include <map>
#include <set>
#include <string>

namespace DelveCore {

// One designed tile of a level.
struct JigsawTileSample {
  tsr::RefCounterPtr<tsr::TImage> image;
  tsr::RefCounterPtr<PieceMask> mask;
  // The tile's top-left in the assembled picture.
  tsr::PointT<float> target;
  // The tiles it may bond with; empty: any.
  std::set<std::wstring> neighbours;
};

// One level of the puzzle.
struct JigsawConfiguration {
  std::map<std::wstring, JigsawTileSample> samples;
  tsr::RectT<float> targetArea;
  tsr::RefCounterPtr<tsr::TImage> rotateImage;
  float bondDistance = 0.0f;
  // Where tiles may be scattered; null: anywhere outside the target area.
  tsr::RefCounterPtr<PieceMask> areaMask;
};

enum e_JigsawAction : int {
  e_JigsawAction_PickUp = 0,
  e_JigsawAction_Drop = 1,
  e_JigsawAction_Fix = 2,
  e_JigsawAction_Rotate = 3,
  e_JigsawAction_Bond = 4,
};

class JigsawTileActionListener {
public:
  virtual void OnTileAction(e_JigsawAction action) = 0;

protected:
  ~JigsawTileActionListener() = default;
};

} // namespace DelveCore
