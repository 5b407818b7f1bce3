#pragma once
#include "Engine/Geometry/Matrix34.h"

namespace Engine {
namespace Geometry {

class CQuat;

// A rotation as an angle (radians) about an axis.
class CAXYZ {
public:
  float angle, x, y, z;

  CAXYZ() : angle(0), x(0), y(0), z(0) {}
  CAXYZ(float a, float ax, float ay, float az) : angle(a), x(ax), y(ay), z(az) {}
  explicit CAXYZ(const CQuat& q);
};

class CQuat {
public:
  float w, x, y, z;

  CQuat() : w(0), x(0), y(0), z(0) {}
  CQuat(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}
  // The axis is used as given, without normalising.
  explicit CQuat(const CAXYZ& r);

  CMatrix34 ToInvMatrix() const;
  CMatrix34 ToMatrix() const;
};

} // namespace Geometry
} // namespace Engine
