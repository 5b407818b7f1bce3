#pragma once

namespace Engine {
namespace Geometry {

// One-dimensional gradient noise over fixed tables, with its exact integral.
class Noise {
public:
  static const int kSize = 512;

  static void Init();
  static float Noise11(float x);
  // Integral of Noise11 between a and b, always taken from the smaller to the larger.
  static float Noise11Int(float a, float b);

  static float NoiseIntFuncStart(float g0, float g1, float t);
  static float NoiseIntFuncEnd(float g0, float g1, float t);
  static float NoiseIntFunc(float g0, float g1, float t0, float t1);

  // Gradient of the cell that begins at the integer k (any k).
  static float CellGradient(long k);

  static int m_P[kSize * 2 + 2];
  static float m_G[kSize * 2 + 2];
  static bool m_bInitialized;
};

} // namespace Geometry
} // namespace Engine
