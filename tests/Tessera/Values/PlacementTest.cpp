/*
 * Follows a placement from its text form to final coordinates, with checks of the rectangle and
 * z-order types beside it. CoordParser turns text into an origin and an offset for each axis,
 * RectPlacement stores them with a pivot and a translation, and a censor adds the parent's edges
 * when a censored result is asked for. Each expected value can be worked out by hand from the
 * numbers in the test.
 */
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/RectPlacement.h>

#include <gtest/gtest.h>

using tsr::PointT;
using tsr::RectPlacement;
using tsr::RectT;
using tsr::RelPosOrigin;
using tsr::impl::CoordParser;

namespace {

// Resolves origins against a parent rectangle, as screen objects do.
class ParentCensor : public tsr::PositionCensor {
public:
  explicit ParentCensor(const RectT<float>& parent) : m_parent(parent) {}
  // Each axis gets the parent coordinate that its origin names, so an offset of -10 from the right
  // edge of a parent from 0 to 800 becomes 790. If both origins are absolute, the position is
  // already final.
  void AdjustPosition(tsr::e_RelPos h, tsr::e_RelPos v, PointT<float>& p) const override {
    if (h == tsr::e_RelPos_Absolute && v == tsr::e_RelPos_Absolute)
      return;
    p.x += tsr::impl::GetRelPosOrigin(h, m_parent);
    p.y += tsr::impl::GetRelPosOrigin(v, m_parent);
  }

private:
  RectT<float> m_parent;
};

} // namespace

TEST(ObjectZPosition, OrdersByFrameThenScreenThenObject) {
  using Z = tsr::ObjectZPosition;
  // An earlier part decides alone: frame 2 beats frame 1 despite the smaller screen and object
  // numbers.
  EXPECT_GT(Z(2, 0, 0), Z(1, 5, 9));
  EXPECT_GT(Z(3, 1, 4), Z(3, 1, 2));
  EXPECT_LT(Z(3, 1, 4), Z(3, 2, 0));
  EXPECT_EQ(Z(3, 1, 4), Z(3, 1, 4));
  EXPECT_FALSE(Z(3, 1, 4) > Z(3, 1, 4));
  EXPECT_FALSE(Z(3, 1, 4) < Z(3, 1, 4));
  // A default position has frame -1 and so sorts below those with a frame of 0 or more.
  EXPECT_EQ(Z(), Z(-1, 0, 0));
}

TEST(Rect, IntersectsKeepRatioAndCompare) {
  // The values are filled in beforehand so that a missing write would show. The overlap takes the
  // larger left and top and the smaller right and bottom: 5, 0, 10, 3.
  RectT<int> overlap(9, 9, 9, 9);
  EXPECT_TRUE(RectT<int>(0, 0, 10, 10).Intersects(RectT<int>(5, -5, 20, 3), &overlap));
  EXPECT_EQ(overlap, RectT<int>(5, 0, 10, 3));
  // Touching along an edge is no overlap and zeroes the out rectangle.
  EXPECT_FALSE(RectT<int>(0, 0, 10, 10).Intersects(RectT<int>(10, 0, 20, 10), &overlap));
  EXPECT_EQ(overlap, RectT<int>());
  EXPECT_FALSE(RectT<float>(0, 0, 1, 1).Intersects(RectT<float>(0, 1, 1, 2)));

  // The area is wider than 4:3, so the height of 100 stays and the width becomes 133.33. The
  // remaining 66.67 is split evenly, which puts the left edge at 33.33.
  const RectT<float> fitted = RectT<float>(0, 0, 200, 100).KeepRatio(4, 3);
  EXPECT_NEAR(fitted.left, 33.3333f, 1e-3f);
  EXPECT_FLOAT_EQ(fitted.top, 0.0f);
  EXPECT_NEAR(fitted.right, 166.6667f, 1e-3f);
  EXPECT_FLOAT_EQ(fitted.bottom, 100.0f);

  // The tops are equal here, so the left edges decide. In the third pair only the bottom differs
  // and it still counts.
  EXPECT_EQ(tsr::Compare(RectT<int>(0, 0, 5, 5), RectT<int>(10, 0, 1, 1)), -1);
  EXPECT_EQ(tsr::Compare(RectT<int>(0, 1, 0, 0), RectT<int>(9, 0, 9, 9)), 1); // top decides first
  EXPECT_EQ(tsr::Compare(RectT<int>(1, 2, 3, 4), RectT<int>(1, 2, 3, 5)), -1);
  EXPECT_EQ(tsr::Compare(RectT<int>(1, 2, 3, 4), RectT<int>(1, 2, 3, 4)), 0);
}

