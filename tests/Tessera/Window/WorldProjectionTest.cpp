/*
 * Checks how a part of the world is mapped onto a part of a window. A WorldProjection joins a
 * WorldView, which picks the visible world rectangle, with a viewport, which picks the window
 * rectangle and how differing aspects are settled; GetMapRects yields the resulting pair and
 * CoordConv converts points between the two. The pair is cached, so several tests change a setting
 * and map again to see whether the cache was rebuilt. The view and the ratio names are also tested
 * alone.
 */
#include "WindowTestDoubles.h"

#include <Tessera/Graphics/WorldProjection.h>

#include <gtest/gtest.h>

using namespace tsr;

namespace tsr {
// GoogleTest looks for this in the namespace of RectT, hence its place in tsr.
inline void PrintTo(const RectT<float>& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace tsr

namespace {
// Takes the four edges, not a corner and a size: R(100, 75, 300, 225) is 200 wide and 150 high.
RectT<float> R(float l, float t, float r, float b) {
  return RectT<float>(l, t, r, b);
}

struct MapResult {
  bool ok;
  RectT<float> world, window;
};

// Both rectangles start at -9, a value no test expects as a result, so a failing call that writes
// to them anyway can be noticed.
MapResult Map(WorldProjection& projection, int width, int height) {
  MapResult result{false, R(-9, -9, -9, -9), R(-9, -9, -9, -9)};
  result.ok = projection.GetMapRects(PointT<int>(width, height), &result.world, &result.window);
  return result;
}

// Keeps the change value of each notification in order. In the cache test below, a view change
// arrives as 1 and a viewport change as 2.
struct ChangeLog : WorldProjectionEventSink {
  void OnWorldProjectionChanged(const WorldProjection&, unsigned int change) override {
    changes.push_back(change);
  }
  std::vector<unsigned int> changes;
};
} // namespace

// Stripes scales 800x600 by 1 to fit the height and centres it: (1024 - 800) / 2 = 112 pixels stay
// free on each side. Cut scales by 1024 / 800 = 1.28, so only 600 / 1.28 = 468.75 units of height
// are visible and 65.625 are lost at top and bottom. In the last row the view already has the
// window's aspect, so the cut takes nothing away.
TEST(WorldProjection, RatioModesFitTheViewIntoTheWindow) {
  const struct {
    e_ViewportRatio ratio;
    RectT<float> view;
    int width, height;
    RectT<float> world, window;
  } cases[] = {
      {e_ViewportRatio_None, R(0, 0, 1024, 768), 1024, 768, R(0, 0, 1024, 768), R(0, 0, 1024, 768)},
      {e_ViewportRatio_Stripes, R(0, 0, 800, 600), 1024, 600, R(0, 0, 800, 600), R(112, 0, 912, 600)},
      {e_ViewportRatio_Cut, R(0, 0, 800, 600), 1024, 600, R(0, 65.625f, 800, 534.375f), R(0, 0, 1024, 600)},
      // A window larger than the view: one world unit per pixel around the old centre.
      {e_ViewportRatio_Window, R(0, 0, 800, 600), 1024, 768, R(-112, -84, 912, 684), R(0, 0, 1024, 768)},
      // (1600 - 1024) / 1600 = 0.36 is not below 0.3: cut instead.
      {e_ViewportRatio_Window, R(0, 0, 1600, 1200), 1024, 768, R(0, 0, 1600, 1200), R(0, 0, 1024, 768)},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const auto& c = cases[i];
    WorldProjection projection(c.view);
    projection.GetViewport().SetRatioMode(c.ratio);
    const MapResult r = Map(projection, c.width, c.height);
    ASSERT_TRUE(r.ok) << i;
    EXPECT_EQ(c.world, r.world) << i;
    EXPECT_EQ(c.window, r.window) << i;
  }
  // A view much larger than the window is cut to the window's aspect...
  WorldProjection projection(R(0, 0, 1600, 1000));
  projection.GetViewport().SetRatioMode(e_ViewportRatio_Window);
  const MapResult cut = Map(projection, 1024, 768);
  // At the scale 768 / 1000 the window shows 1024 / 0.768 = 1333.333 units of width, so 133.333
  // are cut off on each side.
  EXPECT_NEAR(133.333, cut.world.left, 1e-3);
  EXPECT_NEAR(1466.667, cut.world.right, 1e-3);
  EXPECT_EQ(1000.0f, cut.world.bottom);
  // ...unless the limit is off; then it keeps its anchor, here the top-left corner.
  projection.GetViewport().SetWindowModeParams(false, PointT<float>(0, 0), 0.3f, 0.2f);
  projection.GetViewport().SetViewportToFullWindow(); // notifies, so the cache is rebuilt
  EXPECT_EQ(R(0, 0, 1024, 768), Map(projection, 1024, 768).world);
}

TEST(WorldProjection, IdentityConversionsAgreeBothWays) {
  wintest::TestWindow window(VideoMode(1024, 768, 32), false);
  // Built from a window, the projection shows a world of the window's own size, one unit per
  // pixel.
  WorldProjection projection(window);
  const CoordConv conv = projection.GetCoordConv(window);
  EXPECT_EQ(R(0, 0, 1024, 768), conv.GetWorldRect());
  EXPECT_EQ(R(0, 0, 1024, 768), conv.GetWindowRect());
  EXPECT_EQ(PointT<int>(321, 45), conv.WorldToWindow(PointT<float>(321.7f, 45.2f)));
}

// The cut mapping from above serves as the example. World y 300 becomes (300 - 65.625) * 1.28 =
// 300 and x 400 becomes 400 * 1.28 = 512. The way there and back is compared with a tolerance
// because it goes through float divisions.
TEST(CoordConv, ConvertsBothWaysAndTruncatesTowardZero) {
  const CoordConv conv(R(0, 65.625f, 800, 534.375f), R(0, 0, 1024, 600));
  for (const PointT<float>& p :
       {PointT<float>(0, 65.625f), PointT<float>(400, 300), PointT<float>(12.5f, 100)}) {
    const PointT<float> back = conv.WindowFloatToWorld(conv.WorldToWindowFloat(p));
    EXPECT_NEAR(p.x, back.x, 1e-3);
    EXPECT_NEAR(p.y, back.y, 1e-3);
  }
  EXPECT_EQ(PointT<float>(512, 300), conv.WorldToWindowFloat(PointT<float>(400, 300)));
  EXPECT_EQ(PointT<float>(400, 300), conv.WindowToWorld(PointT<int>(512, 300)));
  EXPECT_EQ(R(0, 65.625f, 800, 534.375f), conv.WindowToWorld(RectT<int>(0, 0, 1024, 600)));
  EXPECT_EQ(RectT<int>(0, 0, 1024, 600), conv.WorldToWindow(R(0, 65.625f, 800, 534.375f)));

  const CoordConv shifted(R(0, 0, 10, 10), R(-0.5f, 10.7f, 9.5f, 20.7f));
  // Rounding down would give -1 for x, and rounding to nearest would give 11 for y.
  EXPECT_EQ(PointT<int>(0, 10), shifted.WorldToWindow(PointT<float>(0, 0))); // (-0.5, 10.7)
}

TEST(WorldProjection, ViewportOutsideTheWindowGivesUnitConversions) {
  wintest::TestWindow window(VideoMode(800, 600, 32), false);
  WorldProjection projection(window);
  // The viewport is given in fractions of the window, so 1.5 starts at pixel 1200 of 800 and
  // nothing overlaps. The conversion then falls back to unit rectangles, which map a point to
  // itself and avoid a division by an empty size.
  projection.GetViewport().SetViewport(R(1.5f, 0, 2, 1));
  const CoordConv conv = projection.GetCoordConv(window);
  EXPECT_EQ(R(0, 0, 1, 1), conv.GetWorldRect());
  EXPECT_EQ(PointT<float>(37, 42), conv.WorldToWindowFloat(PointT<float>(37, 42)));
}

// The size (-1, -1) is in the list because its product is positive: a check of width times height
// would let it through.
TEST(WorldProjection, SizesWithoutAreaFailAndWriteNothing) {
  WorldProjection projection(R(0, 0, 800, 600));
  for (const auto& size :
       {PointT<int>(0, 600), PointT<int>(800, 0), PointT<int>(-1, -1), PointT<int>(0, 0)}) {
    const MapResult r = Map(projection, size.x, size.y);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(R(-9, -9, -9, -9), r.world);
  }
}

TEST(WorldProjection, CacheIsEmptiedByViewAndViewportChanges) {
  RefCounterPtr<WorldProjection> projection(new WorldProjection(R(0, 0, 800, 600)));
  ChangeLog log;
  projection->AddSink(log);
  EXPECT_EQ(R(0, 0, 800, 600), Map(*projection, 800, 600).world);
  projection->GetWorldView().SetViewZoom(2);
  // Zoom 2 halves the visible size to 400 by 300 around the unchanged centre (400, 300).
  EXPECT_EQ(R(200, 150, 600, 450), Map(*projection, 800, 600).world);
  projection->GetViewport().SetViewport(R(0, 0, 0.5f, 1));
  EXPECT_EQ(R(0, 0, 400, 600), Map(*projection, 800, 600).window);
  // Ratio and window-mode settings reach the cache with the next notification only.
  projection->GetViewport().SetRatioMode(e_ViewportRatio_Stripes);
  // Stripes would place the 400 by 300 view at 150 to 450 in height, so the unchanged rectangle
  // shows that the cached pair was returned.
  EXPECT_EQ(R(0, 0, 400, 600), Map(*projection, 800, 600).window);
  projection->GetViewport().SetViewportToFullWindow();
  EXPECT_EQ(R(0, 0, 800, 600), Map(*projection, 800, 600).window);
  // The ratio change has no entry of its own; the two entries of 2 come from the two viewport
  // calls.
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 2}), log.changes);

  WorldProjection copy(*projection);
  EXPECT_EQ(2.0f, copy.GetWorldView().GetViewZoom());
  copy.GetWorldView().SetViewZoom(1);
  EXPECT_EQ(3u, log.changes.size()); // listeners are not copied
  *projection = copy;
  // Assignment sends no notification either, yet it must empty the cache: the next result is the
  // whole world at zoom 1, not the cached 200 to 600.
  EXPECT_EQ(3u, log.changes.size());
  EXPECT_EQ(R(0, 0, 800, 600), Map(*projection, 800, 600).world);
  // log is declared after projection and so is destroyed first; it has to be taken off the list
  // while both still exist.
  projection->RemoveSink(log);
}

