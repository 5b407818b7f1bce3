/*
 * Implements the 2x2 matrix on top of the MatrixMath helpers, which take the array either whole or
 * as a pointer plus a row stride. Setters overwrite the matrix, modifiers multiply into it, and
 * both return *this for chaining. Since vectors stand on the right, a factor multiplied on the
 * right acts on the vector first.
 */
#include "Engine/Geometry/Matrix22.h"

#include "Engine/Assert.h"
#include "Engine/Geometry/Matrix23.h"
#include "Engine/Geometry/MatrixMath.h"

namespace Engine {
namespace Geometry {

CMatrix22::CMatrix22(float m00, float m01, float m10, float m11) {
  m[0][0] = m00;
  m[0][1] = m01;
  m[1][0] = m10;
  m[1][1] = m11;
}

// Keeps the square part and drops the translation column.
CMatrix22::CMatrix22(const CMatrix23& other)
    : CMatrix22(other.m[0][0], other.m[0][1], other.m[1][0], other.m[1][1]) {}

CMatrix22& CMatrix22::Zero() {
  MatrixMath::Zero(m);
  return *this;
}

CMatrix22& CMatrix22::Identity() {
  MatrixMath::Diagonal(m, {1, 1});
  return *this;
}

CMatrix22& CMatrix22::Scaling(float sx, float sy) {
  MatrixMath::Diagonal(m, {sx, sy});
  return *this;
}

CMatrix22& CMatrix22::Scale(const CVector2& v) {
  // Scaling rows is a multiplication by a diagonal matrix on the left, so the scale acts after the
  // existing transform; ScaleCols acts before it.
  MatrixMath::ScaleRows(m, {v.x, v.y});
  return *this;
}

CMatrix22& CMatrix22::ScaleCols(const CVector2& v) {
  MatrixMath::ScaleCols(m, {v.x, v.y});
  return *this;
}

CMatrix22& CMatrix22::Rotation(float angle) {
  // The angle is in radians. A quarter turn gives rows (0, -1) and (1, 0), which take (1, 0) to
  // (0, 1).
  float c = std::cos(angle), s = std::sin(angle);
  *this = CMatrix22(c, -s, s, c);
  return *this;
}

CMatrix22& CMatrix22::Rotate(float angle) {
  CMatrix22 r;
  r.Rotation(angle);
  *this = *this * r;
  return *this;
}

CMatrix22& CMatrix22::Transpose() {
  MatrixMath::TransposeSquare(m);
  return *this;
}

CMatrix22 CMatrix22::Inverse() const {
  CMatrix22 result;
  // With a determinant below 0.00001 in magnitude nothing is inverted and the result is a copy of
  // this matrix.
  if (!MatrixMath::InvertSquare(2, &m[0][0], 2, &result.m[0][0], 2))
    return *this;
  return result;
}

CVector2 CMatrix22::GetRow(int i) const {
  ENGINE_ASSERT(i >= 0 && i < 2);
  return CVector2(m[i][0], m[i][1]);
}

CVector2 CMatrix22::GetCol(int j) const {
  ENGINE_ASSERT(j >= 0 && j < 2);
  return CVector2(m[0][j], m[1][j]);
}

CVector2 CMatrix22::operator*(const CVector2& v) const {
  return CVector2(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
}

CMatrix22 CMatrix22::operator*(const CMatrix22& b) const {
  CMatrix22 result;
  MatrixMath::MulSquare(2, &m[0][0], 2, &b.m[0][0], 2, &result.m[0][0], 2);
  return result;
}

} // namespace Geometry
} // namespace Engine
