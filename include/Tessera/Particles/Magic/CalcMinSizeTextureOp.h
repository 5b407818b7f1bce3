#pragma once

#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

#include <cstdint>

namespace tsr {
namespace impl {

// The measures of all frames of an emitter; sums in 64 bits.
class CalcMinSizeTextureOp : public MagicAtlasCalc::TextureOp {
public:
  void ProcessTexture(MAGIC_TEXTURE& texture) override;

  int64_t maxWidth = 0, maxHeight = 0;
  int64_t sumWidth = 0, sumHeight = 0;
  int64_t area = 0;
  bool negative = false;
};

} // namespace impl
} // namespace tsr
