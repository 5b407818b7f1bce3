#pragma once

#include <Tessera/Graphics/Rect.h>

#include <string>
#include <vector>

namespace tsr {

// One rectangle of a packed picture: where it lands and where it lies in its atlas.
struct PackedImageRect {
  int x = 0;
  int y = 0;
  RectT<int> source;
  // Flagged rectangles are drawn before the others.
  bool flag = true;

  PackedImageRect() = default;
  PackedImageRect(int x_, int y_, const RectT<int>& source_, bool flag_)
      : x(x_), y(y_), source(source_), flag(flag_) {}
};

// The rectangle lists of a packed picture, one per atlas, with their text form
// "width height groups (atlas count (x y left right top bottom [flag]) ...) ...".
class PackedImageRects {
public:
  static const unsigned c_MaxAtlasIndex = 4095;

  PackedImageRects(int width, int height) : m_width(width), m_height(height) {}
  explicit PackedImageRects(const std::wstring& text) { SetRectsByString(text); }

  // Throws "Invalid PackedImageRects string." at a misplaced bracket.
  void SetRectsByString(const std::wstring& text);
  std::wstring GetRectsString() const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::vector<PackedImageRect>& GetRects(unsigned atlas) const;
  std::size_t GetListCount() const { return m_lists.size(); }
  // first: the first atlas with rectangles; last: the last list.
  bool GetAtlases(unsigned& first, unsigned& last) const;
  void AddRect(unsigned atlas, const PackedImageRect& rect);

private:
  std::vector<std::vector<PackedImageRect>> m_lists;
  int m_width = 0;
  int m_height = 0;
};

} // namespace tsr