TEST(WorldProjection, NestedViewportMapsThroughItsParent) {
  RefCounterPtr<WorldProjection> parent(new WorldProjection(R(0, 0, 400, 300)));
  WorldProjection child(R(0, 0, 100, 100));
  // The rectangle is in the parent's world units. The parent shows 400 by 300 units in 800 by 600
  // pixels, so the edges double: 100 to 300 becomes 200 to 600.
  child.GetViewport().SetViewport(*parent, R(100, 75, 300, 225));
  parent = nullptr; // the child keeps its parent alive
  const MapResult r = Map(child, 800, 600);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(R(200, 150, 600, 450), r.window);
  EXPECT_EQ(R(0, 0, 100, 100), r.world);
}

// A zoom outside 1 to 20 returns false but still takes effect at the nearest limit. At zoom 4 the
// view is 250 by 150 around the centre (500, 300).
TEST(WorldView, ZoomLimits) {
  WorldView view(R(0, 0, 1000, 600));
  EXPECT_FALSE(view.SetViewZoom(0.5f));
  EXPECT_EQ(1.0f, view.GetViewZoom());
  EXPECT_FALSE(view.SetViewZoom(100));
  EXPECT_EQ(20.0f, view.GetViewZoom());
  EXPECT_TRUE(view.SetViewZoom(4));
  EXPECT_EQ(R(375, 225, 625, 375), view.GetViewRect());
}

