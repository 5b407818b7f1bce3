/*
 * Checks VideoMode as a value: equality over width, height and depth, the ordering used to sort
 * mode lists, and the text forms.
 */
#include <Tessera/Window/VideoMode.h>

#include <gtest/gtest.h>

using tsr::VideoMode;

TEST(VideoMode, DefaultIsNoModeAndEqualityTakesAllFields) {
  EXPECT_EQ(VideoMode(), VideoMode());
  EXPECT_NE(VideoMode(), VideoMode(640, 480, 0));
  EXPECT_NE(VideoMode(640, 480, 16), VideoMode(640, 480, 32));
  EXPECT_TRUE(VideoMode().IsEmpty());
}

TEST(VideoMode, OrdersByWidthThenHeightThenDepth) {
  const tsr::VideoModeLessCompare less;
  // Width alone decides here, although 600 and 32 are greater than 480 and 16.
  EXPECT_TRUE(less(VideoMode(800, 600, 32), VideoMode(1024, 480, 16)));
  EXPECT_FALSE(less(VideoMode(1024, 480, 16), VideoMode(800, 600, 32)));
  EXPECT_TRUE(less(VideoMode(800, 480, 32), VideoMode(800, 600, 16)));
  EXPECT_TRUE(less(VideoMode(800, 600, 16), VideoMode(800, 600, 32)));
  // Equal modes must not count as less, or the order would be unfit for std::sort.
  EXPECT_FALSE(less(VideoMode(800, 600, 32), VideoMode(800, 600, 32)));
  EXPECT_TRUE(less(VideoMode(-1, 0, 0), VideoMode(0, 0, 0))); // widths compare signed
}

TEST(VideoMode, TextForms) {
  EXPECT_EQ(L"1024x768x32", VideoMode(1024, 768, 32).CreateDisplayString());
  EXPECT_EQ(L"800x600x32, 1024x768x32",
            VideoMode::CreateDisplayString({VideoMode(800, 600, 32), VideoMode(1024, 768, 32)}));
  EXPECT_EQ(L"", VideoMode::CreateDisplayString({}));
}
