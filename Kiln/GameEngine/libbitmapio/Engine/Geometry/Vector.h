/*
 * Defines float vectors of two, three and four components, with the arithmetic done inline,
 * component by component. Normalize and Rotate change the vector and return it for chaining,
 * whereas Middle, Lerp, Min, Max and Cross return a new one. The three Normalize methods share one
 * threshold for lengths too small to divide by.
 */
#pragma once
#include <cmath>

namespace Engine {
namespace Geometry {

// Vectors shrink to nothing only above this length.
const double kNormalizeEpsilon = 0.00001;

class CVector2 {
public:
  float x, y;

  CVector2() : x(0), y(0) {}
  CVector2(float ax, float ay) : x(ax), y(ay) {}

  float GetLength() const { return std::sqrt(x * x + y * y); }
  // Skips the square root; comparing squared distances gives the same order as comparing
  // distances.
  float GetDistanceSquared(const CVector2& b) const { return (b.x - x) * (b.x - x) + (b.y - y) * (b.y - y); }
  float GetDistance(const CVector2& b) const { return std::sqrt(GetDistanceSquared(b)); }
  CVector2& Normalize() {
    float length = GetLength();
    // A length at or below 0.00001 leaves the vector unchanged, so the result is not guaranteed to
    // have unit length; a zero vector stays zero.
    if (static_cast<double>(length) > kNormalizeEpsilon) {
      x /= length;
      y /= length;
    }
    return *this;
  }
  // Turns the vector by angle radians from +x towards +y: (1, 0) by a quarter turn gives about (0,
  // 1).
  CVector2& Rotate(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // y still needs the old x, so the new x waits in nx.
    float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return *this;
  }
  CVector2 Middle(const CVector2& b) const { return CVector2((x + b.x) * 0.5f, (y + b.y) * 0.5f); }
  // t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
  CVector2 Lerp(const CVector2& b, float t) const { return CVector2(x + (b.x - x) * t, y + (b.y - y) * t); }
  // Taken per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  // fmin picks the number when the other is NaN.
  CVector2 Min(const CVector2& b) const { return CVector2(std::fmin(x, b.x), std::fmin(y, b.y)); }
  CVector2 Max(const CVector2& b) const { return CVector2(std::fmax(x, b.x), std::fmax(y, b.y)); }

  // Compares exactly, without tolerance; a vector holding NaN is unequal even to itself.
  bool operator==(const CVector2& b) const { return x == b.x && y == b.y; }
  bool operator!=(const CVector2& b) const { return !(*this == b); }
};

class CVector3 {
public:
  float x, y, z;

  CVector3() : x(0), y(0), z(0) {}
  CVector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  float GetLengthSquared() const { return x * x + y * y + z * z; }
  float GetLength() const { return std::sqrt(GetLengthSquared()); }
  float GetDistanceSquared(const CVector3& b) const {
    return (b.x - x) * (b.x - x) + (b.y - y) * (b.y - y) + (b.z - z) * (b.z - z);
  }
  float GetDistance(const CVector3& b) const { return std::sqrt(GetDistanceSquared(b)); }
  CVector3& Normalize() {
    float length = GetLength();
    if (static_cast<double>(length) > kNormalizeEpsilon) {
      x /= length;
      y /= length;
      z /= length;
    }
    return *this;
  }
  // The result is perpendicular to both inputs, and swapping them flips its sign: (1, 0, 0) with
  // (0, 1, 0) gives (0, 0, 1). Parallel vectors give zero.
  CVector3 Cross(const CVector3& b) const {
    return CVector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
  }
  CVector3 Middle(const CVector3& b) const {
    return CVector3((x + b.x) * 0.5f, (y + b.y) * 0.5f, (z + b.z) * 0.5f);
  }
  CVector3 Lerp(const CVector3& b, float t) const {
    return CVector3(x + (b.x - x) * t, y + (b.y - y) * t, z + (b.z - z) * t);
  }
  CVector3 Min(const CVector3& b) const {
    return CVector3(std::fmin(x, b.x), std::fmin(y, b.y), std::fmin(z, b.z));
  }
  CVector3 Max(const CVector3& b) const {
    return CVector3(std::fmax(x, b.x), std::fmax(y, b.y), std::fmax(z, b.z));
  }
};

class CVector4 {
public:
  float x, y, z, w;

  CVector4() : x(0), y(0), z(0), w(0) {}
  CVector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

  float GetLength() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  float GetDistanceSquared(const CVector4& b) const {
    return (b.x - x) * (b.x - x) + (b.y - y) * (b.y - y) + (b.z - z) * (b.z - z) + (b.w - w) * (b.w - w);
  }
  float GetDistance(const CVector4& b) const { return std::sqrt(GetDistanceSquared(b)); }
  CVector4& Normalize() {
    float length = GetLength();
    // w counts in the length like the other components.
    if (static_cast<double>(length) > kNormalizeEpsilon) {
      x /= length;
      y /= length;
      z /= length;
      w /= length;
    }
    return *this;
  }
  CVector4 Middle(const CVector4& b) const {
    return CVector4((x + b.x) * 0.5f, (y + b.y) * 0.5f, (z + b.z) * 0.5f, (w + b.w) * 0.5f);
  }
  CVector4 Lerp(const CVector4& b, float t) const {
    return CVector4(x + (b.x - x) * t, y + (b.y - y) * t, z + (b.z - z) * t, w + (b.w - w) * t);
  }
  CVector4 Min(const CVector4& b) const {
    return CVector4(std::fmin(x, b.x), std::fmin(y, b.y), std::fmin(z, b.z), std::fmin(w, b.w));
  }
  CVector4 Max(const CVector4& b) const {
    return CVector4(std::fmax(x, b.x), std::fmax(y, b.y), std::fmax(z, b.z), std::fmax(w, b.w));
  }

  bool operator==(const CVector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  bool operator!=(const CVector4& b) const { return !(*this == b); }
};

} // namespace Geometry
} // namespace Engine
