/*
 * Declares the 3-D affine map, whose product a * b applies b first and then a. Calls that set the
 * map wipe the translation, while modifiers combine with the current one and return *this, so the
 * order of a chain matters.
 */
#pragma once
#include "Engine/Geometry/Vector.h"

namespace Engine {
namespace Geometry {

class CMatrix23;
class CMatrix33;

// 3-D affine map: 3 rows of 4, the fourth column is the translation.
class CMatrix34 {
public:
  float m[3][4];

  // All zeros, which sends each point to the origin; set Identity or another starting map before
  // using modifiers.
  CMatrix34() { Zero(); }
  CMatrix34(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
            float m21, float m22, float m23);
  explicit CMatrix34(const CMatrix33& other);
  explicit CMatrix34(const CMatrix23& other);

  CMatrix34& Zero();
  CMatrix34& Identity();
  CMatrix34& Scaling(const CVector3& v) { return Scaling(v.x, v.y, v.z); }
  CMatrix34& Scaling(float sx, float sy, float sz);
  CMatrix34& Scale(const CVector3& v);
  CMatrix34& ScaleCols(const CVector4& v) { return ScaleCols(v.x, v.y, v.z, v.w); }
  CMatrix34& ScaleCols(float a, float b, float c, float d);
  // Overwrites the map, translation included, so call Translate after it and not before.
  CMatrix34& RotationX(float angle) { return SetRotation(0, angle); }
  CMatrix34& RotationY(float angle) { return SetRotation(1, angle); }
  CMatrix34& RotationZ(float angle) { return SetRotation(2, angle); }
  // Rotates the input of the current map; the translation stays put.
  CMatrix34& RotateX(float angle) { return PostRotate(0, angle); }
  CMatrix34& RotateY(float angle) { return PostRotate(1, angle); }
  CMatrix34& RotateZ(float angle) { return PostRotate(2, angle); }
  // Rotates the output of the current map, so the translation turns with it.
  CMatrix34& PreRotateX(float angle) { return PreRotate(0, angle); }
  CMatrix34& PreRotateY(float angle) { return PreRotate(1, angle); }
  CMatrix34& PreRotateZ(float angle) { return PreRotate(2, angle); }
  CMatrix34& Translate(const CVector3& v) { return Translate(v.x, v.y, v.z); }
  CMatrix34& Translate(float x, float y, float z);
  CMatrix34& PreTranslate(const CVector3& v);
  CMatrix34& Transpose();
  CMatrix34 Inverse() const;

  CVector4 GetRow(int i) const;
  CVector3 GetCol(int j) const;
  void SetRow(int i, const CVector4& v);
  void SetCol(int j, const CVector3& v);

  // Treats v as a point and adds the translation. For a direction, which must not be moved, use
  // the square part through CMatrix33.
  CVector3 operator*(const CVector3& v) const;
  CMatrix34 operator*(const CMatrix34& b) const;

private:
  CMatrix34& SetRotation(int axis, float angle);
  CMatrix34& PostRotate(int axis, float angle);
  CMatrix34& PreRotate(int axis, float angle);
};

} // namespace Geometry
} // namespace Engine
