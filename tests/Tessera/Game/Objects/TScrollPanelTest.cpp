/*
 * Checks panels that roll their contents past a fixed window at a constant speed. The project is
 * built once per test and one frame is run, so a moving panel is already a step past its start
 * when a test begins. From there the tests advance frames, switch the screen on and off or move
 * the panel, and compare its scroll offset, rectangles and projection.
 */
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TScrollPanel.h>

using namespace objtest;
using tsr::RectT;
using tsr::RefCounterPtr;
using tsr::TScrollPanel;

namespace {

// Panels of 100 x 200 at (100, 100) whose pictures span 0..300 below
// their top.
const char* const c_ProjectXml = R"(<project>
  <Screens><Rolls><TScrollPanel>
    <TScrollPanel><Position>100,100</Position><Width>100</Width><Height>200</Height></TScrollPanel>
    <Up><ScrollSpeed>-50</ScrollSpeed><TImage><A><Source>gfx/tall.bmp</Source><Position>left+0,top+0</Position></A><B><Source>gfx/tall.bmp</Source><Position>left+20,top+200</Position></B></TImage></Up>
    <Down><ScrollSpeed>50</ScrollSpeed><TImage><A><Source>gfx/tall.bmp</Source><Position>left+0,top+0</Position></A><B><Source>gfx/tall.bmp</Source><Position>left+20,top+200</Position></B></TImage></Down>
    <Still><TImage><A><Source>gfx/tall.bmp</Source><Position>left+0,top+0</Position></A><B><Source>gfx/tall.bmp</Source><Position>left+20,top+200</Position></B></TImage></Still>
  </TScrollPanel></Rolls></Screens>
  <NoWidth><TScrollPanel><P><Height>10</Height></P></TScrollPanel></NoWidth>
  <NoHeight><TScrollPanel><P><Width>10</Width></P></TScrollPanel></NoHeight>
  <NoSize><TScrollPanel><P/></TScrollPanel></NoSize>
</project>)";

// Position, Width and Height come from the unnamed inner TScrollPanel node, which sets them for
// Up, Down and Still alike.
class TScrollPanelTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    PutPictures("tall", {""}, 50, 100);
    BuildProject(c_ProjectXml, L"project/Screens/Rolls");
    up = Get<TScrollPanel>(L"Up");
    Frame();
  }
  void TearDown() override {
    up = nullptr;
    ControlFixture::TearDown();
  }
  // Used for faulty projects: a load that succeeds yields a text without the searched key, so the
  // caller's check fails.
  std::string BuildError(const wchar_t* path) {
    try {
      Load(path);
    } catch (const tsr::Exception& e) {
      return tsr::CharConv::WToU8(e.GetText());
    }
    return "no exception";
  }

  RefCounterPtr<TScrollPanel> up;
};

TEST_F(TScrollPanelTest, BothSizesAreRequired) {
  EXPECT_NE(std::string::npos, BuildError(L"project/NoWidth").find("Width{os}"));
  EXPECT_NE(std::string::npos, BuildError(L"project/NoHeight").find("Height{os}"));
  // With both sizes missing, the width is the one reported.
  EXPECT_NE(std::string::npos, BuildError(L"project/NoSize").find("Width{os}"));
}

TEST_F(TScrollPanelTest, RollsStartBelowOrAboveTheWindow) {
  struct Case {
    const wchar_t* name;
    // The contents end at 300, the second picture's top of 200 plus its height of 100. Moving up,
    // the roll starts one panel height down, at 200; moving down, it starts a full contents height
    // above, at -300. Without a speed both values are 0, although the pictures are there.
    float start, contents;
  } cases[] = {{L"Up", 200, 300}, {L"Down", -300, 300}, {L"Still", 0, 0}};
  for (const Case& c : cases) {
    const RefCounterPtr<TScrollPanel> panel = Get<TScrollPanel>(c.name);
    EXPECT_EQ(c.start, panel->GetStartOffset()) << c.name;
    EXPECT_EQ(c.contents, panel->GetContentsHeight()) << c.name;
  }
  // The contents move with the offset; the panel's own rectangle too.
  const float offset = up->GetScrollOffset(); // one frame past the start
  EXPECT_NEAR(200, offset, 1.0f);
  EXPECT_EQ(RectT<float>(100, 100 + offset, 200, 300 + offset), up->GetPlacementRect(true));
  RefCounterPtr<tsr::TImage> a;
  tsr::GetExistingObjectDeep(up->GetContainedObjects(), L"A", a);
  EXPECT_NEAR(100 + offset, a->GetSprite()->GetPlacementRect(true).top, 0.5f); // in whole pixels
  // A still panel never moves and its loop is always over.
  const RefCounterPtr<TScrollPanel> still = Get<TScrollPanel>(L"Still");
  Frames(30);
  EXPECT_EQ(0, still->GetScrollOffset());
  EXPECT_TRUE(still->IsScrollLoopFinished());
}

TEST_F(TScrollPanelTest, TheRollStartsOverAfterPassingCompletely) {
  Frames(60);
  EXPECT_NEAR(150, up->GetScrollOffset(), 1.0f); // 50 units a second upwards
  // Continues the count from the 60 frames already run. The limit of 700 ends the loop if the roll
  // never finishes.
  int frames = 60;
  while (!up->IsScrollLoopFinished() && frames < 700) {
    Frame();
    ++frames;
  }
  // More than 500 units: a little over 10 s.
  EXPECT_GE(frames, 600);
  EXPECT_LE(frames, 603);
  EXPECT_LT(up->GetScrollOffset(), -300);
  // The finished state lasts until the next frame, which puts the roll back to exactly 200 without
  // a step of movement.
  Frame();
  EXPECT_EQ(200, up->GetScrollOffset());
  EXPECT_FALSE(up->IsScrollLoopFinished());
}

TEST_F(TScrollPanelTest, ActivationRestartsTheRoll) {
  Frames(30);
  EXPECT_NE(200, up->GetScrollOffset());
  screen->SetActive(false);
  EXPECT_EQ(200, up->GetScrollOffset());
  Frames(30); // an inactive screen's clock stands still
  EXPECT_EQ(200, up->GetScrollOffset());
  // Leaves the start on purpose: deactivation has already set 200, so without this call the last
  // check could not tell whether activation resets the offset as well.
  up->Scroll(1);
  screen->SetActive(true);
  EXPECT_EQ(200, up->GetScrollOffset());
}

TEST_F(TScrollPanelTest, ContentsAreDrawnClippedToThePanel) {
  const RefCounterPtr<tsr::WorldProjection> projection = up->GetProjection();
  EXPECT_EQ(projection, up->GetProjection());
  // The view stays at the panel's own place, although the scroll offset has already shifted the
  // panel's placement rectangle.
  EXPECT_EQ(RectT<float>(100, 100, 200, 300), projection->GetViewRect());
  RectT<float> world, window;
  ASSERT_TRUE(projection->GetMapRects(tsr::PointT<int>(800, 600), &world, &window));
  EXPECT_EQ(RectT<float>(100, 100, 200, 300), world);
  EXPECT_EQ(RectT<float>(100, 100, 200, 300), window);
  // Drawing puts it in place and restores the screen's projection.
  const tsr::WorldProjection* before = &renderer->GetWorldProjection();
  Frame();
  EXPECT_EQ(before, &renderer->GetWorldProjection());
  // A moved panel gets a projection of its new place.
  up->Placement().SetPosition(tsr::PointT<float>(0, 0));
  EXPECT_EQ(RectT<float>(0, 0, 100, 200), up->GetProjection()->GetViewRect());
}

} // namespace
