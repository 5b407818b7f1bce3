#pragma once

#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

#include <cstdint>

namespace tsr {
namespace impl {

// Shelf layout of the frames in a W x H atlas; with apply, the result is
// written into the records for an atlas image of the final size.
class AtlasLayoutTextureOp : public MagicAtlasCalc::TextureOp {
public:
  AtlasLayoutTextureOp(int width, int height, bool apply, int finalWidth, int finalHeight)
      : m_width(width), m_height(height), m_apply(apply), m_finalWidth(finalWidth),
        m_finalHeight(finalHeight) {}

  void ProcessTexture(MAGIC_TEXTURE& texture) override;
  bool Fits() const { return m_rowCursor <= m_width && m_rowTop + m_rowHeight <= m_height; }

private:
  int64_t m_width, m_height;
  bool m_apply;
  int m_finalWidth, m_finalHeight;
  int64_t m_rowTop = 0, m_rowCursor = 0, m_rowHeight = 0;
};

} // namespace impl
} // namespace tsr
