/*
 * Declares the 2-D affine map, whose product a * b applies b first and then a. Rotation and
 * Scaling replace the whole map, clearing the translation, whereas Rotate, Scale and the translate
 * calls build on the current one.
 */
#pragma once
#include "Engine/Geometry/Vector.h"

namespace Engine {
namespace Geometry {

class CMatrix22;

// 2-D affine map: 2 rows of 3, the third column is the translation.
class CMatrix23 {
public:
  float m[2][3];

  CMatrix23() { Zero(); }
  CMatrix23(float m00, float m01, float m02, float m10, float m11, float m12);
  explicit CMatrix23(const CMatrix22& other);

  CMatrix23& Zero();
  CMatrix23& Identity();
  CMatrix23& Scaling(const CVector2& v) { return Scaling(v.x, v.y); }
  CMatrix23& Scaling(float sx, float sy);
  CMatrix23& Scale(const CVector2& v);
  CMatrix23& ScaleCols(const CVector3& v);
  CMatrix23& Rotation(float angle);
  CMatrix23& Rotate(float angle);
  // Moves the result by +v, while PreTranslate moves the input point by -v; the two differ in sign
  // as well as in order.
  CMatrix23& Translate(const CVector2& v);
  CMatrix23& PreTranslate(const CVector2& v);
  CMatrix23& Transpose();
  CMatrix23& Ortho(float x0, float y0, float x1, float y1, float w, float h);
  CMatrix23 Inverse() const;

  CVector3 GetRow(int i) const;
  CVector2 GetCol(int j) const;

  CVector2 operator*(const CVector2& v) const;
  CMatrix23 operator*(const CMatrix23& b) const;
};

} // namespace Geometry
} // namespace Engine
