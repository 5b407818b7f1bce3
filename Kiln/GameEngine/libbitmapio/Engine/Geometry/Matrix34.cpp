/*
 * Implements the 3-D affine map as a 3x3 square part plus a translation column, with an implied
 * last row of 0, 0, 0, 1. The MatrixMath square helpers run with a stride of 4 and skip the fourth
 * column, so methods that must change the translation do so in a separate step. Right-hand factors
 * act on the point first, left-hand ones last.
 */
#include "Engine/Geometry/Matrix34.h"

#include "Engine/Assert.h"
#include "Engine/Geometry/Matrix23.h"
#include "Engine/Geometry/Matrix33.h"
#include "Engine/Geometry/MatrixMath.h"

namespace Engine {
namespace Geometry {

CMatrix34::CMatrix34(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23) {
  const float values[12] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23};
  // Four values per row: index 7 goes to row 1, column 3, the y translation.
  for (int i = 0; i < 12; ++i)
    m[i / 4][i % 4] = values[i];
}

CMatrix34::CMatrix34(const CMatrix33& o) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      m[i][j] = o.m[i][j];
    m[i][3] = 0;
  }
}

// Lifts a 2-D map into 3-D: its translation moves from column 2 to column 3, and the third row 0,
// 0, 1, 0 passes z through unchanged.
CMatrix34::CMatrix34(const CMatrix23& o)
    : CMatrix34(o.m[0][0], o.m[0][1], 0, o.m[0][2], o.m[1][0], o.m[1][1], 0, o.m[1][2], 0, 0, 1, 0) {}

CMatrix34& CMatrix34::Zero() {
  MatrixMath::Zero(m);
  return *this;
}

CMatrix34& CMatrix34::Identity() {
  // Clears all 12 values first, so an earlier translation is gone.
  MatrixMath::Diagonal(m, {1, 1, 1});
  return *this;
}

CMatrix34& CMatrix34::Scaling(float sx, float sy, float sz) {
  MatrixMath::Diagonal(m, {sx, sy, sz});
  return *this;
}

CMatrix34& CMatrix34::Scale(const CVector3& v) {
  // Rows include their translation element, so the offset is scaled too: x offset 5 with v.x = 2
  // becomes 10.
  MatrixMath::ScaleRows(m, {v.x, v.y, v.z});
  return *this;
}

CMatrix34& CMatrix34::ScaleCols(float a, float b, float c, float d) {
  // The factor d applies to the translation column alone; 1 keeps it.
  MatrixMath::ScaleCols(m, {a, b, c, d});
  return *this;
}

CMatrix34& CMatrix34::SetRotation(int axis, float angle) {
  float r[9];
  MatrixMath::Rotation3(axis, angle, r);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      m[i][j] = r[i * 3 + j];
    // The rotation replaces the whole map, so an old translation must not survive.
    m[i][3] = 0;
  }
  return *this;
}

CMatrix34& CMatrix34::PostRotate(int axis, float angle) {
  float r[9];
  MatrixMath::Rotation3(axis, angle, r);
  // The fourth column is left alone: the new rotation acts before the translation and so can't
  // move it.
  MatrixMath::MulSquare(3, &m[0][0], 4, r, 3, &m[0][0], 4);
  return *this;
}

CMatrix34& CMatrix34::PreRotate(int axis, float angle) {
  float r[9];
  MatrixMath::Rotation3(axis, angle, r);
  // The loop below overwrites the column one element at a time while each new element needs all
  // three old ones, hence the copy.
  float t[3] = {m[0][3], m[1][3], m[2][3]};
  MatrixMath::MulSquare(3, r, 3, &m[0][0], 4, &m[0][0], 4);
  // A left-hand rotation turns the translation as well. A quarter turn about z takes an offset of
  // (1, 0, 0) to (0, 1, 0).
  for (int i = 0; i < 3; ++i)
    m[i][3] = r[i * 3] * t[0] + r[i * 3 + 1] * t[1] + r[i * 3 + 2] * t[2];
  return *this;
}

CMatrix34& CMatrix34::Translate(float x, float y, float z) {
  m[0][3] += x;
  m[1][3] += y;
  m[2][3] += z;
  return *this;
}

CMatrix34& CMatrix34::PreTranslate(const CVector3& v) {
  for (auto& row : m)
    row[3] -= row[0] * v.x + row[1] * v.y + row[2] * v.z;
  return *this;
}

CMatrix34& CMatrix34::Transpose() {
  // Only the 3x3 part is transposed. For a pure rotation that inverts the part, but the
  // translation still holds its old value.
  MatrixMath::TransposeSquare(m);
  return *this;
}

CMatrix34 CMatrix34::Inverse() const {
  CMatrix34 result;
  // If the square part counts as singular, the result is a copy of the whole map.
  if (!MatrixMath::InvertSquare(3, &m[0][0], 4, &result.m[0][0], 4))
    return *this;
  float t[3] = {m[0][3], m[1][3], m[2][3]};
  // The inverse offset is the old one sent through the inverted square part and negated: scale 2
  // with offset 6 gives scale 0.5 and offset -3.
  for (auto& row : result.m)
    row[3] = -(row[0] * t[0] + row[1] * t[1] + row[2] * t[2]);
  return result;
}

CVector4 CMatrix34::GetRow(int i) const {
  ENGINE_ASSERT(i >= 0 && i < 3);
  return CVector4(m[i][0], m[i][1], m[i][2], m[i][3]);
}

CVector3 CMatrix34::GetCol(int j) const {
  // Four columns are valid here, against three rows; column 3 is the translation.
  ENGINE_ASSERT(j >= 0 && j < 4);
  return CVector3(m[0][j], m[1][j], m[2][j]);
}

void CMatrix34::SetRow(int i, const CVector4& v) {
  ENGINE_ASSERT(i >= 0 && i < 3);
  m[i][0] = v.x;
  m[i][1] = v.y;
  m[i][2] = v.z;
  m[i][3] = v.w;
}

void CMatrix34::SetCol(int j, const CVector3& v) {
  ENGINE_ASSERT(j >= 0 && j < 4);
  m[0][j] = v.x;
  m[1][j] = v.y;
  m[2][j] = v.z;
}

CVector3 CMatrix34::operator*(const CVector3& v) const {
  return CVector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3],
                  m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3],
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]);
}

CMatrix34 CMatrix34::operator*(const CMatrix34& b) const {
  CMatrix34 result;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 3; ++k)
        sum += m[i][k] * b.m[k][j];
      // The implied last row of b adds this translation to column 3 only. With scale 2 and offset
      // 5 here and offset 3 in b, the new offset is 2 * 3 + 5 = 11.
      result.m[i][j] = j == 3 ? sum + m[i][3] : sum;
    }
  return result;
}

} // namespace Geometry
} // namespace Engine
