/*
 * Gathers the largest and the summed frame sizes, the total area and whether a size was negative,
 * leaving the textures unchanged.
 */
#include <Tessera/Particles/Magic/CalcMinSizeTextureOp.h>

#include <algorithm>

namespace tsr {
namespace impl {

void CalcMinSizeTextureOp::ProcessTexture(MAGIC_TEXTURE& texture) {
  const int64_t w = texture.frame_width, h = texture.frame_height;
  if (w < 0 || h < 0)
    negative = true;
  maxWidth = std::max(maxWidth, w);
  maxHeight = std::max(maxHeight, h);
  sumWidth += w;
  sumHeight += h;
  area += w * h;
}

} // namespace impl
} // namespace tsr
