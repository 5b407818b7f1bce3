/*
 * Implements the 3x3 matrix through the MatrixMath helpers. The public per-axis rotations end in
 * three private methods that build a rotation for axis 0, 1 or 2 and then store it, multiply it on
 * the right, or multiply it on the left. The side decides the order: a right factor acts on the
 * vector first, a left factor last.
 */
#include "Engine/Geometry/Matrix33.h"

#include "Engine/Assert.h"
#include "Engine/Geometry/Matrix34.h"
#include "Engine/Geometry/MatrixMath.h"

namespace Engine {
namespace Geometry {

CMatrix33::CMatrix33(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                     float m22) {
  const float values[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
  // The list is row by row: index 5 goes to row 5 / 3 = 1, column 5 % 3 = 2.
  for (int i = 0; i < 9; ++i)
    m[i / 3][i % 3] = values[i];
}

// Copies the first three columns; the translation is lost.
CMatrix33::CMatrix33(const CMatrix34& o) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m[i][j] = o.m[i][j];
}

CMatrix33& CMatrix33::Zero() {
  MatrixMath::Zero(m);
  return *this;
}

CMatrix33& CMatrix33::Identity() {
  MatrixMath::Diagonal(m, {1, 1, 1});
  return *this;
}

CMatrix33& CMatrix33::Scaling(float sx, float sy, float sz) {
  MatrixMath::Diagonal(m, {sx, sy, sz});
  return *this;
}

CMatrix33& CMatrix33::Scale(const CVector3& v) {
  // Each row is one output component, so this scales the result of the transform, whereas
  // ScaleCols scales its input.
  MatrixMath::ScaleRows(m, {v.x, v.y, v.z});
  return *this;
}

CMatrix33& CMatrix33::ScaleCols(const CVector3& v) {
  MatrixMath::ScaleCols(m, {v.x, v.y, v.z});
  return *this;
}

CMatrix33& CMatrix33::SetRotation(int axis, float angle) {
  MatrixMath::Rotation3(axis, angle, &m[0][0]);
  return *this;
}

CMatrix33& CMatrix33::PostRotate(int axis, float angle) {
  float r[9];
  MatrixMath::Rotation3(axis, angle, r);
  // The matrix is both operand and target, which MulSquare allows because it fills a temporary
  // before writing.
  MatrixMath::MulSquare(3, &m[0][0], 3, r, 3, &m[0][0], 3);
  return *this;
}

CMatrix33& CMatrix33::PreRotate(int axis, float angle) {
  float r[9];
  MatrixMath::Rotation3(axis, angle, r);
  // Same rotation with the operands swapped. After RotationX(a), PreRotateZ(b) gives Rz * Rx,
  // turning about x first, while RotateZ(b) gives Rx * Rz, turning about z first.
  MatrixMath::MulSquare(3, r, 3, &m[0][0], 3, &m[0][0], 3);
  return *this;
}

CMatrix33& CMatrix33::Transpose() {
  MatrixMath::TransposeSquare(m);
  return *this;
}

CMatrix33 CMatrix33::Inverse() const {
  CMatrix33 result;
  // Below a determinant of 0.00001 in magnitude the matrix is returned unchanged. The limit is
  // absolute, so a uniform scale of 0.02, with determinant 0.000008, already falls under it.
  if (!MatrixMath::InvertSquare(3, &m[0][0], 3, &result.m[0][0], 3))
    return *this;
  return result;
}

CVector3 CMatrix33::GetRow(int i) const {
  ENGINE_ASSERT(i >= 0 && i < 3);
  return CVector3(m[i][0], m[i][1], m[i][2]);
}

CVector3 CMatrix33::GetCol(int j) const {
  ENGINE_ASSERT(j >= 0 && j < 3);
  return CVector3(m[0][j], m[1][j], m[2][j]);
}

CVector3 CMatrix33::operator*(const CVector3& v) const {
  return CVector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                  m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

CMatrix33 CMatrix33::operator*(const CMatrix33& b) const {
  CMatrix33 result;
  MatrixMath::MulSquare(3, &m[0][0], 3, &b.m[0][0], 3, &result.m[0][0], 3);
  return result;
}

} // namespace Geometry
} // namespace Engine
