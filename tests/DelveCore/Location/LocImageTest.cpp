// Location images drawn by OpenGL in a real window (under Xvfb in the tests).
#include "DelveCore/Location/DrawWindowFixture.h"
#include "DelveCore/Location/LocationTestSupport.h"
#include "Support/ErrorOf.h"

#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocLayer.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

using DelveCore::LocImage;
using DelveCore::LocLayer;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

// Layer tree that the tests below draw and probe; the pixel checks rest on its numbers. "ball"
// spans 100 to 160, so its centre is (130, 130), and "late" has its centre at (320, 70). Both lie
// on the 400 by 300 background, which shows through when they are not drawn, while (500, 400) is
// outside it.
const char* const c_Scene = R"(location 3 "scene"
  Folder "level"
    Background "back" id=1 rect=0,0,400,300 colour=0000ff
    SearchObject "ball" id=2 rect=100,100,160,160 colour=ff0000
      Mask "mask" rect=100,100,160,160 shape=ellipse
    SearchObject "late" id=3 rect=300,50,340,90 colour=00ff00
    SearchObject "ring" id=4 rect=200,100,260,160 colour=ff0000 shape=ring
    SearchObject "wedge" id=5 rect=200,200,260,260 colour=00ff00
      Mask "mask" rect=200,200,260,260 shape=wedge
)";

// Shapes are given on a scale of 0 to 100 and stretched over the layer's rectangle. The ring's box
// is 60 wide from x=200, so its hole runs from 218 to 242. The wedge keeps the half of its box
// where the x and y shares add up to less than 100.
const char* const c_Shapes = R"(shape ring
  ellipse 0,0,100,100
  cut ellipse 30,30,70,70
shape wedge
  polygon 0,0 100,0 0,100
)";

// Exists so that images have a screen to be initialised with. Its own calculation stays empty
// because Frame() signals the layer tree directly.
class TestScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
};

using loctest::c_Black;
using loctest::c_Blue;
using loctest::c_Green;
using loctest::c_Red;

// Records the order of each render signal its layer sends; one Frame() yields 0 and then 1.
class Passes : public DelveCore::LocLayerEventSink {
public:
  void OnRenderScene(LocLayer&, DelveCore::e_RenderZOrder order) override { orders.push_back(order); }
  std::vector<int> orders;
};

// Runs an action once, from the next calculation or drawing of its layer.
class Actor : public DelveCore::LocLayerEventSink {
public:
  void OnCalcScene(LocLayer&, float) override { Once(inCalc); }
  void OnRenderScene(LocLayer&, DelveCore::e_RenderZOrder) override { Once(inRender); }
  std::function<void()> inCalc, inRender;

private:
  // The slot is emptied before the call, so a signal raised by the action cannot run it again, and
  // the action may fill the slot anew. The local copy keeps the running function alive after the
  // slot is cleared.
  static void Once(std::function<void()>& act) {
    if (act) {
      const std::function<void()> once = act;
      act = nullptr;
      once();
    }
  }
};

class Hidden : public DelveCore::LocImageVisibilityCheck {
public:
  bool IsLocImageVisible(const LocImage&) const override { return false; }
};

// Rejects exactly one layer, compared by address, so an equal-looking layer elsewhere still
// passes. It keeps only a reference, so the layer must outlive the filter.
class RejectLayer : public DelveCore::LocLayerFilter {
public:
  explicit RejectLayer(const LocLayer& layer) : m_layer(layer) {}
  bool IsLayerProcessed(const LocLayer& layer) const override { return &layer != &m_layer; }

private:
  const LocLayer& m_layer;
};

using mwtest::ErrorOf;

