#pragma once

#include <Tessera/Graphics/Point.h>

#include <map>

namespace DelveCore {

// How the location screen scrolls: edge bands, keys, the glide after a drag
// and the tilt. Read from "project/LocationParameters" and
// "project/GameParameters".
struct LocationScrollParameters {
  struct ScrollArea {
    float speed = 0.0f;
    bool changeCursor = true;
  };

  // Reads the settings; the scroll areas are emptied first.
  void Read();
  // Direction -1 (left band), +1 (right band) or 0; speed and cursor change of the band.
  int CheckScrollArea(const tsr::PointT<int>& point, int windowWidth, float& speed, bool& changeCursor) const;

  float scrollSpeedFront = 100.0f;
  float scrollArea = 10.0f;
  // By band width, narrowest first.
  std::map<float, ScrollArea> scrollAreas;
  bool kineticEnabled = true;
  float kineticStartMaxDelay = 0.2f;
  float kineticDeceleration = 6000.0f;
  float kineticSpeedDivider = 1.0f;
  float accelerometerBacklash = 0.2f;
  float accelerometerSpeedMult = 2.5f;
  int dragDetectShift = 10;
};

} // namespace DelveCore
