// Sounds of sprite animations and particle emitters, and the cursor's click
// effects, over the recording audio library.
#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Particles/ParticleEmitter.h>

using namespace objtest;
using tsr::RefCounterPtr;

namespace {

using EventList = std::vector<std::string>;

// Each test loads one of the three groups. The strip is 64 wide with 8 frames, so a picture is 8 x
// 8. Plain has a general click effect without sound and one of its own for objects of type TPanel,
// with a sound, which lets the tests tell by ear which was chosen. Bare has neither.
const char* const c_ProjectXml = R"(<project><Fx>
  <Anim><TSpriteAni>
    <Once><Source>gfx/strip.bmp</Source><Frames>8</Frames><FrameRate>8</FrameRate><Loop>false</Loop>
      <Sound><Start>Whirr</Start><Stop>Whirr Stop</Stop></Sound></Once>
  </TSpriteAni></Anim>
  <Emit><TParticleEmitter>
    <Pop><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName><RestartNotAliveDelay>0</RestartNotAliveDelay>
      <Sound><Start>Pop</Start></Sound></Pop>
  </TParticleEmitter></Emit>
  <Cursor><TCursor>
    <Plain><Source>gfx/cursor.bmp</Source>
      <ClickParticleEffect><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></ClickParticleEffect>
      <ObjectClickParticleEffect>
        <TPanel><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName><Sound><Start>Panel</Start></Sound></TPanel>
      </ObjectClickParticleEffect></Plain>
    <Bare><Source>gfx/cursor.bmp</Source></Bare>
  </TCursor></Cursor>
</Fx></project>)";

