/*
 * Fixes the conventions of the geometry types by numbers worked out by hand: the sense of
 * rotation, the order in which chained transforms apply, and what happens to degenerate input.
 * Matrices act on column vectors, with the translation in the last column. ExpectMatrix compares
 * whole matrices, and Sample34 supplies a general one for the inverse and conversion tests. Exact
 * comparisons are used where a value must come through untouched, tolerances where it is computed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Geometry/Matrix22.h"
#include "Engine/Geometry/Matrix23.h"
#include "Engine/Geometry/Matrix33.h"
#include "Engine/Geometry/Matrix34.h"
#include "Engine/Geometry/Quat.h"
#include "Engine/Geometry/Rect.h"
#include "Engine/Geometry/Vector.h"

using namespace Engine::Geometry;

namespace {

const float kPi = 3.14159265358979f;

// The dimensions are deduced from both arrays, so matrices of different shape do not compile. A
// tolerance of 0 asks for equal elements.
template <int R, int C>
void ExpectMatrix(const float (&expected)[R][C], const float (&actual)[R][C], float tolerance = 1e-5f) {
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j)
      EXPECT_NEAR(expected[i][j], actual[i][j], tolerance) << "element " << i << "," << j;
}

// Mixes rotation, uneven scale and translation, so an inverse that merely transposed the rotation
// part would fail.
CMatrix34 Sample34() {
  CMatrix34 m;
  m.RotationX(0.3f).PreRotateY(-0.8f).PreRotateZ(1.1f).Scale(CVector3(2, 0.5f, 1.5f)).Translate(3, -4, 5);
  return m;
}

} // namespace

TEST(EngineGeometry, QuaternionRotatesAboutItsAxis) {
  CQuat q(CAXYZ(kPi / 2, 0, 0, 1));
  // The first column is where the x axis goes: ToInvMatrix turns x into y, as RotationZ does, and
  // ToMatrix is its transpose.
  const float inv[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  ExpectMatrix(inv, q.ToInvMatrix().m);
  const float fwd[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
  ExpectMatrix(fwd, q.ToMatrix().m);

  CAXYZ back(CQuat(CAXYZ(1.2f, 0, 1, 0)));
  EXPECT_NEAR(1.2f, back.angle, 1e-5f);
  EXPECT_NEAR(1.0f, back.y, 1e-5f);
  // A quaternion without rotation has no axis; angle and axis come back as zeros instead of a
  // division by zero.
  CAXYZ none(CQuat(1, 0, 0, 0));
  EXPECT_EQ(0.0f, none.angle);
  EXPECT_EQ(0.0f, none.x + none.y + none.z);
}

TEST(EngineGeometry, AffineProductsAndInverses) {
  CMatrix34 m;
  // ScaleCols multiplies the translation column too, so its ones become 5.
  m.Identity().Translate(1, 1, 1).ScaleCols(2, 3, 4, 5);
  EXPECT_EQ(5.0f, m.m[0][3]);
  EXPECT_EQ(5.0f, m.m[2][3]);
  EXPECT_EQ(3.0f, m.m[1][1]);

  CMatrix34 a = Sample34();
  CMatrix34 identity;
  identity.Identity();
  // The product is tried in both orders, which also covers the translation part on each side.
  ExpectMatrix(identity.m, (a * a.Inverse()).m);
  ExpectMatrix(identity.m, (a.Inverse() * a).m);
  CVector3 p(0.5f, -2, 7);
  CVector3 q = a * (a.Inverse() * p);
  EXPECT_NEAR(p.z, q.z, 1e-4f);

  // The second row is twice the first, so the determinant is 0 and Inverse has to give the matrix
  // back unchanged.
  CMatrix34 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0);
  ExpectMatrix(singular.m, singular.Inverse().m, 0);

  CMatrix23 b;
  b.Rotation(0.4f).Scale(CVector2(2, 3)).Translate(CVector2(5, -1));
  CMatrix23 i2;
  i2.Identity();
  ExpectMatrix(i2.m, (b * b.Inverse()).m);
  CMatrix22 c(1, 2, 3, 4);
  CMatrix22 i22;
  i22.Identity();
  ExpectMatrix(i22.m, (c * c.Inverse()).m);
  CMatrix33 d(a);
  CMatrix33 i33;
  i33.Identity();
  ExpectMatrix(i33.m, (d * d.Inverse()).m);
  // 1 * 4 - 2 * 2 = 0, the same rule for the 2x2 matrix.
  CMatrix22 flat(1, 2, 2, 4);
  ExpectMatrix(flat.m, flat.Inverse().m, 0);
}

// A quarter turn about x takes y to z, about y takes z to x, and about z takes x to y. The 3x3 and
// 3x4 matrices must agree on this.
TEST(EngineGeometry, RotationsFollowTheRightHand) {
  struct Case {
    int axis;
    CVector3 in, out;
  } cases[] = {{0, {0, 1, 0}, {0, 0, 1}}, {1, {0, 0, 1}, {1, 0, 0}}, {2, {1, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    CMatrix33 r;
    CMatrix34 r34;
    if (c.axis == 0) {
      r.RotationX(kPi / 2);
      r34.RotationX(kPi / 2);
    } else if (c.axis == 1) {
      r.RotationY(kPi / 2);
      r34.RotationY(kPi / 2);
    } else {
      r.RotationZ(kPi / 2);
      r34.RotationZ(kPi / 2);
    }
    for (const CVector3& v : {r * c.in, r34 * c.in}) {
      EXPECT_NEAR(c.out.x, v.x, 1e-6f) << c.axis;
      EXPECT_NEAR(c.out.y, v.y, 1e-6f) << c.axis;
      EXPECT_NEAR(c.out.z, v.z, 1e-6f) << c.axis;
    }
  }
  // Rotations about z keep the z axis.
  CMatrix33 z;
  z.RotationZ(0.7f);
  EXPECT_EQ(1.0f, z.m[2][2]);
  CMatrix34 z34;
  z34.Identity().RotateZ(0.7f);
  EXPECT_EQ(1.0f, z34.m[2][2]);
  z34.Identity().PreRotateZ(0.7f);
  EXPECT_EQ(1.0f, z34.m[2][2]);

  // Rotate applies the rotation first, PreRotate last.
  CMatrix34 t;
  // With RotateZ the point (1,0,0) turns to (0,1,0) and then moves to (10,1,0). With PreRotateZ it
  // moves to (11,0,0) first and then turns to (0,11,0).
  t.Identity().Translate(10, 0, 0);
  CMatrix34 post = t, pre = t;
  post.RotateZ(kPi / 2);
  pre.PreRotateZ(kPi / 2);
  CVector3 p = post * CVector3(1, 0, 0), q = pre * CVector3(1, 0, 0);
  EXPECT_NEAR(10, p.x, 1e-5f);
  EXPECT_NEAR(1, p.y, 1e-5f);
  EXPECT_NEAR(0, q.x, 1e-4f);
  EXPECT_NEAR(11, q.y, 1e-5f);

  CMatrix23 two;
  // The 2D Rotate also applies before the translation: (1,0) turns to (0,1) and moves to (3,5).
  two.Identity().Translate(CVector2(3, 4)).Rotate(kPi / 2);
  CVector2 r2 = two * CVector2(1, 0);
  EXPECT_NEAR(3, r2.x, 1e-5f);
  EXPECT_NEAR(5, r2.y, 1e-5f);
}

TEST(EngineGeometry, TranslationsAndConversions) {
  CMatrix34 m = Sample34();
  CMatrix34 pre = m;
  // PreTranslate takes the vector away from the point before m applies: (4,4,4) - (1,2,3) =
  // (3,2,1).
  pre.PreTranslate(CVector3(1, 2, 3));
  CVector3 a = pre * CVector3(4, 4, 4), b = m * CVector3(3, 2, 1);
  EXPECT_NEAR(b.x, a.x, 1e-5f);
  EXPECT_NEAR(b.y, a.y, 1e-5f);

  CMatrix34 tr = m;
  // Only the 3x3 part is transposed; the translation column stays.
  tr.Transpose();
  EXPECT_EQ(m.m[1][0], tr.m[0][1]);
  EXPECT_EQ(m.m[0][3], tr.m[0][3]);

  CMatrix23 ortho;
  // The first four numbers are a rectangle from (10,20) to (30,60), mapped onto 0 to 100 and 0 to
  // 200.
  ortho.Ortho(10, 20, 30, 60, 100, 200);
  CVector2 lo = ortho * CVector2(10, 20), hi = ortho * CVector2(30, 60);
  EXPECT_NEAR(0, lo.x, 1e-5f);
  EXPECT_NEAR(0, lo.y, 1e-5f);
  EXPECT_NEAR(100, hi.x, 1e-4f);
  EXPECT_NEAR(200, hi.y, 1e-4f);

  // The 2D translation moves from column 2 to column 3, and z passes through unchanged.
  CMatrix34 lifted(CMatrix23(1, 2, 3, 4, 5, 6));
  const float expected[3][4] = {{1, 2, 0, 3}, {4, 5, 0, 6}, {0, 0, 1, 0}};
  ExpectMatrix(expected, lifted.m, 0);
  CMatrix22 dropped(CMatrix23(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(5.0f, dropped.m[1][1]);
  EXPECT_EQ(0.0f, CMatrix34(CMatrix33(m)).m[1][3]);

  CMatrix34 rows;
  rows.SetRow(1, CVector4(1, 2, 3, 4));
  // Comes after SetRow on purpose: the two overlap in row 1, where the 8 replaces the 4. Only
  // elements set here are read below.
  rows.SetCol(3, CVector3(7, 8, 9));
  EXPECT_EQ(8.0f, rows.GetRow(1).w);
  EXPECT_EQ(3.0f, rows.GetCol(2).y);
}

TEST(EngineGeometry, VectorsAndPoints) {
  CVector2 tiny(0.000001f, 0);
  // A vector this short is left as it is, not blown up to length 1.
  tiny.Normalize();
  EXPECT_EQ(0.000001f, tiny.x);
  CVector3 v(3, 0, 4);
  EXPECT_EQ(5.0f, v.GetLength());
  v.Normalize();
  EXPECT_FLOAT_EQ(0.8f, v.z);
  CVector3 cross = CVector3(1, 0, 0).Cross(CVector3(0, 1, 0));
  EXPECT_EQ(1.0f, cross.z);
  CVector2 turned = CVector2(1, 0).Rotate(kPi / 2);
  EXPECT_NEAR(1, turned.y, 1e-6f);
  EXPECT_EQ(CVector2(2, 5), CVector2(1, 6).Middle(CVector2(3, 4)));
  // The minimum is taken for each component by itself, not by choosing one of the vectors.
  EXPECT_EQ(CVector4(1, 4, 1, 4), CVector4(1, 6, 1, 4).Min(CVector4(3, 4, 2, 8)));
  // NaN differs from itself, so a comparison of raw bytes would wrongly call these two equal.
  float nan = std::nanf("");
  EXPECT_NE(CVector2(nan, 0), CVector2(nan, 0));

  CPoint p;
  // Halves round upwards: -0.5 gives 0 and 2.5 gives 3, where rounding away from zero would give
  // -1.
  p.FromVector2(CVector2(-0.5f, 2.5f));
  EXPECT_EQ(0, p.x);
  EXPECT_EQ(3, p.y);
}

TEST(EngineGeometry, RectanglesTouchAndCollapse) {
  // The rectangles share only the edge x = 10. That counts as an intersection, of width 0.
  CRectF a(0, 0, 10, 10), b(10, 2, 20, 8), out(-1, -1, -1, -1);
  EXPECT_TRUE(a.IsIntersect(b));
  ASSERT_TRUE(a.Intersect(b, out));
  EXPECT_EQ(0.0f, out.right - out.left);
  EXPECT_EQ(2.0f, out.top);
  CRectF far(30, 30, 40, 40);
  // Marks the output again, to show that a failed Intersect does not write to it.
  out.Set(-1, -1, -1, -1);
  EXPECT_FALSE(a.Intersect(far, out));
  EXPECT_EQ(-1.0f, out.left);
  EXPECT_TRUE(CRect(0, 0, 10, 10).IsIntersect(CRect(10, 10, 12, 12)));
  EXPECT_FALSE(CRect(0, 0, 10, 10).IsIntersect(CRect(11, 0, 12, 10)));

  CRectF shrink(0, 0, 4, 10);
  // Taking 3 from each side of a width of 4 would cross the edges at 3 and 1. They collapse onto 1
  // instead, and the empty width still counts as valid.
  shrink.Deflate(3, 1);
  EXPECT_EQ(1.0f, shrink.left);
  EXPECT_EQ(1.0f, shrink.right);
  EXPECT_EQ(1.0f, shrink.top);
  EXPECT_TRUE(shrink.IsValid());

  CRectF centred;
  // With true the point is the centre: left is 5 - 4 / 2 = 3 and bottom 5 + 2 / 2 = 6.
  centred.Set(CVector2(5, 5), 4, 2, true);
  EXPECT_EQ(3.0f, centred.left);
  EXPECT_EQ(6.0f, centred.bottom);
  // Scales about the centre, so the half width grows from 2 to 4 and the half height from 1 to 3.
  centred.Scale(2, 3);
  EXPECT_EQ(1.0f, centred.left);
  EXPECT_EQ(8.0f, centred.bottom);
  CRectF joined;
  a.Union(far, joined);
  EXPECT_EQ(40.0f, joined.right);
  CRectF moved = a + CVector2(1, 2);
  EXPECT_EQ(12.0f, moved.bottom);
}
