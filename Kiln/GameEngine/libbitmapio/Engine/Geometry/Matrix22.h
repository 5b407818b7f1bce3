/*
 * Declares the 2x2 linear map; setters and modifiers work in place and chain, while Inverse and
 * the products return new values.
 */
#pragma once
#include "Engine/Geometry/Vector.h"

namespace Engine {
namespace Geometry {

class CMatrix23;

// 2x2 matrix, row by row, acting on column vectors.
class CMatrix22 {
public:
  float m[2][2];

  // Starts as all zeros, not as identity. Call Identity, Scaling or Rotation before Scale or
  // Rotate, which multiply what is already there and would leave zeros.
  CMatrix22() { Zero(); }
  CMatrix22(float m00, float m01, float m10, float m11);
  explicit CMatrix22(const CMatrix23& other);

  CMatrix22& Zero();
  CMatrix22& Identity();
  CMatrix22& Scaling(const CVector2& v) { return Scaling(v.x, v.y); }
  CMatrix22& Scaling(float sx, float sy);
  CMatrix22& Scale(const CVector2& v);
  CMatrix22& ScaleCols(const CVector2& v);
  CMatrix22& Rotation(float angle);
  CMatrix22& Rotate(float angle);
  CMatrix22& Transpose();
  CMatrix22 Inverse() const;

  CVector2 GetRow(int i) const;
  CVector2 GetCol(int j) const;

  CVector2 operator*(const CVector2& v) const;
  CMatrix22 operator*(const CMatrix22& b) const;
};

} // namespace Geometry
} // namespace Engine