class LocImageTest : public loctest::DrawWindowFixture {
protected:
  // The order matters: UseLocation provides the location that LoadLayerFile then reads as 3.xml.
  // The debug log is switched on first so that Log() can find warnings from any later step.
  void Open() override {
    tsr::DebugLog::Instance().Enable(true);
    UseLocation(c_Scene, "<framework><TSonoMusic><MainMusic/></TSonoMusic></framework>", c_Shapes);
    root = loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/3.xml"));
    OpenWindow(L"Location");
    screen = new TestScreen(*context);
  }
  // Images were built on layers of root and initialised with screen, so they are released before
  // both. The base fixture is torn down last, when nothing here refers to its window any more.
  void TearDown() override {
    images.clear();
    screen = nullptr;
    root = nullptr;
    DrawWindowFixture::TearDown();
  }

  // The path must name a layer of the loaded tree, since the result is dereferenced at once.
  LocLayer& Layer(const wchar_t* path) { return *root->GetChild(path); }

  // A visible image of the layer, anchored at the centre of its rectangle.
  LocImage& Show(LocLayer& layer, int style, DelveCore::LocLayerFilter* filter = nullptr,
                 bool visible = true) {
    // The vector owns the image through a counted pointer, so the returned reference survives
    // later growth of the vector and ends with images.clear() or TearDown.
    images.push_back(new LocImage(layer, style, filter, nullptr));
    LocImage& image = *images.back();
    const tsr::RectT<float> r = layer.GetRecursivePosition();
    // Visibility is set before rendering is initialised, so an image with delayed loading that
    // starts hidden is still without pictures when Show returns.
    image.SetVisible(visible);
    // For "ball" the anchor is ((100 + 160) / 2, (100 + 160) / 2) = (130, 130).
    image.InitializeRendering(*screen, PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return image;
  }

  // One frame of the whole tree; pixels in window rows from the top.
  void Frame() {
    // Calculation runs before drawing so that changes made since the last frame reach the pictures
    // first. Drawing is signalled for the Layer order alone; an image moved to LocationTop stays
    // out of the frame.
    DrawFrame(tsr::Color::Black(), [this] {
      root->SignalCalcScene(1.0f / 60, true);
      root->SignalRenderScene(DelveCore::e_RenderZOrder_Layer, true);
    });
  }
  // Reads the pixels of the latest Frame(); a change made afterwards shows only once another frame
  // is drawn.
  loctest::Rgb At(int x, int y) const { return pixels.At(x, y); }
  // Missing folders are created on the way. The cache is cleared so that the next load reads the
  // new bytes and not an earlier copy of the same name.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::string path = temp.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, bytes);
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Closes the log's streams before reading, so that buffered lines are in the file.
  std::string Log() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  }

  // Members are destroyed in reverse order, which also lets the images go before the screen and
  // the tree.
  RefCounterPtr<LocLayer> root;
  RefCounterPtr<TestScreen> screen;
  std::vector<RefCounterPtr<LocImage>> images;
};

TEST_F(LocImageTest, DrawsItsSubtreeInPassZeroButNeverTheMask) {
  Passes passes;
  Layer(L"level/ball").GetEvents().AddSink(passes);
  Show(Layer(L"level/back"), 0);
  LocImage& ball = Show(Layer(L"level/ball"), DelveCore::LocImageStyleHitMask);
  // The mask child adds no picture of its own, so the count is one.
  ASSERT_EQ(1u, ball.GetSprites().size());
  Frame();
  EXPECT_EQ((std::vector<int>{0, 1}), passes.orders);
  EXPECT_EQ(c_Blue, At(50, 50));
  EXPECT_EQ(c_Red, At(130, 130));
  // The mask's corners are white; only the red picture shows there.
  EXPECT_EQ(c_Red, At(101, 101));
  EXPECT_EQ(c_Red, At(158, 158));
  EXPECT_EQ(c_Black, At(500, 400));

  // The image's placement moves its pictures; its hit test follows.
  ball.Placement().SetTranslation(50, 0);
  ball.SetAlpha(1);
  Frame();
  // Moved by 50, the ball covers 150 to 210: x=120 is uncovered again and x=200 is newly covered.
  EXPECT_EQ(c_Blue, At(120, 130));
  EXPECT_EQ(c_Red, At(200, 130));
  EXPECT_TRUE(ball.HitTest(PointT<float>(180, 130)));
  EXPECT_FALSE(ball.HitTest(PointT<float>(120, 130)));

  // Another pass draws nothing of order 0; hidden images draw nothing.
  ball.SetVisible(false);
  Frame();
  EXPECT_EQ(c_Blue, At(200, 130));
  // The sink lives on this test's stack while the tree lasts until TearDown, so it has to be
  // detached here.
  Layer(L"level/ball").GetEvents().RemoveSink(passes);
}

