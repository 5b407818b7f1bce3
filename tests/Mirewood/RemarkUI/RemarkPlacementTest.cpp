// Where a remark bubble goes to keep clear of what it must not cover.
#include <Mirewood/RemarkPlacement.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Rect = tsr::RectT<float>;

// to_string writes six decimals, so rectangles are compared as text and a failed check prints all
// four edges in the order left, top, right, bottom.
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
  // The bubble's left edge starts at 312. Past the hook it lands at 530 + 4 = 534, a shift of 222,
  // while left of it would be 490 - 4 - 400 = 86, a shift of 226. Moving down is dearer: under the
  // 600-wide band is only 40 lower, yet the gap 292 to the right wins, which fits a cost of 8 for
  // each pixel down.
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
    // No expected place has these edges, so a result that was never written can't pass.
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
  // Rows start 90 apart and are 10 high, so 80 is free between them, too little for a bubble 100
  // high. Columns leave 290, too little for its 400.
  for (float y = 0; y < 768; y += 90)
    for (float x = 0; x < 1024; x += 300)
      kept.emplace_back(x, y, x + 10, y + 10);
  // Four different values show that a failed search writes none of the edges.
  Rect placed(1, 2, 3, 4);
  EXPECT_FALSE(Mirewood::PlaceClear(bubble, window, kept, 4, placed));
  EXPECT_EQ(Text(Rect(1, 2, 3, 4)), Text(placed));
  // A bubble larger than the window never fits.
  EXPECT_FALSE(Mirewood::PlaceClear(Rect(0, 0, 2000, 10), window, {}, 4, placed));
}

TEST(RemarkPlacementTest, TheMarginCounts) {
  const std::vector<Rect> kept{Rect(100, 100, 200, 200)};
  // A gap of exactly the margin is clear. The thing ends at 200, so 203 is too near and 204 is
  // not; on the other side 96 + 4 just reaches 100 and 97 + 4 passes it.
  EXPECT_TRUE(Mirewood::CoversAny(Rect(203, 100, 300, 200), kept, 4));
  EXPECT_FALSE(Mirewood::CoversAny(Rect(204, 100, 300, 200), kept, 4));
  EXPECT_FALSE(Mirewood::CoversAny(Rect(0, 0, 96, 96), kept, 4));
  EXPECT_TRUE(Mirewood::CoversAny(Rect(0, 0, 97, 97), kept, 4));
}

// The acted-on rectangles a bubble comes near.
int Covered(const Rect& bubble, const std::vector<Mirewood::KeptRect>& kept) {
  // Each rectangle is tested alone, so two things under the bubble count as two. One that isn't
  // acted on adds 0.
  int covered = 0;
  for (const Mirewood::KeptRect& k : kept)
    covered += k.acted && Mirewood::CoversAny(bubble, {k.rect}, 4);
  return covered;
}

// Whatever their size, what the player acts on is kept clear; where that
// cannot be, the bubble covers the fewest of them. Backdrops and furniture
// it may cover.
TEST(RemarkPlacementTest, ABubbleNeverStaysOverWhatThePlayerActsOn) {
  const Rect window(0, 0, 1024, 768);
  const Rect bubble(312, 4, 712, 104);
  struct Case {
    const char* what;
    std::vector<Mirewood::KeptRect> kept;
    Rect expected;
    int covered;
  };
  // Bell ropes from the ceiling to the floor, too close for the bubble to
  // pass between.
  std::vector<Mirewood::KeptRect> ropes;
  // The ropes leave 280 between them, so a bubble 400 wide meets at least one.
  for (const float x : {100.0f, 400.0f, 700.0f, 1000.0f})
    ropes.push_back({Rect(x, 0, x + 20, 768), true});
  // The ropes at 400 and 700 are both under the starting place. Moving left to 700 - 4 - 400 = 296
  // frees the one at 700 for a shift of 16; freeing the one at 400 instead would take 424, a shift
  // of 112. Under the door over the top half, the bubble spans 404 to 504 and has to overlap the
  // furniture at 500, since below the furniture it would end at 804, outside the window.
  const Case cases[] = {
      {"a passage across the top, 600 wide", {{Rect(200, 0, 800, 150), true}}, Rect(312, 154, 712, 254), 0},
      {"a door 500 high at the middle", {{Rect(420, 0, 570, 500), true}}, Rect(574, 4, 974, 104), 0},
      {"the same door as a backdrop: it stays", {{Rect(420, 0, 570, 500), false}}, bubble, 0},
      {"a door over the top half, furniture under it: on the furniture",
       {{Rect(0, 0, 1024, 400), true},
        {Rect(0, 500, 300, 700), false},
        {Rect(350, 500, 650, 700), false},
        {Rect(700, 500, 1000, 700), false}},
       Rect(312, 404, 712, 504),
       0},
      {"furniture under it, a clear place beside: off the furniture",
       {{Rect(200, 0, 600, 300), false}},
       Rect(604, 4, 1004, 104),
       0},
      {"ropes all along: over one, not two", ropes, Rect(296, 4, 696, 104), 1},
      {"a door over the whole window: it stays", {{window, true}}, bubble, 1},
  };
  for (const Case& c : cases) {
    Rect placed(-1, -1, -1, -1);
    // The return value is the number of acted-on things still covered, and Covered counts them
    // again from the place itself.
    EXPECT_EQ(c.covered, Mirewood::PlaceRemark(bubble, window, c.kept, 4, placed)) << c.what;
    EXPECT_EQ(Text(c.expected), Text(placed)) << c.what;
    EXPECT_EQ(c.covered, Covered(placed, c.kept)) << c.what;
  }
}

