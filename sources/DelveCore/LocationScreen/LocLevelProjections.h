#pragma once

namespace tsr {
class WorldProjection;
}

namespace DelveCore {

// The projections of a screen's parallax levels, level 0 at the back.
class LocLevelProjections {
public:
  virtual int GetFrontLevel() const = 0;
  virtual tsr::WorldProjection& GetLevelProjection(int level) const = 0;

protected:
  ~LocLevelProjections() = default;
};

} // namespace DelveCore
