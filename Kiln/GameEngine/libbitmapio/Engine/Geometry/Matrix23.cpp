/*
 * Implements the 2-D affine map as a 2x2 square part plus a translation column, with an implied
 * last row of 0, 0, 1. The MatrixMath square helpers run with a stride of 3 and touch only the
 * first two columns, so each method here deals with the translation itself where it has to change.
 */
#include "Engine/Geometry/Matrix23.h"

#include "Engine/Assert.h"
#include "Engine/Geometry/Matrix22.h"
#include "Engine/Geometry/MatrixMath.h"

namespace Engine {
namespace Geometry {

CMatrix23::CMatrix23(float m00, float m01, float m02, float m10, float m11, float m12) {
  m[0][0] = m00;
  m[0][1] = m01;
  m[0][2] = m02;
  m[1][0] = m10;
  m[1][1] = m11;
  m[1][2] = m12;
}

CMatrix23::CMatrix23(const CMatrix22& o) : CMatrix23(o.m[0][0], o.m[0][1], 0, o.m[1][0], o.m[1][1], 0) {}

CMatrix23& CMatrix23::Zero() {
  MatrixMath::Zero(m);
  return *this;
}

CMatrix23& CMatrix23::Identity() {
  MatrixMath::Diagonal(m, {1, 1});
  return *this;
}

CMatrix23& CMatrix23::Scaling(float sx, float sy) {
  MatrixMath::Diagonal(m, {sx, sy});
  return *this;
}

CMatrix23& CMatrix23::Scale(const CVector2& v) {
  MatrixMath::ScaleRows(m, {v.x, v.y});
  return *this;
}

// The third factor scales the translation column, so pass z = 1 to leave the translation as it is.
CMatrix23& CMatrix23::ScaleCols(const CVector3& v) {
  MatrixMath::ScaleCols(m, {v.x, v.y, v.z});
  return *this;
}

CMatrix23& CMatrix23::Rotation(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *this = CMatrix23(c, -s, 0, s, c, 0);
  return *this;
}

CMatrix23& CMatrix23::Rotate(float angle) {
  CMatrix22 r;
  r.Rotation(angle);
  // The rotation goes on the right and so acts before the translation, which stays unchanged.
  // Writing back into m works because MulSquare collects the product in a temporary first.
  MatrixMath::MulSquare(2, &m[0][0], 3, &r.m[0][0], 2, &m[0][0], 3);
  return *this;
}

CMatrix23& CMatrix23::Translate(const CVector2& v) {
  // Adding to the column shifts the output, after the square part has acted.
  m[0][2] += v.x;
  m[1][2] += v.y;
  return *this;
}

CMatrix23& CMatrix23::PreTranslate(const CVector2& v) {
  // Shifts the input by -v: the new map sends p to where the old one sent p - v. With a scale of 2
  // and v.x = 3, the x translation drops by 6.
  m[0][2] -= m[0][0] * v.x + m[0][1] * v.y;
  m[1][2] -= m[1][0] * v.x + m[1][1] * v.y;
  return *this;
}

CMatrix23& CMatrix23::Transpose() {
  // Swaps only m[0][1] and m[1][0]; the translation is kept, so for a rotation with an offset this
  // is not the inverse.
  MatrixMath::TransposeSquare(m);
  return *this;
}

CMatrix23& CMatrix23::Ortho(float x0, float y0, float x1, float y1, float w, float h) {
  Zero();
  // Maps x0..x1 to 0..w and y0..y1 to 0..h; the two ends of each range must differ. With x0 = 10,
  // x1 = 30 and w = 100 the scale is 5 and the offset -50, so x = 20 lands at 50.
  m[0][0] = w / (x1 - x0);
  m[1][1] = h / (y1 - y0);
  m[0][2] = -x0 * m[0][0];
  m[1][2] = -y0 * m[1][1];
  return *this;
}

CMatrix23 CMatrix23::Inverse() const {
  CMatrix23 result;
  // A near-zero determinant of the square part makes the result a copy of this map, translation
  // included.
  if (!MatrixMath::InvertSquare(2, &m[0][0], 3, &result.m[0][0], 3))
    return *this;
  float tx = m[0][2], ty = m[1][2];
  // From y = Lx + t follows x = L'y - L't, L' being the inverse of L, so the inverted square part
  // must be ready before this. A scale of 2 with offset 6 inverts to scale 0.5 and offset -3.
  result.m[0][2] = -(result.m[0][0] * tx + result.m[0][1] * ty);
  result.m[1][2] = -(result.m[1][0] * tx + result.m[1][1] * ty);
  return result;
}

CVector3 CMatrix23::GetRow(int i) const {
  ENGINE_ASSERT(i >= 0 && i < 2);
  return CVector3(m[i][0], m[i][1], m[i][2]);
}

CVector2 CMatrix23::GetCol(int j) const {
  ENGINE_ASSERT(j >= 0 && j < 3);
  return CVector2(m[0][j], m[1][j]);
}

CVector2 CMatrix23::operator*(const CVector2& v) const {
  return CVector2(m[0][0] * v.x + m[0][1] * v.y + m[0][2], m[1][0] * v.x + m[1][1] * v.y + m[1][2]);
}

CMatrix23 CMatrix23::operator*(const CMatrix23& b) const {
  CMatrix23 result;
  MatrixMath::MulSquare(2, &m[0][0], 3, &b.m[0][0], 3, &result.m[0][0], 3);
  // MulSquare left this column at zero. The translation of b passes through this square part, then
  // this translation is added.
  result.m[0][2] = m[0][0] * b.m[0][2] + m[0][1] * b.m[1][2] + m[0][2];
  result.m[1][2] = m[1][0] * b.m[0][2] + m[1][1] * b.m[1][2] + m[1][2];
  return result;
}

} // namespace Geometry
} // namespace Engine
