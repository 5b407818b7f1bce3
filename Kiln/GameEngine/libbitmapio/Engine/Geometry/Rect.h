/*
 * Provides an integer point, an integer rectangle and a float rectangle, stored as plain edge
 * values. The float setters keep edges in whatever order they are given; Validate restores the
 * order and IsValid reports it. Movement goes through Offset, which the arithmetic operators apply
 * either in place or to a copy.
 */
#pragma once
#include <cstdint>

#include "Engine/Geometry/Vector.h"

namespace Engine {
namespace Geometry {

class CPoint {
public:
  int32_t x, y;

  CPoint() : x(0), y(0) {}
  CPoint(int32_t ax, int32_t ay) : x(ax), y(ay) {}

  // Rounds each coordinate half up.
  CPoint& FromVector2(const CVector2& v);
};

class CRect {
public:
  int32_t left, top, right, bottom;

  CRect() : left(0), top(0), right(0), bottom(0) {}
  CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  // Touching edges count as overlapping.
  bool IsIntersect(const CRect& other) const;
};

class CRectF {
public:
  float left, top, right, bottom;

  CRectF() : left(0), top(0), right(0), bottom(0) {}
  CRectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

  void Set() { left = top = right = bottom = 0; }
  // No ordering is enforced: Set(10, 0, 5, 5) keeps left above right, and IsValid then returns
  // false.
  void Set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void Set(const CRectF& other) { *this = other; }
  void Set(const CVector2& p0, const CVector2& p1) { Set(p0.x, p0.y, p1.x, p1.y); }
  void Set(const CVector2& p, float w, float h, bool centred);

  void Validate();
  // Equal edges pass, so a rectangle without area is valid. A NaN edge fails the comparison.
  bool IsValid() const { return right >= left && bottom >= top; }

  CRectF& Offset(const CVector2& v) { return Offset(v.x, v.y); }
  // Moves both edges of an axis by the same amount, so the size is kept apart from float rounding.
  CRectF& Offset(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  CRectF& operator+=(const CVector2& v) { return Offset(v.x, v.y); }
  CRectF& operator-=(const CVector2& v) { return Offset(-v.x, -v.y); }
  // Works on a temporary copy, so this rectangle is unchanged.
  CRectF operator+(const CVector2& v) const { return CRectF(*this).Offset(v.x, v.y); }
  CRectF operator-(const CVector2& v) const { return CRectF(*this).Offset(-v.x, -v.y); }

  CVector2 GetCenter() const { return CVector2((left + right) * 0.5f, (top + bottom) * 0.5f); }
  void GetCenter(CVector2& out) const { out = GetCenter(); }
  void GetCenter(float& x, float& y) const {
    x = (left + right) * 0.5f;
    y = (top + bottom) * 0.5f;
  }

  void Union(const CRectF& other, CRectF& out) const;
  bool Intersect(const CRectF& other, CRectF& out) const;
  bool IsIntersect(const CRectF& other) const;

  CRectF& Inflate(float dx, float dy);
  CRectF& Inflate(const CRectF& d);
  CRectF& Deflate(float dx, float dy);
  CRectF& Scale(float sx, float sy);
};

} // namespace Geometry
} // namespace Engine
