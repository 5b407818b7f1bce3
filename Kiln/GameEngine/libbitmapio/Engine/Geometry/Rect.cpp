/*
 * Implements point rounding and rectangle overlap, union, clipping and resizing. The overlap tests
 * compare sums of sizes with differences of edge sums, which avoids halving. Inflate and Deflate
 * end in Validate, so a rectangle shrunk past nothing collapses instead of turning inside out.
 */
#include "Engine/Geometry/Rect.h"

#include <cmath>
#include <cstdlib>

namespace Engine {
namespace Geometry {

CPoint& CPoint::FromVector2(const CVector2& v) {
  // Floor of the value plus a half sends 2.5 to 3 and -2.5 to -2.
  x = static_cast<int32_t>(std::floor(v.x + 0.5f));
  y = static_cast<int32_t>(std::floor(v.y + 0.5f));
  return *this;
}

bool CRect::IsIntersect(const CRect& other) const {
  // Sums are 64-bit because adding or subtracting two int32_t edges can overflow. Spans 0..10 and
  // 10..20 give 20 against 20, a hit; 0..10 and 11..20 give 19 against 21, a miss.
  int64_t widths = (int64_t(right) - left) + (int64_t(other.right) - other.left);
  int64_t heights = (int64_t(bottom) - top) + (int64_t(other.bottom) - other.top);
  int64_t dx = std::llabs((int64_t(left) + right) - (int64_t(other.left) + other.right));
  int64_t dy = std::llabs((int64_t(top) + bottom) - (int64_t(other.top) + other.bottom));
  return widths >= dx && heights >= dy;
}

void CRectF::Set(const CVector2& p, float w, float h, bool centred) {
  if (centred)
    Set(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2);
  else
    Set(p.x, p.y, p.x + w, p.y + h);
}

// The right and bottom edges win: 0..10 deflated by 6 becomes 6..4, then 4..4.
void CRectF::Validate() {
  if (left > right)
    left = right;
  if (top > bottom)
    top = bottom;
}

void CRectF::Union(const CRectF& other, CRectF& out) const {
  out.Set(std::fmin(left, other.left), std::fmin(top, other.top), std::fmax(right, other.right),
          std::fmax(bottom, other.bottom));
}

bool CRectF::IsIntersect(const CRectF& other) const {
  return (right - left) + (other.right - other.left) >=
             std::fabs((left + right) - (other.left + other.right)) &&
         (bottom - top) + (other.bottom - other.top) >=
             std::fabs((top + bottom) - (other.top + other.bottom));
}

// out is written only on success; rectangles that merely touch give a result without area and
// still return true.
bool CRectF::Intersect(const CRectF& other, CRectF& out) const {
  if (!IsIntersect(other))
    return false;
  out.Set(std::fmax(left, other.left), std::fmax(top, other.top), std::fmin(right, other.right),
          std::fmin(bottom, other.bottom));
  return true;
}

CRectF& CRectF::Inflate(float dx, float dy) {
  left -= dx;
  top -= dy;
  right += dx;
  bottom += dy;
  Validate();
  return *this;
}

CRectF& CRectF::Inflate(const CRectF& d) {
  left -= d.left;
  top -= d.top;
  right += d.right;
  bottom += d.bottom;
  Validate();
  return *this;
}

CRectF& CRectF::Deflate(float dx, float dy) {
  left += dx;
  top += dy;
  right -= dx;
  bottom -= dy;
  Validate();
  return *this;
}

// Resizes about the centre, so 0..10 scaled by 2 becomes -5..15; a negative factor swaps the
// edges.
CRectF& CRectF::Scale(float sx, float sy) {
  float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
  float hw = (right - left) * 0.5f * sx, hh = (bottom - top) * 0.5f * sy;
  Set(cx - hw, cy - hh, cx + hw, cy + hh);
  return *this;
}

} // namespace Geometry
} // namespace Engine
