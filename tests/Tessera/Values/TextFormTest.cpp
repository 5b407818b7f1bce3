/*
 * Checks the text forms that ToXml writes and FromXml reads for colours, points, rectangles, GUIDs
 * and scalars. Each test compares written text with literals or parses it back, and several reuse
 * one output variable to show that a refused text leaves the earlier value in place. Colours and
 * coordinate lists must match in full, while numbers may be followed by other text.
 */
#include <Tessera/Config/XmlValue.h>

#include <gtest/gtest.h>

using tsr::Color;
using tsr::FromXml;
using tsr::PointT;
using tsr::RectT;
using tsr::ToXml;

TEST(TextForm, Colours) {
  EXPECT_EQ(ToXml(Color(1, 2, 3, 4)), L"01020304");
  EXPECT_EQ(ToXml(Color(255, 171, 0, 16)), L"ffab0010");

  Color c;
  ASSERT_TRUE(FromXml(L"ff000080", c));
  EXPECT_EQ(c, Color(255, 0, 0, 128));
  // Six digits leave out alpha, which then becomes 255.
  ASSERT_TRUE(FromXml(L"00ff00", c));
  EXPECT_EQ(c, Color(0, 255, 0, 255));
  ASSERT_TRUE(FromXml(L"0A0b0C", c));
  EXPECT_EQ(c, Color(10, 11, 12, 255));

  const Color before(1, 2, 3, 4);
  // Wrong lengths and non-hex digits are refused; "0xffff" has six characters but fails on its x.
  for (const wchar_t* bad : {L"fff", L"", L"ff00ff0", L"gg0000", L"00zz00", L"0xffff", L" ff0000"}) {
    c = before;
    EXPECT_FALSE(FromXml(bad, c)) << bad;
    EXPECT_EQ(c, before) << bad;
  }
}

TEST(TextForm, PointsAndRectangles) {
  EXPECT_EQ(ToXml(PointT<int>(5, -6)), L"5, -6");
  EXPECT_EQ(ToXml(PointT<float>(1.5f, 2)), L"1.5, 2");
  // Horizontal edges first: left, right, top, bottom.
  EXPECT_EQ(ToXml(RectT<float>(1, 2, 3, 4)), L"1, 3, 2, 4");
  EXPECT_EQ(ToXml(RectT<int>(10, 20, 30, 40)), L"10, 30, 20, 40");

  PointT<float> pf;
  ASSERT_TRUE(FromXml(L"1.5, 2", pf));
  EXPECT_EQ(pf, PointT<float>(1.5f, 2));
  PointT<int> pi;
  ASSERT_TRUE(FromXml(L"5,6", pi));
  EXPECT_EQ(pi, PointT<int>(5, 6));
  for (const wchar_t* bad : {L"1, 2, 3", L"1", L"", L"a, 2", L"1, b"})
    EXPECT_FALSE(FromXml(bad, pf)) << bad;
  EXPECT_EQ(pf, PointT<float>(1.5f, 2));

  RectT<int> r;
  // The text order differs from the constructor's left, top, right, bottom, so 3 lands in right
  // and 2 in top.
  ASSERT_TRUE(FromXml(L"1, 3, 2, 4", r));
  EXPECT_EQ(r, RectT<int>(1, 2, 3, 4));
  RectT<float> rf;
  EXPECT_FALSE(FromXml(L"1,2", rf));
  EXPECT_FALSE(FromXml(L"1, 2, 3, 4, 5", rf));
  ASSERT_TRUE(FromXml(ToXml(RectT<float>(0.25f, -1, 8, 9.5f)), rf));
  EXPECT_EQ(rf, RectT<float>(0.25f, -1, 8, 9.5f));
}

TEST(TextForm, GuidsRoundTrip) {
  tsr::Guid guid;
  // Multiples of 17 run from 0 to 255, so all bytes differ and a swapped pair would show.
  for (int i = 0; i < 16; ++i)
    guid.GetBytes()[i] = static_cast<uint8_t>(i * 17);
  tsr::Guid parsed;
  ASSERT_TRUE(FromXml(ToXml(guid), parsed));
  EXPECT_EQ(parsed, guid);
  EXPECT_FALSE(FromXml(L"not a guid", parsed));
  EXPECT_EQ(parsed, guid);
}

TEST(TextForm, Scalars) {
  bool b = true;
  for (const wchar_t* text : {L"true", L"True", L"1"}) {
    b = false;
    EXPECT_TRUE(FromXml(text, b));
    EXPECT_TRUE(b) << text;
  }
  // Unknown text still counts as parsed and stores false, hence the reset to true first.
  for (const wchar_t* text : {L"yes", L"TRUE", L"", L"2"}) {
    b = true;
    EXPECT_TRUE(FromXml(text, b));
    EXPECT_FALSE(b) << text;
  }
  EXPECT_EQ(ToXml(true), L"true");

  int i = 0;
  EXPECT_TRUE(FromXml(L" 12px", i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(FromXml(L"px", i));
  // Beyond a 32-bit int: refused, and i keeps 12.
  EXPECT_FALSE(FromXml(L"99999999999", i));
  EXPECT_EQ(i, 12);
  long long big = 0;
  EXPECT_TRUE(FromXml(L"99999999999", big));
  EXPECT_EQ(ToXml(big), L"99999999999");

  float f = 0;
  EXPECT_TRUE(FromXml(L"2.5e1x", f));
  EXPECT_FLOAT_EQ(f, 25.0f);
  EXPECT_TRUE(FromXml(L"2,5", f)); // the comma is no decimal point
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_EQ(ToXml(0.1f), L"0.1");
  EXPECT_EQ(ToXml(1234567.0), L"1.23457e+06");
}
