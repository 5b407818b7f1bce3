#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Texture;

// Supplies the atlas textures of packed pictures by index.
class AtlasLoader {
public:
  virtual void LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const = 0;
  // The base path and the index with at least three digits: atlas + 7 gives atlas007.
  std::wstring MakeAtlasTexturePath(const std::wstring& basePath, int index) const;

protected:
  ~AtlasLoader() = default;
};

} // namespace tsr
