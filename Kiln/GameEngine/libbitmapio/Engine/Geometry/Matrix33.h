/*
 * Declares the 3x3 linear map. For each axis there are three kinds of rotation call, which forward
 * an axis number to a private worker: one replaces the matrix, one multiplies on the right and one
 * on the left.
 */
#pragma once
#include "Engine/Geometry/Vector.h"

namespace Engine {
namespace Geometry {

class CMatrix34;

// 3x3 matrix, row by row, acting on column vectors.
class CMatrix33 {
public:
  // The archive operators store this array straight from memory, so its order and size are part of
  // the stored data.
  float m[3][3];

  CMatrix33() { Zero(); }
  CMatrix33(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
            float m22);
  explicit CMatrix33(const CMatrix34& other);

  CMatrix33& Zero();
  CMatrix33& Identity();
  CMatrix33& Scaling(const CVector3& v) { return Scaling(v.x, v.y, v.z); }
  CMatrix33& Scaling(float sx, float sy, float sz);
  CMatrix33& Scale(const CVector3& v);
  CMatrix33& ScaleCols(const CVector3& v);
  // Discards the current contents, so it can start a chain on a fresh, all-zero matrix.
  CMatrix33& RotationX(float angle) { return SetRotation(0, angle); }
  CMatrix33& RotationY(float angle) { return SetRotation(1, angle); }
  CMatrix33& RotationZ(float angle) { return SetRotation(2, angle); }
  // Needs a matrix that is already set; the new rotation acts before the current transform.
  CMatrix33& RotateX(float angle) { return PostRotate(0, angle); }
  CMatrix33& RotateY(float angle) { return PostRotate(1, angle); }
  CMatrix33& RotateZ(float angle) { return PostRotate(2, angle); }
  // Also needs a matrix that is already set, but the new rotation acts after the current
  // transform.
  CMatrix33& PreRotateX(float angle) { return PreRotate(0, angle); }
  CMatrix33& PreRotateY(float angle) { return PreRotate(1, angle); }
  CMatrix33& PreRotateZ(float angle) { return PreRotate(2, angle); }
  CMatrix33& Transpose();
  CMatrix33 Inverse() const;

  CVector3 GetRow(int i) const;
  CVector3 GetCol(int j) const;

  CVector3 operator*(const CVector3& v) const;
  CMatrix33 operator*(const CMatrix33& b) const;

private:
  CMatrix33& SetRotation(int axis, float angle);
  CMatrix33& PostRotate(int axis, float angle);
  CMatrix33& PreRotate(int axis, float angle);
};

} // namespace Geometry
} // namespace Engine
