#pragma once

#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class LocationScreen;

// Something that changes how a location screen looks (its modes, the night
// drawer), called in a fixed place of every frame.
class LocationScreenPlugin : public tsr::RefCounter {
public:
  // A mode of the location was switched (recreate: after a video-mode change).
  virtual void ApplyMode(LocationScreen& /*screen*/, const std::wstring& /*mode*/, bool /*on*/,
                         bool /*recreate*/) {}
  // Before the shades are calculated.
  virtual void CalcScene(LocationScreen& /*screen*/, float /*dt*/) {}
  // False: the location itself (passes 0 to 3) is not drawn this frame.
  virtual bool PreRender(LocationScreen& /*screen*/) { return true; }
  // The projection a level draws passes 0 to 3 with; null keeps the level's own.
  virtual const tsr::WorldProjection* GetLevelProjection(LocationScreen& /*screen*/, int /*level*/) {
    return nullptr;
  }
  // After the shades, over the location top.
  virtual void PostRender(LocationScreen& /*screen*/) {}
  virtual void OnEndLocationLoop(LocationScreen& /*screen*/) {}
};

} // namespace DelveCore
