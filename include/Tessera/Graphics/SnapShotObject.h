#pragma once

namespace tsr {

class WorldProjection;

// Something that can be drawn off-screen as a whole: its projection's world is what a snapshot covers.
class SnapShotObject {
public:
  virtual const WorldProjection& GetWorldProjection() const = 0;
  // Draws with whatever projection and render target are current.
  virtual void RenderSnapShot() = 0;

protected:
  ~SnapShotObject() = default;
};

} // namespace tsr