// The background is not shown here, so a pixel without "late" keeps the black the frame was
// cleared to.
TEST_F(LocImageTest, ShowingHidingOrMovingAnImageToAnotherPassAfterAFrameDrawsAsItStands) {
  LocImage& late = Show(Layer(L"level/late"), 0, nullptr, false);
  Frame();
  EXPECT_EQ(c_Black, At(320, 70));
  late.SetVisible(true);
  Frame();
  EXPECT_EQ(c_Green, At(320, 70));
  // Drawn in pass 3 only, which this frame leaves out.
  late.SetRenderZOrder(DelveCore::e_RenderZOrder_LocationTop);
  Frame();
  EXPECT_EQ(c_Black, At(320, 70));
  // The image is still registered for drawing, only under the other order; hiding it, as at the
  // end of this test, leaves the tree without sinks for the Layer order.
  EXPECT_TRUE(root->HasRenderSinks(DelveCore::e_RenderZOrder_LocationTop, true));
  late.SetRenderZOrder(DelveCore::e_RenderZOrder_Layer);
  Frame();
  EXPECT_EQ(c_Green, At(320, 70));
  late.SetVisible(false);
  Frame();
  EXPECT_EQ(c_Black, At(320, 70));
  EXPECT_FALSE(root->HasRenderSinks(DelveCore::e_RenderZOrder_Layer, true));
}

