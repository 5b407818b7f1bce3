/*
 * Lays frames out in rows, left to right, in the order of the calls; the cursor is kept between
 * calls. Without m_apply only the cursor moves and the texture is left alone.
 */
#include <Tessera/Particles/Magic/AtlasLayoutTextureOp.h>

#include <algorithm>

namespace tsr {
namespace impl {

void AtlasLayoutTextureOp::ProcessTexture(MAGIC_TEXTURE& texture) {
  const int64_t w = texture.frame_width, h = texture.frame_height;
  // At cursor 200 and width 256, a frame 100 wide opens a new row below the tallest frame of the
  // last one.
  if (m_rowCursor + w > m_width) {
    m_rowTop += m_rowHeight;
    m_rowCursor = w;
    m_rowHeight = h;
  } else {
    m_rowCursor += w;
    m_rowHeight = std::max(m_rowHeight, h);
  }
  if (!m_apply)
    return;
  const float width = static_cast<float>(m_width), height = static_cast<float>(m_height);
  texture.texture_width = m_finalWidth;
  texture.texture_height = m_finalHeight;
  // The cursor already stands past this frame.
  texture.left = static_cast<float>(m_rowCursor - w) / width;
  texture.right = static_cast<float>(m_rowCursor) / width;
  texture.top = static_cast<float>(m_rowTop) / height;
  texture.bottom = static_cast<float>(m_rowTop + h) / height;
  // Sizes only shrink: 64 in a layout of 2048 with a final width of 1024 becomes 32.
  texture.frame_width =
      static_cast<int>(static_cast<double>(w) * std::min(m_finalWidth / static_cast<double>(m_width), 1.0));
  texture.frame_height =
      static_cast<int>(static_cast<double>(h) * std::min(m_finalHeight / static_cast<double>(m_height), 1.0));
}

} // namespace impl
} // namespace tsr