class EffectSoundsTest : public RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    const std::string effect = MakeKilnEffect(std::string(c_DotShape) + c_PuffEmitter);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // effect file.
    ASSERT_FALSE(effect.empty());
    Put("GameData/particles/fx.kiln", effect);
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/strip.bmp", spritetest::WhiteBmp(64, 8));
    Put("GameData/gfx/cursor.bmp", spritetest::WhiteBmp(32, 32));
    // Has to come before the objects are loaded: the sprite animation sounds at its start only on
    // an active screen.
    screen->SetActive(true);
    renderer->Display();
    const bool up[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(0, 0), up);
  }
  void TearDown() override {
    list = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void Build(const wchar_t* group) {
    list = Load(std::wstring(L"project/Fx/") + group);
    // Drops what was heard while loading. The animation test calls Load itself because it checks
    // just that sound.
    Heard();
  }
  template <class T> RefCounterPtr<T> Get(const std::wstring& name) {
    RefCounterPtr<T> object;
    list->GetExistingObject(name, object);
    return object;
  }
  // One 1/60 s frame of one object.
  void Frame(tsr::TObject& object) {
    // Display makes the clock tick, so it comes first and the calculation sees the new time.
    renderer->Display();
    object.CalcScene();
    object.Render();
  }

  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(EffectSoundsTest, ASpriteAnimationSoundsWhileItRuns) {
  list = Load(L"project/Fx/Anim");
  const auto once = Get<tsr::TSpriteAni>(L"Once");
  EXPECT_EQ(EventList{"Whirr"}, Heard()) << "started on an active screen";
  // Eight pictures at eight a second: over after a second.
  for (int i = 0; i < 50; ++i)
    Frame(*once);
  // 50 frames are 0.83 s, which is in the seventh of the eight pictures: still running, and the
  // start is not repeated.
  EXPECT_EQ(EventList{}, Heard());
  for (int i = 0; i < 20; ++i)
    Frame(*once);
  // 70 frames in all, 1.17 s, are past the end of the one-second run.
  EXPECT_TRUE(once->GetAnimation().IsAnimationOver());
  EXPECT_EQ(EventList{"Whirr Stop"}, Heard());
  // A reset runs the animation, and its sound, again.
  once->Reset();
  // After its end the animation has no sound left to stop, and the reset itself starts none; that
  // waits for the next frame.
  EXPECT_EQ(EventList{}, Heard());
  Frame(*once);
  EXPECT_EQ(EventList{"Whirr"}, Heard());
  once->Reset();
  // Here the reset comes in the middle of a run, so the sound is stopped at once.
  EXPECT_EQ(EventList{"Whirr Stop"}, Heard());
  // Not on an inactive screen.
  screen->SetActive(false);
  Frame(*once);
  // The reset animation would sound again with this frame, as it did above, if the screen were
  // active.
  EXPECT_EQ(EventList{}, Heard());
}

TEST_F(EffectSoundsTest, AnEmitterSoundsAtEveryStartAndRestart) {
  Build(L"Emit");
  const auto pop = Get<tsr::TParticleEmitter>(L"Pop");
  int pops = 0;
  // The restart delay is 0, so the second sound follows once the first puff has died. The limit of
  // 600 frames, ten seconds, ends the loop if no restart comes.
  for (int frame = 0; frame < 600 && pops < 2; ++frame) {
    Frame(*pop);
    for (const std::string& event : Heard()) {
      EXPECT_EQ("Pop", event);
      ++pops;
    }
  }
  EXPECT_EQ(2, pops) << "the start and the first restart";
  // The screen's activity does not matter.
  screen->SetActive(false);
  // Played directly, without a frame, and heard although the screen is inactive, unlike the sprite
  // animation's sound.
  pop->PlaySound();
  EXPECT_EQ(EventList{"Pop"}, Heard());
}

TEST_F(EffectSoundsTest, PressesStartTheCursorsClickEffects) {
  Build(L"Cursor");
  const auto plain = Get<tsr::TCursor>(L"Plain");
  const auto bare = Get<tsr::TCursor>(L"Bare");
  // Hands the press straight to both cursors with a hand-made hit test, so no real panel or button
  // is needed. A null type leaves the hit test empty, as for a press over nothing.
  const auto press = [&](const wchar_t* type) {
    tsr::MouseHitTestInfo info(tsr::PointT<int>(100, 100));
    if (type)
      info.SetHitTest(tsr::ObjectZPosition(5, 1, 1), L"Thing", type);
    window->GetMouseInput().FireMouseMove(tsr::PointT<int>(100, 100));
    plain->OnMouseButtonDown(window->GetMouseInput(),
                             tsr::MouseInputButtonEvent(tsr::e_MouseButton_Right, info));
    bare->OnMouseButtonDown(window->GetMouseInput(),
                            tsr::MouseInputButtonEvent(tsr::e_MouseButton_Right, info));
  };
  // TButton has no effect of its own in the settings, so it falls back to the general, silent one.
  const struct {
    const wchar_t* type;
    EventList heard; // the panel's effect has a sound
  } cases[] = {{nullptr, {}}, {L"TButton", {}}, {L"TPanel", {"Panel"}}};
  for (const auto& c : cases) {
    press(c.type);
    // Exactly one, as the case before has run its effect out; the accesses by index below rely on
    // it.
    ASSERT_EQ(1u, plain->GetRunningEffects().size());
    EXPECT_TRUE(bare->GetRunningEffects().empty()) << "no click effect, nothing starts";
    Frame(*plain);
    EXPECT_EQ(c.heard, Heard());
    // The effect follows the mouse and is dropped once it has died.
    window->GetMouseInput().FireMouseMove(tsr::PointT<int>(300, 200));
    Frame(*plain);
    // The emitter is placed in world coordinates, the mouse in window ones.
    const tsr::PointT<float> mouse = screen->GetCoordConv().WindowToWorld(tsr::PointT<int>(300, 200));
    ASSERT_EQ(1u, plain->GetRunningEffects().size());
    EXPECT_EQ(mouse, plain->GetRunningEffects()[0]->GetEmitter().Placement().GetPosition(false));
    // Runs until the dead effect is dropped, at most 600 frames, so that the next case starts with
    // an empty list.
    for (int frame = 0; frame < 600 && !plain->GetRunningEffects().empty(); ++frame)
      Frame(*plain);
    EXPECT_TRUE(plain->GetRunningEffects().empty());
  }
  // Quick presses overlap.
  press(nullptr);
  Frame(*plain);
  press(nullptr);
  // One frame is too short for the first effect to die, and the second press adds to it instead of
  // replacing it.
  EXPECT_EQ(2u, plain->GetRunningEffects().size());
}

// Only the cursor shown starts click effects: the others, never calculated,
// would pile them up.
TEST_F(EffectSoundsTest, OnlyTheShownCursorStartsClickEffects) {
  // Both cursors take the click effect from the template, so a missing effect cannot be down to
  // their settings.
  Put("GameData/xml/framework.xml",
      "<framework><TCursor><TCursor><Source>gfx/cursor.bmp</Source><ClickParticleEffect>"
      "<Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></ClickParticleEffect></TCursor>"
      "<CursorStd/><CursorAni/></TCursor></framework>");
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<tsr::impl::CursorScreen> cursors = new tsr::impl::CursorScreen(*context);
  // These presses go through the window's mouse input, not straight to a cursor as above, so it
  // shows which cursors react by themselves.
  const auto clicks = [&](int count) {
    for (int i = 0; i < count; ++i) {
      window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
      window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    }
  };
  cursors->CalcScene(); // the first cursor is shown
  const RefCounterPtr<tsr::TCursor> standard = cursors->GetCursor();
  ASSERT_TRUE(standard);
  clicks(3);
  // No calculation came between the presses, so none of the three effects can have been dropped
  // yet.
  EXPECT_EQ(3u, standard->GetRunningEffects().size());
  // Another cursor shown: the old one's effects run on but it starts no new
  // ones; the new one starts with none of the earlier presses.
  context->GetCursorManager().SetCursor(tsr::e_Cursor_Animated);
  // The newly set cursor is taken over by this calculation; GetCursor is asked after it.
  cursors->CalcScene();
  const RefCounterPtr<tsr::TCursor> animated = cursors->GetCursor();
  ASSERT_TRUE(animated);
  ASSERT_NE(standard.Get(), animated.Get());
  EXPECT_TRUE(animated->GetRunningEffects().empty());
  clicks(2);
  // An upper bound, since old effects may die and be dropped meanwhile; more than three would mean
  // that the hidden cursor reacted to the new presses.
  EXPECT_LE(standard->GetRunningEffects().size(), 3u);
  EXPECT_EQ(2u, animated->GetRunningEffects().size());
}

} // namespace
