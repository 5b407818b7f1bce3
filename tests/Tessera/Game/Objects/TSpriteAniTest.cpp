/*
 * Runs sprite animations and mouse cursors, built from project XML, on a fake renderer whose clock
 * moves by a fixed step, so the picture shown after a given number of frames can be worked out
 * exactly. Each test loads its own node into the shared list, advances it with Run and then reads
 * the sprites. The list must be loaded before Run or any lookup by name, since both go through it.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Graphics/Sprite.h>

#include <cmath>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TCursor;
using tsr::TSpriteAni;

namespace {

// The inner TSpriteAni node holds the defaults for its siblings: eight pictures at 4 a second, so
// one pass takes 2 s. Each sibling overrides only what its case is about.
const char* const c_ProjectXml = R"(<project>
  <Anim>
    <TSpriteAni>
      <TSpriteAni><Source>gfx/strip.bmp</Source><Frames>8</Frames><FrameRate>4</FrameRate></TSpriteAni>
      <Looping/>
      <Resting><LoopDelay>1</LoopDelay></Resting>
      <Once><Loop>false</Loop></Once>
      <Still><FrameRate>0</FrameRate><StartFrame>3</StartFrame><RotateSpeed>90</RotateSpeed>
        <AlphaSpeed>-0.5</AlphaSpeed></Still>
    </TSpriteAni>
  </Anim>
  <Cursors>
    <TCursor>
      <Centred><Source>gfx/cursor.bmp</Source><ClickPoint>16,16</ClickPoint></Centred>
      <Corner><Source>gfx/cursor.bmp</Source></Corner>
      <Worded><Source>gfx/cursor.bmp</Source><ClickPoint>right+8,top+4</ClickPoint></Worded>
    </TCursor>
  </Cursors>
</project>)";

class TSpriteAniTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/strip.bmp", spritetest::WhiteBmp(64, 8));
    Put("GameData/gfx/cursor.bmp", spritetest::WhiteBmp(32, 32));
    screen->SetActive(true);
  }
  void TearDown() override {
    list = nullptr;
    ObjectFixture::TearDown();
  }
  // Runs the objects for a number of 1/60 s frames.
  void Run(int frames) {
    // Display moves the clock on and comes first, so CalcScene already sees the new time.
    for (int i = 0; i < frames; ++i) {
      renderer->Display();
      for (const auto& object : list->GetObjectVector())
        object->CalcScene();
    }
  }
  template <class T> RefCounterPtr<T> Get(const std::wstring& name) {
    RefCounterPtr<T> object;
    list->GetExistingObject(name, object);
    return object;
  }
  int Frame(const std::wstring& name) {
    // The sprite's frame has a fractional part while a picture is showing; the floor gives the
    // picture's index, counted from 0.
    return static_cast<int>(std::floor(Get<TSpriteAni>(name)->GetSprite()->GetFrame()));
  }

  RefCounterPtr<tsr::TObjectList> list;
};

// 15 frames of 1/60 s per picture at 4 pictures a second; each check falls
// in the middle of a picture.
TEST_F(TSpriteAniTest, FramesLoopRestAndStop) {
  list = Load(L"project/Anim");
  // Frame counts are totals since loading. At 157 frames, 157 / 15 is 10.4, so Looping shows 10 -
  // 8 = 2. Resting waits from frame 120 to 180, so at 217 it has run 37 frames of its second pass
  // and shows picture 2.
  struct Sample {
    int frames;
    int looping, resting, once;
  } samples[] = {
      {97, 6, 6, 6},  // 1.6 s
      {157, 2, 0, 7}, // 2.6 s: looped, resting, stopped on the last picture
      {217, 6, 2, 7}, // 3.6 s: the rest took a second
  };
  int done = 0;
  for (const Sample& s : samples) {
    // The objects keep their state between samples, so only the difference to the previous total
    // is run.
    Run(s.frames - done);
    done = s.frames;
    EXPECT_EQ(s.looping, Frame(L"Looping")) << s.frames;
    EXPECT_EQ(s.resting, Frame(L"Resting")) << s.frames;
    EXPECT_EQ(s.once, Frame(L"Once")) << s.frames;
  }
  EXPECT_TRUE(Get<TSpriteAni>(L"Once")->GetAnimation().IsAnimationOver());
  // Reset starts again from the first picture.
  Get<TSpriteAni>(L"Once")->Reset();
  EXPECT_EQ(0, Frame(L"Once"));
  EXPECT_FALSE(Get<TSpriteAni>(L"Once")->GetAnimation().IsAnimationOver());
}

TEST_F(TSpriteAniTest, WithoutFrameRateTheStartFrameStaysButTurnsAndFades) {
  list = Load(L"project/Anim");
  Run(60);
  const RefCounterPtr<tsr::Sprite> sprite = Get<TSpriteAni>(L"Still")->GetSprite();
  // StartFrame counts from 1 and the sprite's frame from 0, so 3 becomes 2.
  EXPECT_EQ(2, Frame(L"Still"));
  // One second at 90 degrees a second; the tolerance of 3 allows for two frames of 1.5 degrees
  // each.
  EXPECT_NEAR(90, sprite->GetRotationAngle(), 3);
  EXPECT_NEAR(0.5f, sprite->GetAlpha(), 0.02f);
  // A clone reads the same node afresh.
  RefCounterPtr<tsr::TObject> clone = Get<TSpriteAni>(L"Still")->Clone();
  EXPECT_EQ(2, static_cast<int>(dynamic_cast<TSpriteAni&>(*clone).GetSprite()->GetFrame()));
  EXPECT_FLOAT_EQ(1, dynamic_cast<TSpriteAni&>(*clone).GetSprite()->GetAlpha());
}

// The picture's click point lies on the mouse position.
TEST_F(TSpriteAniTest, CursorHotSpotFollowsTheMouse) {
  list = Load(L"project/Cursors");
  const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
  window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(100, 60), buttons);
  const tsr::PointT<float> mouse = screen->GetCoordConv().WindowToWorld(tsr::PointT<int>(100, 60));
  struct Case {
    const wchar_t* name;
    // The expected distance from the picture's top left corner to the hot spot. Without a
    // ClickPoint it is 0,0, and in "right+8,top+4" only the offsets count: the 32 wide picture
    // adds nothing.
    float dx, dy;
  } cases[] = {{L"Centred", 16, 16}, {L"Corner", 0, 0}, {L"Worded", 8, 4}};
  Run(1);
  for (const Case& c : cases) {
    const RefCounterPtr<TCursor> cursor = Get<TCursor>(c.name);
    // A cursor offers its picture through GetSprite only; its graphic stays null.
    EXPECT_EQ(nullptr, cursor->GetGraphic().Get());
    const tsr::RectT<float> rect = cursor->GetSprite()->GetPlacementRect(true);
    EXPECT_FLOAT_EQ(mouse.x - c.dx, rect.left) << c.name;
    EXPECT_FLOAT_EQ(mouse.y - c.dy, rect.top) << c.name;
    EXPECT_FLOAT_EQ(32, rect.right - rect.left) << c.name;
  }
  // A press reaches every cursor and starts nothing yet; the hot spot stays.
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  Run(1);
  EXPECT_FLOAT_EQ(mouse.x - 16, Get<TCursor>(L"Centred")->GetSprite()->GetPlacementRect(true).left);
}

} // namespace
