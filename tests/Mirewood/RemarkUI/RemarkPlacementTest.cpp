// Where a remark bubble goes to keep clear of what it must not cover.
#include <Mirewood/RemarkPlacement.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rect = tsr::RectT<float>;

std::string Text(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(RemarkPlacementTest, TheBubbleTakesTheNearestClearPlace) {
  const Rect window(0, 0, 1024, 768);
  // A bubble 400 wide and 100 high at the top centre.
  const Rect bubble(312, 4, 712, 104);
  struct Case {
    const char* what;
    std::vector<Rect> kept;
    Rect expected;
  };
  const Case cases[] = {
      {"nothing in the way: it stays", {Rect(0, 600, 1024, 768)}, bubble},
      {"a hook at its middle: right of it, nearer than left or below",
       {Rect(490, 0, 530, 60)},
       Rect(534, 4, 934, 104)},
      {"a key at its left part: right of it", {Rect(375, 38, 415, 58)}, Rect(419, 4, 819, 104)},
      {"a key at its right part: left of it", {Rect(650, 38, 690, 58)}, Rect(246, 4, 646, 104)},
      {"a band across the top but a gap at the right: into the gap",
       {Rect(0, 0, 600, 40)},
       Rect(604, 4, 1004, 104)},
      {"the top blocked all along: below the things, sideways no more than needed",
       {Rect(0, 0, 300, 50), Rect(300, 20, 700, 60), Rect(700, 0, 1024, 50)},
       Rect(312, 64, 712, 164)},
      {"hook and lamp together count as both",
       {Rect(490, 0, 530, 60), Rect(485, 46, 535, 126)},
       Rect(539, 4, 939, 104)},
  };
  for (const Case& c : cases) {
    Rect placed(-1, -1, -1, -1);
    ASSERT_TRUE(Mirewood::PlaceClear(bubble, window, c.kept, 4, placed)) << c.what;
    EXPECT_EQ(Text(c.expected), Text(placed)) << c.what;
    EXPECT_FALSE(Mirewood::CoversAny(placed, c.kept, 4)) << c.what;
  }
}

TEST(RemarkPlacementTest, NoClearPlaceLeavesTheResultAlone) {
  const Rect window(0, 0, 1024, 768);
  const Rect bubble(312, 4, 712, 104);
  // Things every 300 pixels across and down: no 400-wide gap anywhere.
  std::vector<Rect> kept;
  for (float y = 0; y < 768; y += 90)
    for (float x = 0; x < 1024; x += 300)
      kept.emplace_back(x, y, x + 10, y + 10);
  Rect placed(1, 2, 3, 4);
  EXPECT_FALSE(Mirewood::PlaceClear(bubble, window, kept, 4, placed));
  EXPECT_EQ(Text(Rect(1, 2, 3, 4)), Text(placed));
  // A bubble larger than the window never fits.
  EXPECT_FALSE(Mirewood::PlaceClear(Rect(0, 0, 2000, 10), window, {}, 4, placed));
}

TEST(RemarkPlacementTest, TheMarginCounts) {
  const std::vector<Rect> kept{Rect(100, 100, 200, 200)};
  EXPECT_TRUE(Mirewood::CoversAny(Rect(203, 100, 300, 200), kept, 4));
  EXPECT_FALSE(Mirewood::CoversAny(Rect(204, 100, 300, 200), kept, 4));
  EXPECT_FALSE(Mirewood::CoversAny(Rect(0, 0, 96, 96), kept, 4));
  EXPECT_TRUE(Mirewood::CoversAny(Rect(0, 0, 97, 97), kept, 4));
}

} // namespace
