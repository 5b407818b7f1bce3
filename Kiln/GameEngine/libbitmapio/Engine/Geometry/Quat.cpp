/*
 * Converts between unit quaternions, axis-angle rotations and matrices; both matrix forms come
 * from one formula, since transposing a rotation inverts it.
 */
#include "Engine/Geometry/Quat.h"

#include <cmath>

namespace Engine {
namespace Geometry {

CAXYZ::CAXYZ(const CQuat& q) {
  float half = std::acos(q.w);
  float s = std::sin(half);
  // For a unit quaternion s is the length of (x, y, z); near zero the axis is undefined, so the
  // division is skipped.
  if (std::fabs(s) > 0.0001f) {
    angle = 2 * half;
    x = q.x / s;
    y = q.y / s;
    z = q.z / s;
  } else {
    angle = x = y = z = 0;
  }
}

CQuat::CQuat(const CAXYZ& r) {
  float s = std::sin(r.angle / 2);
  w = std::cos(r.angle / 2);
  x = s * r.x;
  y = s * r.y;
  z = s * r.z;
}

CMatrix34 CQuat::ToInvMatrix() const {
  return CMatrix34(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, 0,
                   2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, 0,
                   2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0);
}

CMatrix34 CQuat::ToMatrix() const {
  CMatrix34 result = ToInvMatrix();
  result.Transpose();
  return result;
}

} // namespace Geometry
} // namespace Engine