TEST(CoordParser, PositionItems) {
  // A bare number or an empty item takes the left or top edge, depending on the axis. An unknown
  // word gives the absolute origin but its offset is still read, as in "middle-5". An offset that
  // is not a number counts as 0.
  struct Case {
    const wchar_t* item;
    bool vertical;
    tsr::e_RelPos origin;
    float offset;
  } cases[] = {
      {L"right-20", false, tsr::e_RelPos_Right, -20.0f},
      {L"center", false, tsr::e_RelPos_CenterHorizontal, 0.0f},
      {L"center", true, tsr::e_RelPos_CenterVertical, 0.0f},
      {L"15", false, tsr::e_RelPos_Left, 15.0f},
      {L"15", true, tsr::e_RelPos_Top, 15.0f},
      {L"bottom +2.5", true, tsr::e_RelPos_Bottom, 2.5f},
      {L"\tright\t-20", false, tsr::e_RelPos_Right, -20.0f}, // tabs are blanks too
      {L"top", false, tsr::e_RelPos_Top, 0.0f},              // an edge, not an axis
      {L"abs 7", false, tsr::e_RelPos_Absolute, 7.0f},
      {L"middle-5", false, tsr::e_RelPos_Absolute, -5.0f},
      {L"Right-5", false, tsr::e_RelPos_Absolute, -5.0f}, // words are case-sensitive
      {L"left-x", false, tsr::e_RelPos_Left, 0.0f},
      {L"", true, tsr::e_RelPos_Top, 0.0f},
  };
  for (const Case& c : cases) {
    tsr::e_RelPos origin = tsr::e_RelPos_Absolute;
    // No case expects 99, so an offset that was not written would be noticed.
    float offset = 99.0f;
    CoordParser::ParseRelPosString(c.vertical, c.item, origin, offset);
    EXPECT_EQ(origin, c.origin) << c.item;
    EXPECT_FLOAT_EQ(offset, c.offset) << c.item;
  }
}

TEST(CoordParser, PositionPivotAndScaleForms) {
  RelPosOrigin origin;
  PointT<float> position(5, 5);
  CoordParser::ParseXYString(L"", &origin, &position);
  EXPECT_EQ(origin, RelPosOrigin(tsr::e_RelPos_Left, tsr::e_RelPos_Top));
  EXPECT_EQ(position, PointT<float>(0, 0));

  // A single item serves both axes. An edge is copied as it is, so y gets "right" too, while
  // "center" becomes the centre of each axis.
  CoordParser::ParseXYString(L"right", &origin, &position);
  EXPECT_EQ(origin, RelPosOrigin(tsr::e_RelPos_Right, tsr::e_RelPos_Right));
  CoordParser::ParseXYString(L"center", &origin, nullptr);
  EXPECT_EQ(origin, RelPosOrigin(tsr::e_RelPos_CenterHorizontal, tsr::e_RelPos_CenterVertical));
  // Either output may be null. The position takes only the offset of "bottom-4", because the edge
  // belongs to the origin; a third item is ignored.
  CoordParser::ParseXYString(L"10, bottom-4, ignored", nullptr, &position);
  EXPECT_EQ(position, PointT<float>(10, -4));

  struct PairCase {
    const wchar_t* text;
    PointT<float> expected;
  };
  // Pivots are worked out on a square from 0 to 1, so "right-0.25" is 1 - 0.25 = 0.75 and a lone
  // "bottom" gives 1 on both axes.
  const PairCase pivots[] = {{L"", {0, 0}},
                             {L"center", {0.5f, 0.5f}},
                             {L"0.5,1", {0.5f, 1}},
                             {L"right-0.25, top", {0.75f, 0}},
                             {L"bottom", {1, 1}}};
  for (const PairCase& c : pivots) {
    PointT<float> pivot(9, 9);
    CoordParser::ParseSTString(c.text, pivot);
    EXPECT_EQ(pivot, c.expected) << c.text;
  }
  // A missing or unreadable factor counts as 1, while a single readable one applies to both axes.
  // In "2, x" the second is present but unreadable, so only y falls back to 1.
  const PairCase scales[] = {
      {L"", {1, 1}}, {L"abc", {1, 1}}, {L"2", {2, 2}}, {L"2, x", {2, 1}}, {L"0.5, 3, 7", {0.5f, 3}}};
  for (const PairCase& c : scales) {
    PointT<float> scale(9, 9);
    CoordParser::ParseScaleString(c.text, scale);
    EXPECT_EQ(scale, c.expected) << c.text;
  }
}

