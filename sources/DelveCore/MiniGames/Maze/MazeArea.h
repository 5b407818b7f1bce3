#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class Location;

// Where the player may stand: the free pixels of the maze, in location
// coordinates.
class MazeMask : public virtual tsr::RefCounter {
public:
  // A free pixel near p (the touch area).
  virtual bool HitTest(const tsr::PointT<float>& p) const = 0;
  // The pixel under p is free.
  virtual bool HitTestExact(const tsr::PointT<float>& p) const = 0;
};

// The maze of a location: the mask of its "back" background (null when
// there is none) and the rectangles of its "start" and "finish" layers.
struct MazeArea {
  tsr::RefCounterPtr<MazeMask> mask;
  tsr::RectT<float> start;
  tsr::RectT<float> finish;

  static MazeArea FromLocation(const Location& location);
};

} // namespace DelveCore
