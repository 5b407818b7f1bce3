/*
 * Provides a coordinate pair with componentwise arithmetic, its binary operators built on the
 * compound ones.
 */
#pragma once

namespace tsr {

// A point; x grows to the right, y downwards.
template <class T> struct PointT {
  T x = T();
  T y = T();

  PointT() = default;
  PointT(T x_, T y_) : x(x_), y(y_) {}

  PointT& operator+=(const PointT& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  PointT& operator-=(const PointT& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  PointT& operator*=(T s) {
    x *= s;
    y *= s;
    return *this;
  }
  // The left operand is a copy, so (1, 2) + (3, 4) yields (4, 6) and changes neither.
  friend PointT operator+(PointT a, const PointT& b) { return a += b; }
  friend PointT operator-(PointT a, const PointT& b) { return a -= b; }
  friend PointT operator*(PointT a, T s) { return a *= s; }
  // Compares exactly, without tolerance; a NaN coordinate makes a point unequal to itself.
  friend bool operator==(const PointT& a, const PointT& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const PointT& a, const PointT& b) { return !(a == b); }
};

} // namespace tsr
