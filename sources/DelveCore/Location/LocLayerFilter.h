#pragma once

namespace DelveCore {

class LocLayer;
class LocImage;

// False makes an image skip the layer and its subtree.
class LocLayerFilter {
public:
  virtual bool IsLayerProcessed(const LocLayer& layer) const = 0;

protected:
  ~LocLayerFilter() = default;
};

// Asked at render time; false skips drawing.
class LocImageVisibilityCheck {
public:
  virtual bool IsLocImageVisible(const LocImage& image) const = 0;

protected:
  ~LocImageVisibilityCheck() = default;
};

} // namespace DelveCore