// The image passes its look to its pictures only when it changed: each kind
// of change, after frames without one, is seen by the next calculation, also
// when a sink of the layer above makes it inside that calculation.
TEST_F(LocImageTest, EveryLookChangeReachesThePicturesInTheNextCalculation) {
  using tsr::CapableGraphic;
  tsr::RectPlacement external;
  // The pictures' translation is the image's position plus its translation.
  const auto at = [](float x, float y) {
    return [x, y](const CapableGraphic& s) { return s.Placement().GetTranslation() == PointT<float>(x, y); };
  };
  // When "external" is set, the placement is attached before the settling calculations, and the
  // change then alters an object the image merely points to.
  struct Case {
    const char* what;
    bool external;
    std::function<void(LocImage&)> change;
    std::function<bool(const CapableGraphic&)> seen;
  };
  const Case cases[] = {
      {"translation", false, [](LocImage& i) { i.Placement().SetTranslation(30, 5); }, at(30, 5)},
      {"position", false, [](LocImage& i) { i.Placement().SetPosition(PointT<float>(7, 9)); }, at(7, 9)},
      {"external placement", true, [&](LocImage&) { external.SetTranslation(-20, 40); }, at(-20, 40)},
      {"external placement set", false,
       [&](LocImage& i) {
         // The values are filled in before attaching, so here it is the attaching itself that the
         // image must notice.
         external.SetTranslation(11, 12);
         i.SetExternalPlacement(&external);
       },
       at(11, 12)},
      {"alpha", false, [](LocImage& i) { i.SetAlpha(0.25f); },
       [](const CapableGraphic& s) { return s.GetAlpha() == 0.25f; }},
      {"scaling", false, [](LocImage& i) { i.SetScaling(2, 3); },
       [](const CapableGraphic& s) { return s.GetScaling() == PointT<float>(2, 3); }},
      {"angle", false, [](LocImage& i) { i.SetRotationAngle(15); },
       [](const CapableGraphic& s) { return s.GetRotationAngle() == 15; }},
      {"colour", false, [](LocImage& i) { i.SetColor(tsr::Color(10, 20, 30, 40), tsr::e_EnvColorMode_Add); },
       [](const CapableGraphic& s) {
         return s.GetColor() == tsr::Color(10, 20, 30, 40) && s.GetColorMode() == tsr::e_EnvColorMode_Add;
       }},
  };
  Actor above;
  Layer(L"level").GetEvents().AddSink(above);
  for (const Case& c : cases) {
    for (const bool inside : {false, true}) {
      // Clears the translation left by the previous round, which would otherwise already satisfy
      // the check.
      external = tsr::RectPlacement();
      LocImage& ball = Show(Layer(L"level/ball"), 0);
      ball.SetExternalPlacement(c.external ? &external : nullptr);
      // The first calculation hands over the initial look and the second has nothing new, so the
      // change below must be noticed on its own.
      for (int frame = 0; frame < 2; ++frame)
        root->SignalCalcScene(1.0f / 60, true);
      const CapableGraphic& sprite = *ball.GetSprites().at(0);
      // Guards against an empty proof: the expected look must not be there before the change.
      ASSERT_FALSE(c.seen(sprite)) << c.what;
      // The sink sits on the parent layer, so its action runs within the same SignalCalcScene
      // call, before the ball's turn.
      if (inside)
        above.inCalc = [&] { c.change(ball); };
      else
        c.change(ball);
      // Exactly one calculation is allowed; a look that arrived a frame late would fail.
      root->SignalCalcScene(1.0f / 60, true);
      EXPECT_TRUE(c.seen(sprite)) << c.what << (inside ? " inside" : "");
      // Old images stay in the fixture's vector until TearDown, beyond the life of the local
      // placement, so the pointer is taken back. Hiding the ball keeps it out of later rounds.
      ball.SetExternalPlacement(nullptr);
      ball.SetVisible(false);
    }
  }
  Layer(L"level").GetEvents().RemoveSink(above);
}

// A shown image drawn in earlier frames is left out at once when a
// visibility check is set, or when a sink drawn before it hides it.
TEST_F(LocImageTest, AnImageHiddenAfterFramesIsNotDrawnInTheNextOne) {
  Show(Layer(L"level/back"), 0);
  Hidden hidden;
  Actor actor;
  struct Case {
    const char* what;
    const wchar_t* actorLayer; // null: no actor
    bool check;
  } cases[] = {
      {"visibility check", nullptr, true},
      {"hidden by a sink of its own layer", L"level/ball", false},
      {"hidden by a sink of the layer above", L"level", false},
  };
  for (const Case& c : cases) {
    // Added before the image is shown, so that on the shared layer the actor is signalled ahead of
    // the image.
    if (c.actorLayer)
      Layer(c.actorLayer).GetEvents().AddSink(actor);
    LocImage& ball = Show(Layer(L"level/ball"), 0);
    // The actor has no action yet, so this frame shows the ball normally and proves that it was
    // being drawn.
    Frame();
    ASSERT_EQ(c_Red, At(130, 130)) << c.what;
    if (c.check)
      ball.SetVisibilityCheck(&hidden);
    // Runs in the middle of drawing, after this frame's calculation, so the image must check its
    // state again just before it draws.
    if (c.actorLayer)
      actor.inRender = [&] { ball.SetVisible(false); };
    Frame();
    EXPECT_EQ(c_Blue, At(130, 130)) << c.what;
    // The check is a local object and the image outlives it, so it is detached before the next
    // case.
    ball.SetVisibilityCheck(nullptr);
    ball.SetVisible(false);
    if (c.actorLayer)
      Layer(c.actorLayer).GetEvents().RemoveSink(actor);
  }
}

