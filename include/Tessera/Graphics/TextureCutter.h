#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {
namespace impl {

struct ImageSubRect {
  RefCounterPtr<Image> image;
  RectT<int> rect;
};

struct TextureSubRect {
  unsigned piece = 0;
  // the frame's content within the piece
  RectT<int> frameRect;
  // the frame's full rectangle in the same coordinates
  RectT<int> userFrameRect;
};

// The stored textures of a texture and where its frames lie in them.
struct TexturePieces {
  std::vector<ImageSubRect> pieces;
  std::vector<TextureSubRect> frames;

  unsigned GetFrameCount() const { return static_cast<unsigned>(frames.size()); }
  const RectT<int>& GetFrameRect(unsigned frame) const { return frames[frame].frameRect; }
  const RectT<int>& GetUserFrameRect(unsigned frame) const { return frames[frame].userFrameRect; }
  PointT<int> GetTextureSize(unsigned frame) const {
    const RectT<int>& r = pieces[frames[frame].piece].rect;
    return PointT<int>(r.GetWidth(), r.GetHeight());
  }
  void ReleaseImages() {
    for (auto& piece : pieces)
      piece.image = nullptr;
  }
};

// Trims frames to their non-transparent pixels and pads them to sizes the
// hardware takes.
class TextureCutter {
public:
  TextureCutter(unsigned maxTextureSize, bool npot, int traits)
      : m_maxTextureSize(maxTextureSize), m_npot(npot), m_traits(traits) {}

  void CutToFrames(Image& image, unsigned frames, TexturePieces& pieces) const;
  void MakeSubImage(Image& image, const RectT<int>& rect, TexturePieces& pieces) const;
  void MakeEmptyTexture(const PointT<int>& size, TexturePieces& pieces) const;

  RectT<int> CheckTextureSize(const RectT<int>& content) const;
  RectT<int> FindNonEmptyPixels(Image& image, const RectT<int>& rect) const;

private:
  unsigned m_maxTextureSize;
  bool m_npot;
  int m_traits;
};

} // namespace impl
} // namespace tsr
