// Click effects of the drawn cursor in the screen manager's frame loop: the
// standard cursor is asked for at the start of every frame's calculation.
#include "Tessera/Game/ManagerFixtureOf.h"
#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Nucleus/MessageLoop.h>

#include <SDL.h>

#include <functional>
#include <vector>

using tsr::RefCounterPtr;

namespace {

// "Spark": a burst of three dots, each living 20 frames.
const char* const c_SparkEmitter = R"(emitter "Spark"
  layer spark
    shape 1
    life 20
    single_burst
    burst_count 3
  end
end
)";

// Both cursors have a click effect, as the demo's do.
const char* const c_FrameworkXml = R"(<framework><TCursor>
  <TCursor><Source>gfx/cursor.bmp</Source>
    <ClickParticleEffect><Source>particles/fx.kiln</Source><EmitterName>Spark</EmitterName></ClickParticleEffect>
  </TCursor>
  <CursorStd/><CursorAni/>
</TCursor></framework>)";

// A press and release of the left button for every user event, handed out
// in the frame loop's message step.
class ClickDispatcher : public tsr::impl::SystemEventDispatcher {
public:
  tsr::MouseInput* mouse = nullptr;
  void DispatchSystemEvent(const SDL_Event& event) override {
    if (event.type != SDL_USEREVENT || !mouse)
      return;
    mouse->FireMouseButtonDown(tsr::e_MouseButton_Left);
    mouse->FireMouseButtonUp(tsr::e_MouseButton_Left);
  }
};

void ClickInNextMessageStep() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

// The cursors and their effect are in place before the manager makes its
// cursor screen.
class ClickEffectBase : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    const std::string effect = objtest::MakeKilnEffect(std::string(objtest::c_DotShape) + c_SparkEmitter);
    ASSERT_FALSE(effect.empty());
    Put("GameData/particles/fx.kiln", effect);
    Put("GameData/gfx/cursor.bmp", spritetest::WhiteBmp(32, 32));
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    tsr::ResourceLoader::Instance().ClearCache();
    ASSERT_EQ(0, SDL_Init(SDL_INIT_EVENTS));
    dispatcher.mouse = &window->GetMouseInput();
    tsr::impl::SetSystemEventDispatcher(&dispatcher);
    const bool up[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(100, 100), up);
  }
  void TearDown() override {
    tsr::impl::SetSystemEventDispatcher(nullptr);
    SDL_Quit();
    ObjectFixture::TearDown();
  }

  ClickDispatcher dispatcher;
};

// A main screen that reports each of its draws.
class DrawnScreen : public gametest::LoopScreen {
public:
  using LoopScreen::LoopScreen;
  void RenderScene() override {
    if (onDraw)
      onDraw();
    LoopScreen::RenderScene();
  }
  std::function<void()> onDraw;
};

class CursorClickEffectTest : public gametest::ManagerFixtureOf<ClickEffectBase> {
protected:
  tsr::impl::CursorScreen& Cursors() {
    return dynamic_cast<tsr::impl::CursorScreen&>(*context->GetCursorManager().GetCursorManagerImpl());
  }
  // Vertices drawn since the last call.
  unsigned long TakeDrawnVertices() {
    unsigned long vertices = 0;
    for (const rendertest::Draw& draw : renderer->draws)
      vertices += draw.count;
    renderer->draws.clear();
    return vertices;
  }
};

// What a frame's draw of the main screen finds: the effects the shown cursor
// kept through the last calculation, and what the frame before drew.
struct Seen {
  int frame;
  size_t effects;
  unsigned long vertices;
};