TEST_F(LocImageTest, TheMasksBlackPixelsAreTheHitArea) {
  LocImage& ball = Show(Layer(L"level/ball"), DelveCore::LocImageStyleHitMask);
  ASSERT_TRUE(ball.GetMask());
  EXPECT_TRUE(ball.GetMask()->IsLoadedFromImage());
  EXPECT_EQ(tsr::RectT<float>(100, 100, 160, 160), ball.GetMask()->GetPosition());
  // The right edge is exclusive: 159.5 hits and 160 misses. (101, 101) is inside the box but on a
  // white corner of the mask. Both hit tests must agree on each point; they part once the touch
  // area is wider, as the touch area test shows.
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {130, 130, true},    {100, 130, true}, {159.5f, 130, true}, {101, 101, false},   {158, 158, false},
      {99.5f, 130, false}, {99, 130, false}, {160, 130, false},   {130, 99.9f, false}, {500, 500, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hit, ball.HitTest(PointT<float>(c.x, c.y))) << c.x << ", " << c.y;
    EXPECT_EQ(c.hit, ball.GetMask()->HitTestExact(PointT<float>(c.x, c.y))) << c.x << ", " << c.y;
  }
  // Pictures of no mask and images without one never hit.
  EXPECT_FALSE(Show(Layer(L"level/back"), 0).HitTest(PointT<float>(50, 50)));
}

// A picture of a named shape is drawn and hit only where its shape is: the
// ring's hole and its box's corners show what lies behind and miss. A mask of
// a named shape hits where that shape is, wherever the picture is drawn.
TEST_F(LocImageTest, AShapedPictureOrMaskIsHitWhereItsShapeIsNotAllOverItsBox) {
  Show(Layer(L"level/back"), 0);
  LocImage& ring = Show(Layer(L"level/ring"), DelveCore::LocImageStyleHitMask);
  LocImage& wedge = Show(Layer(L"level/wedge"), DelveCore::LocImageStyleHitMask);
  Frame();
  EXPECT_EQ(c_Red, At(206, 130));
  // Half way across the box, (230 - 200) / 60 = 50, which is inside the cut from 30 to 70.
  EXPECT_EQ(c_Blue, At(230, 130)) << "the hole";
  EXPECT_EQ(c_Blue, At(201, 101)) << "a corner";
  ASSERT_TRUE(ring.GetMask());
  // The ring has no mask layer, so its hit area comes from its own shape and not from a mask
  // picture.
  EXPECT_FALSE(ring.GetMask()->IsLoadedFromImage());
  EXPECT_TRUE(ring.HitTest(PointT<float>(206, 130)));
  EXPECT_FALSE(ring.HitTest(PointT<float>(230, 130)));
  EXPECT_FALSE(ring.HitTest(PointT<float>(201, 101)));

  // The wedge's picture fills its whole box and is green here, yet the same point must miss below:
  // 50 / 60 is about 83 on both axes, and 83 + 83 lies beyond the diagonal at 100. At (205, 205)
  // the sum is only about 17.
  EXPECT_EQ(c_Green, At(250, 250));
  ASSERT_TRUE(wedge.GetMask());
  EXPECT_TRUE(wedge.GetMask()->IsLoadedFromImage());
  EXPECT_TRUE(wedge.HitTest(PointT<float>(205, 205)));
  EXPECT_FALSE(wedge.HitTest(PointT<float>(250, 250)));
}

