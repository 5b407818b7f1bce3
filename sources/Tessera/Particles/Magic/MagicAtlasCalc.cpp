/*
 * Chooses a texture atlas size for one emitter and applies the layout. CreateAtlases makes several
 * passes over the same textures through EnumerateAllTextures: one to measure them, a dry run for
 * each candidate size large enough in area, and a last one that applies the winner. Candidates
 * double in width and height, and a size within the limits is preferred to one that has to be
 * scaled down.
 */
#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/Magic/AtlasLayoutTextureOp.h>
#include <Tessera/Particles/Magic/CalcMinSizeTextureOp.h>

#include <algorithm>
#include <cstdint>

namespace tsr {
namespace impl {

namespace {

// 0 when the value is negative or its power of two leaves the 32-bit range.
int64_t NextPower(int64_t value) {
  if (value < 0 || value > (int64_t(1) << 30))
    return 0;
  return MagicAtlasCalc::NextPowerOfTwo(static_cast<int>(value));
}

} // namespace

int MagicAtlasCalc::NextPowerOfTwo(int value) {
  if (value <= 0)
    return value == 0 ? 1 : value;
  uint32_t x = static_cast<uint32_t>(value);
  if ((x & (x - 1)) == 0)
    return value;
  // Copying the highest set bit into all lower ones gives a number one short of the next power:
  // 100 becomes 127, and adding 1 gives 128.
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return static_cast<int>(x + 1);
}

void MagicAtlasCalc::EnumerateAllTextures(TextureOp& op) const {
  const int subs = Magic_GetEmitterCount(m_emitter);
  for (int k = 0; k < subs; ++k) {
    const HM_EMITTER sub = Magic_GetEmitter(m_emitter, k);
    const int types = Magic_GetParticlesTypeCount(sub);
    for (int type = 0; type < types; ++type) {
      // Magic_GetTextureCount and Magic_GetTexture take no handle and work on the locked type, so
      // a type that fails to lock has to be skipped.
      if (Magic_LockParticlesType(sub, type) != MAGIC_SUCCESS)
        continue;
      const int count = Magic_GetTextureCount();
      for (int i = 0; i < count; ++i) {
        if (MAGIC_TEXTURE* texture = Magic_GetTexture(i))
          op.ProcessTexture(*texture);
      }
      Magic_UnlockParticlesType();
    }
  }
}

void MagicAtlasCalc::CreateAtlases(int maxWidth, int maxHeight) const {
  CalcMinSizeTextureOp measure;
  EnumerateAllTextures(measure);
  const int64_t minW = NextPower(measure.maxWidth), minH = NextPower(measure.maxHeight);
  const int64_t sumW = NextPower(measure.sumWidth), sumH = NextPower(measure.sumHeight);
  if (measure.negative || minW <= 0 || minH <= 0 || sumW <= 0 || sumH <= 0)
    ExceptionStream() << L"Corrupted particle texture: invalid width and (or) height." << ExceptionEnd;
  const int64_t area = measure.area;

  // The search starts from the summed sides, and a trial layout replaces them only when it fits in
  // a strictly smaller area, so the first of equal sizes stays.
  int64_t bestW = sumW, bestH = sumH;
  for (int64_t w = minW; w <= maxWidth; w *= 2) {
    for (int64_t h = minH; h <= maxHeight; h *= 2) {
      if (w * h < area)
        continue;
      AtlasLayoutTextureOp layout(static_cast<int>(w), static_cast<int>(h), false, 0, 0);
      EnumerateAllTextures(layout);
      if (layout.Fits() && w * h < bestW * bestH) {
        bestW = w;
        bestH = h;
      }
    }
  }
  if (bestW <= maxWidth && bestH <= maxHeight) {
    const int w = static_cast<int>(bestW), h = static_cast<int>(bestH);
    AtlasLayoutTextureOp apply(w, h, true, w, h);
    EnumerateAllTextures(apply);
    return;
  }

  double bestScale = 0;
  for (int64_t w = minW; w <= sumW; w *= 2) {
    const double scaleW = std::min(static_cast<double>(maxWidth) / static_cast<double>(w), 1.0);
    for (int64_t h = minH; h <= sumH; h *= 2) {
      // Sizes within both limits were already tried by the first search.
      if (w * h < area || (w <= maxWidth && h <= maxHeight))
        continue;
      AtlasLayoutTextureOp layout(static_cast<int>(w), static_cast<int>(h), false, 0, 0);
      EnumerateAllTextures(layout);
      if (!layout.Fits())
        continue;
      // The tighter side sets the scale: with limits of 2048, a 4096 by 2048 layout scores 0.5 and
      // an 8192 by 1024 one 0.25.
      const double scale = std::min({static_cast<double>(maxHeight) / static_cast<double>(h), 1.0, scaleW});
      if (scale > bestScale) {
        bestScale = scale;
        bestW = w;
        bestH = h;
      }
    }
  }
  AtlasLayoutTextureOp apply(static_cast<int>(bestW), static_cast<int>(bestH), true,
                             static_cast<int>(std::min<int64_t>(bestW, maxWidth)),
                             static_cast<int>(std::min<int64_t>(bestH, maxHeight)));
  EnumerateAllTextures(apply);
}

} // namespace impl
} // namespace tsr
