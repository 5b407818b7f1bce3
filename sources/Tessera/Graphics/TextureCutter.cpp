/*
 * Works out how an image is stored as textures. MakeSubImage trims a rectangle to its non-empty
 * pixels, rounds the size up to one a texture can have and appends one piece and one frame;
 * CutToFrames does this along a strip, and MakeEmptyTexture appends a piece without an image. A
 * frame names its piece by index and holds the content and the untrimmed rectangle, both relative
 * to the content's corner.
 */
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureCutter.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>

namespace tsr {
namespace impl {

namespace {
// The smallest power of two not below v, so 100 gives 128; zero and negatives give 1. It stops at
// 1 << 30 because one more shift would overflow an int.
int NextPowerOfTwo(int v) {
  if (v <= 0)
    return 1;
  int p = 1;
  while (p < v && p < (1 << 30))
    p <<= 1;
  return p;
}
bool IsPowerOfTwo(int v) {
  // Clearing the lowest set bit leaves zero only for a power of two; zero itself is ruled out
  // first.
  return v > 0 && (v & (v - 1)) == 0;
}
int RoundUp(int v, int multiple) {
  // Integer division drops the remainder: 13 to a multiple of 4 is 16 / 4 * 4 = 16, while 12 stays
  // 12. Needs a v that is not negative.
  return (v + multiple - 1) / multiple * multiple;
}
} // namespace

RectT<int> TextureCutter::FindNonEmptyPixels(Image& image, const RectT<int>& rect) const {
  if (m_traits & e_TextureTrait_KeepRect)
    return rect;
  return image.FindNonEmptyPixels(rect);
}

RectT<int> TextureCutter::CheckTextureSize(const RectT<int>& content) const {
  int w = content.GetWidth();
  int h = content.GetHeight();
  if (!m_npot) {
    w = NextPowerOfTwo(w);
    h = NextPowerOfTwo(h);
  }
  // A width of 13 with m_npot set becomes 16 compressed and 14 otherwise. After the power of two
  // step this changes only sizes of 1 and 2.
  if (m_traits & e_TextureTrait_Compression) {
    w = RoundUp(w, 4);
    h = RoundUp(h, 4);
  } else {
    w = RoundUp(w, 2);
    h = RoundUp(h, 2);
  }
  // Grows only to the right and downwards, so the result may reach past the image; MakeSubImage
  // deals with that.
  return RectT<int>(content.left, content.top, content.left + w, content.top + h);
}

void TextureCutter::MakeSubImage(Image& image, const RectT<int>& rect, TexturePieces& pieces) const {
  // A rectangle from data must lie inside the image before any pixel is read.
  if (rect.left < 0 || rect.top < 0 || rect.right > image.GetWidth() || rect.bottom > image.GetHeight() ||
      rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
    Exception::ThrowInvalidArgumentException(L"TextureCutter::MakeSubImage");
  RectT<int> content = FindNonEmptyPixels(image, rect);
  RectT<int> stored = CheckTextureSize(content);
  RectT<int> user = rect;
  RefCounterPtr<Image> target = &image;
  // The rounded size does not fit, as with content 100 wide in an image 100 wide that needs 128,
  // so the content is copied into a new image. Otherwise the piece shares the source image.
  if (stored.right > image.GetWidth() || stored.bottom > image.GetHeight()) {
    if (Image::IsCompressedPixelType(image.GetPixelType()))
      ExceptionStream() << L"Compressed texture cannot be divided in pieces or resized." << L" Image name: "
                        << image.GetImageName() << L" Needed size: " << stored.GetWidth() << L"x"
                        << stored.GetHeight() << L"." << ExceptionEnd;
    target = new Image(stored.GetWidth(), stored.GetHeight(), image.GetPixelType());
    target->SetImageName(image.GetImageName());
    target->CopyPixels(image, content, PointT<int>(0, 0));
    // Taken before content moves to the origin, while it still has the old corner. A rectangle 0,
    // 0, 50, 50 whose content starts at 10, 5 becomes -10, -5, 40, 45, which keeps the trimmed
    // margin.
    const int dx = -content.left;
    const int dy = -content.top;
    content = RectT<int>(0, 0, content.GetWidth(), content.GetHeight());
    stored = RectT<int>(0, 0, stored.GetWidth(), stored.GetHeight());
    user = RectT<int>(user.left + dx, user.top + dy, user.right + dx, user.bottom + dy);
    pieces.pieces.push_back({target, stored});
    pieces.frames.push_back({static_cast<unsigned>(pieces.pieces.size() - 1),
                             RectT<int>(0, 0, content.GetWidth(), content.GetHeight()), user});
    return;
  }
  // The content stays where it is: frame rects are relative to its corner.
  const int dx = -content.left;
  const int dy = -content.top;
  pieces.pieces.push_back({target, stored});
  pieces.frames.push_back({static_cast<unsigned>(pieces.pieces.size() - 1),
                           RectT<int>(0, 0, content.GetWidth(), content.GetHeight()),
                           RectT<int>(user.left + dx, user.top + dy, user.right + dx, user.bottom + dy)});
}

void TextureCutter::CutToFrames(Image& image, unsigned frames, TexturePieces& pieces) const {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const int frameWidth = frames == 0 ? 0 : width / static_cast<int>(frames);
  if (width <= 0 || height <= 0 || frameWidth <= 0 || static_cast<unsigned>(frameWidth) > m_maxTextureSize ||
      static_cast<unsigned>(height) > m_maxTextureSize)
    ExceptionStream() << L"Sprite cannot be loaded to the texture memory." << L" Image name: "
                      << image.GetImageName() << L" Frame Size: " << frameWidth << L"x" << height
                      << L", Frame Count: " << frames << L", Max Texture Size: " << m_maxTextureSize << L"."
                      << ExceptionEnd;
  // Collected apart, so that an exception from a later frame leaves the caller's pieces untouched.
  TexturePieces result;
  // A remainder becomes frames of its own: width 10 cut for 3 frames gives widths 3, 3, 3 and 1.
  for (int x = 0; x < width;) {
    const RectT<int> rect(x, 0, x + std::min(frameWidth, width - x), height);
    MakeSubImage(image, rect, result);
    x += rect.GetWidth();
  }
  pieces.pieces.insert(pieces.pieces.end(), result.pieces.begin(), result.pieces.end());
  // The number of pieces before the insertion. With 5 there already, the new frames' indices 0, 1,
  // 2 become 5, 6, 7.
  const unsigned base = static_cast<unsigned>(pieces.pieces.size() - result.pieces.size());
  for (auto frame : result.frames) {
    frame.piece += base;
    pieces.frames.push_back(frame);
  }
}

void TextureCutter::MakeEmptyTexture(const PointT<int>& size, TexturePieces& pieces) const {
  int w = size.x;
  int h = size.y;
  if (!m_npot && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h))) {
    w = NextPowerOfTwo(w);
    h = NextPowerOfTwo(h);
  }
  // The piece may be larger than what was asked for: without m_npot, 100 by 60 is stored as 128 by
  // 64, while the frame still covers 100 by 60.
  pieces.pieces.push_back({nullptr, RectT<int>(0, 0, w, h)});
  pieces.frames.push_back({static_cast<unsigned>(pieces.pieces.size() - 1), RectT<int>(0, 0, size.x, size.y),
                           RectT<int>(0, 0, size.x, size.y)});
}

} // namespace impl
} // namespace tsr