TEST_F(LocImageTest, TheTouchAreaWidensTheHitTest) {
  // Column 0 of row 30 is the ellipse's leftmost black pixel.
  Put("xml/project.xml",
      "<project><GameParameters><TouchArea_PC>5</TouchArea_PC></GameParameters></project>");
  LocImage& wide = Show(Layer(L"level/ball"), DelveCore::LocImageStyleHitMask);
  // A touch area of 5 reaches two pixels to each side: from the black pixel at x=100 it covers 98
  // but not 97. HitTestExact ignores it.
  EXPECT_EQ(5, wide.GetMask()->GetTouchArea());
  EXPECT_TRUE(wide.HitTest(PointT<float>(98, 130)));
  EXPECT_FALSE(wide.HitTest(PointT<float>(97, 130)));
  EXPECT_FALSE(wide.GetMask()->HitTestExact(PointT<float>(98, 130)));

  Put("xml/project.xml", "<project/>");
  LocImage& narrow = Show(Layer(L"level/ball"), DelveCore::LocImageStyleHitMask);
  // Without the setting the area is 1, the pixel itself, so 98 misses again.
  EXPECT_EQ(1, narrow.GetMask()->GetTouchArea());
  EXPECT_FALSE(narrow.HitTest(PointT<float>(98, 130)));
  EXPECT_TRUE(narrow.HitTest(PointT<float>(100, 130)));
}

TEST_F(LocImageTest, ADelayedImageLoadsWhenFirstShown) {
  LocLayer& late = Layer(L"level/late");
  LocImage& image = Show(late, DelveCore::LocImageStyleDelayedLoading, nullptr, false);
  EXPECT_TRUE(image.GetSprites().empty());
  EXPECT_TRUE(late.IsLoadingDelayed());
  image.LoadIfDelayed();
  EXPECT_EQ(1u, image.GetSprites().size());
  // Resetting drops the screen, and initialising again while hidden brings back the unloaded
  // state, so the load by SetVisible can be tested apart from the one by LoadIfDelayed.
  image.ResetRendering();
  EXPECT_EQ(nullptr, image.GetScreen());
  image.InitializeRendering(*screen, PointT<float>(320, 70));
  EXPECT_TRUE(image.GetSprites().empty());
  image.SetVisible(true);
  ASSERT_EQ(1u, image.GetSprites().size());
  Frame();
  EXPECT_EQ(c_Green, At(320, 70));
  // With a hit mask it loads at once, even while invisible.
  EXPECT_EQ(1u, Show(Layer(L"level/ball"), 3, nullptr, false).GetSprites().size());
}

TEST_F(LocImageTest, AFilterSkipsALayerWithItsSubtree) {
  RejectLayer filter(Layer(L"level/ball"));
  // One image on the folder draws the pictures of its whole subtree, so no other layer needs an
  // image here.
  LocImage& level = Show(Layer(L"level"), 0, &filter);
  // The background, "late", "ring" and "wedge" (its mask draws nothing).
  EXPECT_EQ(4u, level.GetSprites().size());
  Frame();
  EXPECT_EQ(c_Blue, At(130, 130));
  EXPECT_EQ(c_Green, At(320, 70));
}

TEST_F(LocImageTest, APackedPictureThatNeedsAMaskNeedsAMaskPicture) {
  // The picture of "late" doubles as the packed page; the source named below is this path without
  // "000.png".
  Put("gfx/packed/atlas000.png", mwtest::ReadFile(temp.File("data/GameData/gfx/locations/3/level-late.png")));
  LocLayer& late = Layer(L"level/late");
  late.SetPackedImageSource(L"gfx/packed/atlas", L"40 40 1 (0 1 (0 0 0 40 0 40))");
  // Drawn without a mask.
  Show(late, 0);
  Frame();
  EXPECT_EQ(c_Green, At(320, 70));
  images.clear();
  EXPECT_EQ(L"Object needs a mask but it does not exist and cannot be created. Location needs repacking? "
            L"Layer: 'level/late'.",
            ErrorOf([&] { Show(late, DelveCore::LocImageStyleHitMask); }));
  // An auto-mask picture serves instead.
  late.SetAutoMask(L"gfx/locations/3/level-ball-mask.png");
  // The borrowed mask is the ball's ellipse, black in the middle, so the centre of "late" hits.
  EXPECT_TRUE(Show(late, DelveCore::LocImageStyleHitMask).HitTest(PointT<float>(320, 70)));
}