// At zoom 2 the view is 500 by 300, and the shift is measured from the world's centre. Its limit
// to the right is therefore 500 - 250 = 250: a shift of 400 becomes 250, and false reports the
// correction.
TEST(WorldView, ShiftIsCorrectedAtTheWorldEdges) {
  WorldView view(R(0, 0, 1000, 600));
  view.SetViewZoom(2);
  EXPECT_FALSE(view.SetViewShift(PointT<float>(400, 0)));
  EXPECT_EQ(1000.0f, view.GetViewRect().right);
  EXPECT_EQ(PointT<float>(250, 0), view.GetViewShift());
  EXPECT_FALSE(view.SetViewShift(PointT<float>(-400, -400)));
  EXPECT_EQ(0.0f, view.GetViewRect().left);
  EXPECT_EQ(0.0f, view.GetViewRect().top);
  EXPECT_TRUE(view.SetViewCenter(PointT<float>(300, 200)));
  EXPECT_EQ(PointT<float>(300, 200), view.GetViewCenter());
  EXPECT_EQ(R(50, 50, 550, 350), view.GetViewRect());
}

TEST(WorldView, WholeIntegerCornerOnlyAtZoomOne) {
  WorldView view(R(0, 0, 101, 101));
  EXPECT_TRUE(view.SetViewRect(R(10.25f, 10.25f, 60.25f, 60.25f)));
  EXPECT_EQ(10.0f, view.GetViewRect().left);
  view.SetIntegerPosition(false);
  // The exact corner was kept, so switching the rounding off brings 10.25 back without setting the
  // rectangle again.
  EXPECT_EQ(10.25f, view.GetViewRect().left);
  // The point is placed within the whole world, 50.5 / 101 * 100 = 50; within the current view it
  // would land at 80.5.
  EXPECT_EQ(PointT<float>(50, 50), view.MapWorldPointToRect(PointT<float>(50.5f, 50.5f), R(0, 0, 100, 100)));
}

// Names are matched with their case, and an unknown or empty one gives None instead of an error.
TEST(WorldProjection, StringToViewportRatio) {
  EXPECT_EQ(e_ViewportRatio_Stripes, StringToViewportRatio(L"stripes"));
  EXPECT_EQ(e_ViewportRatio_Cut, StringToViewportRatio(L"cut"));
  EXPECT_EQ(e_ViewportRatio_Window, StringToViewportRatio(L"window"));
  EXPECT_EQ(e_ViewportRatio_None, StringToViewportRatio(L"Cut"));
  EXPECT_EQ(e_ViewportRatio_None, StringToViewportRatio(L""));
}