// The fewest covered, and the nearest place among those, as trying every
// place that touches a bound or keeps the margin from a kept rectangle
// finds them, in rooms from empty to crowded.
TEST(RemarkPlacementTest, TheSearchFindsWhatTryingEveryPlaceFinds) {
  const Rect window(0, 0, 1024, 768);
  // A fixed start makes the same rooms come up again, so a failure can be repeated.
  uint32_t seed = 3;
  const auto next = [&seed](int range) {
    // The unsigned product wraps, which is part of the generator. Its lowest bits repeat after
    // short cycles, so the shift drops them; the result is a whole number from 0 to range - 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (const int count : {0, 5, 20, 60, 150}) {
    std::vector<Rect> kept;
    for (int i = 0; i < count; ++i) {
      // Things may hang over the window's edges or lie outside it: x runs from -40 to 1059.
      const float x = next(1100) - 40, y = next(820) - 30;
      kept.emplace_back(x, y, x + 10 + next(200), y + 10 + next(120));
    }
    // The bubble's own place may be ruled out too, since x can reach 699 and 699 + 400 is past
    // 1024.
    const float x = next(700), y = next(600);
    const Rect bubble(x, y, x + 400, y + 100);
    // Cost grows with the distance from the bubble, so a best place can be slid towards it until
    // it meets the bubble's own coordinate, a bound or a margin. These coordinates are therefore
    // enough to try.
    std::vector<float> xs{bubble.left, window.left, window.right - 400};
    std::vector<float> ys{bubble.top, window.top, window.bottom - 100};
    for (const Rect& k : kept) {
      xs.insert(xs.end(), {k.left - 4 - 400, k.right + 4});
      ys.insert(ys.end(), {k.top - 4 - 100, k.bottom + 4});
    }
    int fewest = std::numeric_limits<int>::max();
    float nearest = 0;
    for (const float py : ys)
      for (const float px : xs) {
        if (px < 0 || px + 400 > 1024 || py < 0 || py + 100 > 768)
          continue;
        const Rect place(px, py, px + 400, py + 100);
        int covered = 0;
        for (const Rect& k : kept)
          covered += Mirewood::CoversAny(place, {k}, 4);
        // One pixel down costs as much as eight across.
        const float cost = std::fabs(px - bubble.left) + 8 * std::fabs(py - bubble.top);
        // Fewer covered things win at any distance; cost only settles ties. The window's top left
        // corner is among the places, so fewest is set at least once.
        if (covered < fewest || (covered == fewest && cost < nearest)) {
          fewest = covered;
          nearest = cost;
        }
      }
    Rect placed;
    ASSERT_EQ(fewest, Mirewood::PlaceCoveringFewest(bubble, window, kept, 4, placed)) << count << " things";
    int covered = 0;
    for (const Rect& k : kept)
      covered += Mirewood::CoversAny(placed, {k}, 4);
    EXPECT_EQ(fewest, covered) << count << " things";
    // Costs are compared and not places, because two places can be equally near. The coordinates
    // are small whole numbers, which floats hold exactly.
    EXPECT_EQ(nearest, std::fabs(placed.left - bubble.left) + 8 * std::fabs(placed.top - bubble.top))
        << count << " things";
    Rect clear;
    // PlaceClear has to succeed exactly when some place covers nothing.
    EXPECT_EQ(fewest == 0, Mirewood::PlaceClear(bubble, window, kept, 4, clear)) << count << " things";
  }
}

} // namespace