TEST_F(CursorClickEffectTest, AClickEffectIsCalculatedAndDrawnUntilItDies) {
  const RefCounterPtr<DrawnScreen> main = new DrawnScreen(*context);
  const int c_ClickFrame = 5, c_LastFrame = 60;
  std::vector<Seen> seen;
  RefCounterPtr<tsr::TCursor> shown;
  main->onDraw = [&] {
    const RefCounterPtr<tsr::TCursor> cursor = Cursors().GetCursor();
    if (!shown)
      shown = cursor;
    EXPECT_EQ(shown.Get(), cursor.Get());
    seen.push_back({main->frames, cursor ? cursor->GetRunningEffects().size() : 0, TakeDrawnVertices()});
  };
  main->onCalc = [&](int frame) {
    if (frame == c_ClickFrame)
      ClickInNextMessageStep();
    if (frame == c_LastFrame)
      main->QuitScreenLoop();
  };
  manager->ShowMainScreen(*main, true, 0.0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(L"CursorStd", shown->GetObjectName());
  // Before the click only the cursor picture is drawn.
  unsigned long picture = 0;
  size_t i = 0;
  for (; i < seen.size() && seen[i].frame <= c_ClickFrame; ++i) {
    EXPECT_EQ(0u, seen[i].effects) << seen[i].frame;
    picture = seen[i].vertices;
  }
  EXPECT_GT(picture, 0u);
  // Pressed in the next message step: the effect outlives the standard
  // request of the calculation that follows, and its particles are drawn
  // in the frames after it.
  ASSERT_LT(i + 1, seen.size());
  EXPECT_EQ(1u, seen[i].effects) << "after the calculation of frame " << seen[i].frame;
  int running = 0, drawn = 0;
  for (; i + 1 < seen.size(); ++i) {
    running += seen[i].effects == 1;
    drawn += seen[i + 1].vertices > picture;
    if (seen[i].effects == 0) {
      EXPECT_EQ(picture, seen[i + 1].vertices)
          << "frame " << seen[i + 1].frame << ": drawn after the effect went";
    }
  }
  EXPECT_GE(running, 10);
  EXPECT_GE(drawn, 10);
  // Dropped once its particles have died.
  EXPECT_EQ(0u, seen.back().effects);
  EXPECT_TRUE(shown->GetRunningEffects().empty());
}

// The pointer leaves a button three frames after a click on it, and the
// screen asks for "CursorAni" from then on: the standard cursor's effect
// still runs to its end and is drawn under the new cursor. A press while
// "CursorAni" is shown starts an effect in it alone.
TEST_F(CursorClickEffectTest, AnEffectRunsToItsEndAfterItsCursorIsReplaced) {
  const RefCounterPtr<DrawnScreen> main = new DrawnScreen(*context);
  const int c_ClickFrame = 5, c_SwitchFrame = 8, c_SecondClickFrame = 40, c_LastFrame = 70;
  RefCounterPtr<tsr::TCursor> standard, animated;
  struct Drawn {
    int frame;
    bool animatedShown;
    size_t standardEffects, animatedEffects;
    unsigned long vertices;
  };
  std::vector<Drawn> drawn;
  main->onDraw = [&] {
    const RefCounterPtr<tsr::TCursor> cursor = Cursors().GetCursor();
    ASSERT_TRUE(cursor);
    drawn.push_back({main->frames, cursor.Get() == animated.Get(), standard->GetRunningEffects().size(),
                     animated->GetRunningEffects().size(), TakeDrawnVertices()});
  };
  main->onCalc = [&](int frame) {
    if (frame == 1) {
      ASSERT_TRUE(Cursors().SetSpriteCursor(L"CursorAni"));
      animated = Cursors().GetCursor();
      ASSERT_TRUE(Cursors().SetSpriteCursor(L"CursorStd"));
      standard = Cursors().GetCursor();
    }
    if (frame == c_ClickFrame || frame == c_SecondClickFrame)
      ClickInNextMessageStep();
    if (frame >= c_SwitchFrame)
      Cursors().SetSpriteCursor(L"CursorAni");
    if (frame == c_LastFrame)
      main->QuitScreenLoop();
  };
  manager->ShowMainScreen(*main, true, 0.0);
  ASSERT_TRUE(standard && animated);
  ASSERT_GT(drawn.size(), 3u);
  // Frame 3 drew the picture alone; both cursors have the same one.
  const unsigned long picture = drawn[3].vertices;
  EXPECT_GT(picture, 0u);
  int runOn = 0, drawnOn = 0;
  for (size_t i = 0; i + 1 < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    EXPECT_EQ(d.frame >= c_SwitchFrame, d.animatedShown) << d.frame;
    if (d.frame < c_SecondClickFrame) {
      EXPECT_EQ(0u, d.animatedEffects) << d.frame;
    }
    if (!d.animatedShown || d.standardEffects == 0)
      continue;
    ++runOn;
    drawnOn += drawn[i + 1].vertices > picture;
  }
  // Of the effect's life of about 20 frames, 3 ran before the switch.
  EXPECT_GE(runOn, 12);
  EXPECT_GE(drawnOn, 12);
  EXPECT_LT(runOn, c_SecondClickFrame - c_SwitchFrame) << "it dies";
  EXPECT_TRUE(standard->GetRunningEffects().empty());
  int animatedRunning = 0;
  for (const Drawn& d : drawn) {
    animatedRunning += d.animatedEffects == 1;
    if (d.frame >= c_SecondClickFrame) {
      EXPECT_EQ(0u, d.standardEffects) << d.frame;
    }
  }
  EXPECT_GE(animatedRunning, 10);
}

} // namespace