TEST_F(LocImageTest, PictureNamesStayInsideTheDataFolder) {
  LocLayer& late = Layer(L"level/late");
  // Covers an absolute path, a path that climbs out half way and a bare parent folder. Each must
  // raise an error that names the layer.
  for (const wchar_t* name : {L"/etc/passwd", L"gfx/../../secret.png", L".."}) {
    late.SetImageSource(name);
    const std::wstring error = ErrorOf([&] { Show(late, 0); });
    EXPECT_NE(std::wstring::npos, error.find(L"Layer 'level/late'")) << name << ": " << error;
  }
  late.SetImageSource(L"gfx/locations/3/level-late.png");
  LocLayer& ball = Layer(L"level/ball");
  // The ball's own picture stays valid, so the failure comes from the mask alone. Position 0 in
  // the check means that the message starts with the mask's text, followed by the inner error.
  ball.GetMask()->SetImageSource(L"/etc/hostname");
  const std::wstring error = ErrorOf([&] { Show(ball, DelveCore::LocImageStyleHitMask); });
  EXPECT_EQ(0u, error.find(L"Mask cannot be created. Layer 'level/ball/mask'. Exception: ")) << error;
}

TEST_F(LocImageTest, OnlyLocalizedImagesReloadAndOnlyOnPermanentChanges) {
  const std::string green = mwtest::ReadFile(temp.File("data/GameData/gfx/locations/3/level-late.png"));
  // The {lng} part of the source is replaced by the language id. EN gets a green picture and DE a
  // blue one, so the drawn colour tells which file was loaded.
  Put("gfx/EN/flag.png", green);
  Put("gfx/DE/flag.png", mwtest::ReadFile(temp.File("data/GameData/gfx/locations/3/level-back.png")));
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  LocLayer& late = Layer(L"level/late");
  late.SetImageSource(L"gfx/{lng}/flag.png");
  LocImage& flag = Show(late, 0);
  // Serves as the control: its source has no {lng}, so even a permanent change must leave its
  // picture object in place.
  LocImage& ball = Show(Layer(L"level/ball"), 0);
  const tsr::CapableGraphic* const flagSprite = flag.GetSprites().at(0);
  const tsr::CapableGraphic* const ballSprite = ball.GetSprites().at(0);
  Frame();
  EXPECT_EQ(c_Green, At(320, 70));

  tsr::ResourceLoader::Instance().SetLanguageId(L"DE");
  tsr::Locale& locale = tsr::Locale::Instance();
  context->GetGraphicFactory().OnLanguageChange(locale, false);
  // The second argument marks a temporary change, after which both images must keep their picture
  // objects; the calls with false further down are the permanent one.
  flag.OnLanguageChange(locale, true);
  ball.OnLanguageChange(locale, true);
  EXPECT_EQ(flagSprite, flag.GetSprites().at(0));
  flag.OnLanguageChange(locale, false);
  ball.OnLanguageChange(locale, false);
  EXPECT_NE(flagSprite, flag.GetSprites().at(0));
  EXPECT_EQ(ballSprite, ball.GetSprites().at(0));
  Frame();
  EXPECT_EQ(c_Blue, At(320, 70));
}

TEST_F(LocImageTest, AMissingPictureGivesThePlaceholderAndAWarning) {
  LocLayer& late = Layer(L"level/late");
  late.SetImageSource(L"gfx/locations/3/none.png");
  LocImage& image = Show(late, 0);
  ASSERT_EQ(1u, image.GetSprites().size());
  // The placeholder is 100 wide, while the layer's rectangle is only 40, so the width shows that
  // it was not taken from the layer.
  EXPECT_EQ(100, static_cast<tsr::SpriteBase&>(*image.GetSprites()[0]).GetWidth());
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("(Warning)")) << log;
  EXPECT_NE(std::string::npos, log.find("of layer 'level/late' is missing")) << log;
}

} // namespace