TEST(RectPlacement, RightCenterInsideParentFrame) {
  const ParentCensor censor(RectT<float>(0, 0, 800, 600));
  RectPlacement placement;
  CoordParser::ParseXYString(L"right-10, center", placement);
  PointT<float> pivot;
  CoordParser::ParseSTString(L"1, 0.5", pivot);
  placement.SetCenter(pivot).SetPositionCensor(&censor);

  // The right edge 800 minus 10 gives 790, and the centre of 0 to 600 gives 300.
  EXPECT_EQ(placement.GetPosition(true), PointT<float>(790, 300));
  // The pivot (1, 0.5) lies on the position: the left edge is 790 - 1 * 100 = 690 and the top is
  // 300 - 0.5 * 40 = 280.
  EXPECT_EQ(placement.GetRect(100, 40, true), RectT<float>(690, 280, 790, 320));
  // Uncensored, the origin has no effect.
  EXPECT_EQ(placement.GetRect(100, 40, false), RectT<float>(-110, -20, -10, 20));

  PointT<float> position, topLeft;
  // The translation is added after the origin and moves both the position and the corner by (1,
  // 2).
  placement.SetTranslation(1, 2).GetCensoredPlacement(100, 40, position, topLeft);
  EXPECT_EQ(position, PointT<float>(791, 302));
  EXPECT_EQ(topLeft, PointT<float>(691, 282));
}

TEST(RectPlacement, TranslationCensorAndRounding) {
  const ParentCensor censor(RectT<float>(100, 100, 200, 200));
  RectPlacement placement;
  placement.SetPosition(PointT<float>(3, 4)).SetTranslation(10, 20);
  // The uncensored position is the stored one, without the translation; the censored one includes
  // it even while no censor is set.
  EXPECT_EQ(placement.GetPosition(false), PointT<float>(3, 4));
  EXPECT_EQ(placement.GetPosition(true), PointT<float>(13, 24));

  placement.SetPositionOrigin(RelPosOrigin(tsr::e_RelPos_Left, tsr::e_RelPos_Bottom))
      .SetPositionCensor(&censor);
  EXPECT_EQ(placement.GetPosition(false), PointT<float>(3, 4));
  // Parent edge, position and translation add up: 100 + 3 + 10 = 113 and 200 + 4 + 20 = 224.
  EXPECT_EQ(placement.GetPosition(true), PointT<float>(113, 224));

  // A copy keeps the censor; operator+ moves only the stored position.
  const RectPlacement moved = placement + PointT<float>(1, 1);
  // The placement holds the pointer it was given, so the censor has to outlive the placement and
  // its copies.
  EXPECT_EQ(moved.GetPositionCensor(), &censor);
  EXPECT_EQ(moved.GetPosition(false), PointT<float>(4, 5));
  EXPECT_EQ(placement.GetPosition(false), PointT<float>(3, 4));

  RectPlacement corner;
  corner.SetPosition(PointT<float>(10.5f, -0.5f));
  // By default the corner is rounded with halves going up, so 10.5 becomes 11 and -0.5 becomes 0,
  // not -1. The size is not rounded: the right edge below is 11 + 2.5 = 13.5.
  EXPECT_EQ(corner.GetTopLeft(0, 0, true), PointT<float>(11, 0));
  EXPECT_EQ(corner.GetRect(2.5f, 1, true), RectT<float>(11, 0, 13.5f, 1));
  corner.SetMaintainIntegerPosition(false);
  EXPECT_EQ(corner.GetTopLeft(0, 0, true), PointT<float>(10.5f, -0.5f));
}
