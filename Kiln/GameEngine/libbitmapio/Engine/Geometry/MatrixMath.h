#pragma once
#include <cmath>
#include <utility>

// Helpers shared by the matrix classes (internal).
namespace Engine {
namespace Geometry {
namespace MatrixMath {

const double kSingularEpsilon = 0.00001;

// out (n x n) = a (n x n) * b (n x n); rows of each are `stride` floats apart.
inline void MulSquare(int n, const float* a, int sa, const float* b, int sb, float* out, int so) {
  float tmp[9];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float sum = 0;
      for (int k = 0; k < n; ++k)
        sum += a[i * sa + k] * b[k * sb + j];
      tmp[i * n + j] = sum;
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      out[i * so + j] = tmp[i * n + j];
}

// Inverts an n x n square part (n is 2 or 3); false when it is singular.
inline bool InvertSquare(int n, const float* a, int sa, float* out, int so) {
  if (n == 2) {
    float det = a[0] * a[sa + 1] - a[1] * a[sa];
    if (std::fabs(static_cast<double>(det)) < kSingularEpsilon)
      return false;
    float m00 = a[sa + 1] / det, m01 = -a[1] / det, m10 = -a[sa] / det, m11 = a[0] / det;
    out[0] = m00;
    out[1] = m01;
    out[so] = m10;
    out[so + 1] = m11;
    return true;
  }
  const float* r0 = a;
  const float* r1 = a + sa;
  const float* r2 = a + 2 * sa;
  float c00 = r1[1] * r2[2] - r1[2] * r2[1];
  float c01 = r1[2] * r2[0] - r1[0] * r2[2];
  float c02 = r1[0] * r2[1] - r1[1] * r2[0];
  float det = r0[0] * c00 + r0[1] * c01 + r0[2] * c02;
  if (std::fabs(static_cast<double>(det)) < kSingularEpsilon)
    return false;
  float inv[9] = {c00 / det, (r0[2] * r2[1] - r0[1] * r2[2]) / det, (r0[1] * r1[2] - r0[2] * r1[1]) / det,
                  c01 / det, (r0[0] * r2[2] - r0[2] * r2[0]) / det, (r0[2] * r1[0] - r0[0] * r1[2]) / det,
                  c02 / det, (r0[1] * r2[0] - r0[0] * r2[1]) / det, (r0[0] * r1[1] - r0[1] * r1[0]) / det};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i * so + j] = inv[i * 3 + j];
  return true;
}

// Element-wise helpers on a matrix of R rows of C floats; its square part is R x R.
template <int R, int C> void Zero(float (&m)[R][C]) {
  for (auto& row : m)
    for (float& e : row)
      e = 0;
}

// Zeroes m and puts d on the diagonal of the square part.
template <int R, int C> void Diagonal(float (&m)[R][C], const float (&d)[R]) {
  Zero(m);
  for (int i = 0; i < R; ++i)
    m[i][i] = d[i];
}

template <int R, int C> void ScaleRows(float (&m)[R][C], const float (&f)[R]) {
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j)
      m[i][j] *= f[i];
}

template <int R, int C> void ScaleCols(float (&m)[R][C], const float (&f)[C]) {
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j)
      m[i][j] *= f[j];
}

// Transposes the square part; a translation column stays.
template <int R, int C> void TransposeSquare(float (&m)[R][C]) {
  for (int i = 0; i < R; ++i)
    for (int j = i + 1; j < R; ++j)
      std::swap(m[i][j], m[j][i]);
}

// The 3x3 rotation about axis 0 (x), 1 (y) or 2 (z).
inline void Rotation3(int axis, float angle, float* r) {
  float c = std::cos(angle), s = std::sin(angle);
  const float x[9] = {1, 0, 0, 0, c, -s, 0, s, c};
  const float y[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  const float z[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  const float* src = axis == 0 ? x : axis == 1 ? y : z;
  for (int i = 0; i < 9; ++i)
    r[i] = src[i];
}

} // namespace MatrixMath
} // namespace Geometry
} // namespace Engine
