// The main menu over the demo data: its opening animation, the speed-up by
// input, the blink bounds, input while "Play" is grayed, and showing it again.
#include "Mirewood/Menu/MenuTestSupport.h"

#include <Mirewood/MWMenuScreen.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/KilnParticleEmitter.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

using tsr::RefCounterPtr;

// Input reaches the menu as the window's keyboard would deliver it.
class TestMenu : public Mirewood::MWMenuScreen {
public:
  using MWMenuScreen::MWMenuScreen;
  // Calls the handler directly, so the key has taken effect on return, with no frame in between.
  void Key(tsr::e_Key key) { OnKeyDown(GetWindow().GetKeyboardInput(), key); }
  // Hands the button straight to the menu's handler, without a mouse position or a press on the
  // button itself. When a click has no effect in these tests, it is the menu that ignored it.
  void Click(const wchar_t* name) {
    RefCounterPtr<tsr::TButton> button;
    GetObjects().GetExistingObject(name, button);
    OnButtonClick(*button);
  }
  // For objects a test relies on. Where absence is a valid outcome the tests call GetObject
  // instead, which returns false.
  template <class T> RefCounterPtr<T> Get(const wchar_t* name) const {
    RefCounterPtr<T> object;
    GetObjects().GetExistingObject(name, object);
    return object;
  }
};

// How many frames each step of the opening animation took.
struct Phases {
  int slide = 0;
  int logo = 0;
  int fade = 0;
  int pop = 0;
  // Sampled at the same frame in a slow and a fast run, so the two angles can be compared
  // directly.
  float shipAngleAtFrame20 = 0.0f;
};

// Make builds and shows a menu, and Assemble plays its opening to the end. The position helpers
// read offsets from the final place, so 0 means arrived.
class MWMenuScreenTest : public menutest::MenuFixture {
protected:
  void TearDown() override {
    // The menu was built on the fixture's manager, so it goes before the base class tears down.
    menu = nullptr;
    MenuFixture::TearDown();
  }
  void Make() {
    menu = nullptr;
    menu = new TestMenu(*manager, tsr::ProgressInfo::NoProgress());
    menu->SetActive(true);
    // Marks the loop as running without entering it: the tests step the frames themselves, and
    // IsScreenLoopRunning tells whether the menu has asked to leave.
    menu->InitScreenLoop(false);
    menutest::Frame(*menu); // swallowed by the new clock
  }
  // Positive while she is still to the right of her place.
  float HeroineX() const {
    return menu->Get<tsr::TPackedImage>(L"Heroine")->GetSprite()->Placement().GetTranslation().x;
  }
  float LogoY() const { return menu->Get<tsr::TImage>(L"Logo")->GetSprite()->Placement().GetTranslation().y; }
  RefCounterPtr<tsr::TButton> Play() const { return menu->Get<tsr::TButton>(L"Play"); }
  float ShipAngle() const { return menu->Get<tsr::TImage>(L"Ship")->GetSprite()->GetRotationAngle(); }

  // Runs the animation to its end, bounded, counting each phase's frames.
  Phases Assemble() {
    Phases phases;
    int frame = 0;
    // Counts a frame both for the current phase and for the whole run, so the ship is sampled at
    // overall frame 20 whichever phase that falls in.
    auto step = [&](int& counter) {
      menutest::Frame(*menu);
      ++counter;
      if (++frame == 20)
        phases.shipAngleAtFrame20 = ShipAngle();
    };
    // The phases follow one another, so each loop ends where the next one's count begins. A phase
    // already over counts 0 frames. The limit of 1000 is shared by all four loops.
    while (HeroineX() > 0.0f && frame < 1000)
      step(phases.slide);
    while (LogoY() < 0.0f && frame < 1000)
      step(phases.logo);
    while (Play()->GetAlpha() < 1.0f && frame < 1000)
      step(phases.fade);
    // Play is ungrayed last, after the other buttons have popped in, so this marks the end of the
    // whole opening.
    while (Play()->IsGrayed() && frame < 1000)
      step(phases.pop);
    EXPECT_LT(frame, 1000) << "the animation ends";
    return phases;
  }

  RefCounterPtr<TestMenu> menu;
};

TEST_F(MWMenuScreenTest, AKeyAtOnceSpeedsTheAssemblyUpButNotTheSway) {
  Make();
  EXPECT_GT(HeroineX(), 0.0f) << "the heroine starts beyond the right edge";
  EXPECT_LT(LogoY(), 0.0f) << "the logo starts above the screen";
  const Phases slow = Assemble();
  Make();
  menu->Key(tsr::e_Key_Space);
  EXPECT_TRUE(menu->IsFast());
  const Phases fast = Assemble();
  // 1.5 s slide, 0.8 s drop and 0.6 s fade at 60 frames a second.
  EXPECT_NEAR(90, slow.slide, 1);
  EXPECT_NEAR(48, slow.logo, 1);
  EXPECT_NEAR(36, slow.fade, 1);
  // Three times the pace: 30 frames for the slide, 16 for the drop and 12 for the fade, each with
  // a frame of slack.
  EXPECT_NEAR(slow.slide / 3.0, fast.slide, 1);
  EXPECT_NEAR(slow.logo / 3.0, fast.logo, 1);
  EXPECT_NEAR(slow.fade / 3.0, fast.fade, 1);
  // Four buttons of 0.2 s each, or three consecutive steps each once fast.
  EXPECT_GE(slow.pop, 4 * 12);
  EXPECT_LE(fast.pop, 4 * 3 + 1);
  EXPECT_FLOAT_EQ(slow.shipAngleAtFrame20, fast.shipAngleAtFrame20) << "the ship keeps its pace";
  // Two ships that both stood still would pass the comparison above, so the angle must also differ
  // from 0.
  EXPECT_NE(0.0f, fast.shipAngleAtFrame20);
  for (const wchar_t* name : {L"Settings", L"Instructions", L"Credits", L"Exit"}) {
    EXPECT_TRUE(menu->Get<tsr::TButton>(name)->IsEnabled());
    EXPECT_FALSE(menu->Get<tsr::TButton>(name)->IsDepressed());
  }
  EXPECT_EQ(0u, menu->GetPopQueueSize());
  EXPECT_TRUE(menu->Get<tsr::TText>(L"Version")->IsEnabled());
}

TEST_F(MWMenuScreenTest, InputIsIgnoredWhilePlayIsGrayed) {
  Make();
  // One key press tests two things: Escape must not leave the menu yet, but it still counts as
  // input that speeds the opening up.
  menu->Key(tsr::e_Key_Escape);
  menu->Click(L"Exit");
  menu->Click(L"Credits");
  EXPECT_TRUE(menu->IsScreenLoopRunning()) << "Escape and buttons do nothing yet";
  EXPECT_TRUE(menu->IsFast()) << "but the key speeds the animation up";
  Assemble();
  menu->Click(L"Credits");
  EXPECT_FALSE(menu->IsScreenLoopRunning());
  // A button leaves the menu with its own name as the result, while Escape leaves with mr_Cancel.
  EXPECT_TRUE(menu->GetModalResult() == std::wstring(L"Credits"));
  // The click has ended the loop. Unless it is started again, the check after Escape would hold
  // without Escape doing anything.
  menu->InitScreenLoop(false);
  menu->Key(tsr::e_Key_Escape);
  EXPECT_FALSE(menu->IsScreenLoopRunning()) << "once Play is ungrayed Escape leaves the menu";
  EXPECT_TRUE(menu->GetModalResult() == tsr::mr_Cancel);
}

TEST_F(MWMenuScreenTest, BlinkBoundsAreSwappedWhenTheMaximumIsBelowTheMinimum) {
  // The minimum stays at 2 in each case. A maximum of 5 gives 2 to 5, one of 0.5 gives 0.5 to 2,
  // and with the element gone both bounds are 2.
  const struct {
    const char* max;
    float low;
    float high;
  } cases[] = {{"<EyesMaxBlickPeriod>5</EyesMaxBlickPeriod>", 2.0f, 5.0f},
               {"<EyesMaxBlickPeriod>0.5</EyesMaxBlickPeriod>", 0.5f, 2.0f},
               {"", 2.0f, 2.0f}};
  std::string current = "<EyesMaxBlickPeriod>5</EyesMaxBlickPeriod>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    // The marker comment leaves text for a later Patch to find even when the element itself is
    // removed.
    Patch(current, c.max + std::string("<!--max-->"));
    current = c.max + std::string("<!--max-->");
    Make();
    EXPECT_FLOAT_EQ(c.low, menu->GetBlinkMin());
    EXPECT_FLOAT_EQ(c.high, menu->GetBlinkMax());
  }
}

TEST_F(MWMenuScreenTest, TheEyesBlinkAtPausesWithinTheBounds) {
  Make();
  menu->Key(tsr::e_Key_Space);
  Assemble();
  const RefCounterPtr<tsr::TSpriteAni> eyes = menu->Get<tsr::TSpriteAni>(L"Eyes");
  int blinks = 0;
  bool wasEnabled = eyes->IsEnabled();
  // Three pauses of at most 5 s make 15 s; the bound of 20 s leaves the rest for the blinks
  // themselves.
  for (int frame = 0; frame < 60 * 20 && blinks < 3; ++frame) {
    menutest::Frame(*menu);
    // The eyes are enabled while a blink plays, so this change is its end. The next pause has just
    // been chosen, and the countdown still holds nearly its full length.
    if (wasEnabled && !eyes->IsEnabled()) {
      ++blinks;
      EXPECT_GE(menu->GetBlinkCountdown(), 2.0f);
      EXPECT_LE(menu->GetBlinkCountdown(), 5.0f);
    }
    wasEnabled = eyes->IsEnabled();
  }
  EXPECT_EQ(3, blinks) << "pauses of at most 5 s";
}

TEST_F(MWMenuScreenTest, ASecondShowingOnlyRestartsTheRateTimer) {
  Make();
  // Called to empty the record, so that the sounds counted below come from OnScreenShow alone.
  Heard();
  menu->OnScreenShow();
  const std::vector<std::string> first = Heard();
  EXPECT_EQ(1, std::count(first.begin(), first.end(), std::string("Stop Environments")));
  menu->Key(tsr::e_Key_Space);
  Assemble();
  // The 2 s are 120 frames, some of them already spent in Assemble, so 130 more are enough.
  for (int frame = 0; frame < 130 && menu->GetRateTimer().IsRunning(); ++frame)
    menutest::Frame(*menu);
  EXPECT_FALSE(menu->GetRateTimer().IsRunning()) << "fired once after 2 s and stopped";
  menu->OnScreenHide();

  menu->OnScreenShow();
  const std::vector<std::string> heard = Heard();
  EXPECT_EQ(1, std::count(heard.begin(), heard.end(), std::string("Stop Environments")));
  EXPECT_TRUE(menu->GetRateTimer().IsRunning());
  // 110 frames stay short of the 120 the timer needs. The loop of up to 20 further down takes it
  // past them.
  for (int frame = 0; frame < 110; ++frame)
    menutest::Frame(*menu);
  EXPECT_TRUE(menu->GetRateTimer().IsRunning()) << "the 2 s start afresh";
  EXPECT_FLOAT_EQ(0.0f, HeroineX());
  EXPECT_FLOAT_EQ(0.0f, LogoY());
  EXPECT_FLOAT_EQ(1.0f, Play()->GetAlpha());
  EXPECT_FALSE(Play()->IsGrayed()) << "the animation is not replayed";
  for (int frame = 0; frame < 20 && menu->GetRateTimer().IsRunning(); ++frame)
    menutest::Frame(*menu);
  EXPECT_FALSE(menu->GetRateTimer().IsRunning());
  menu->OnScreenHide();
}

TEST_F(MWMenuScreenTest, OptionalObjectsMayBeMissingAndRequiredOnesMayNot) {
  // Without a ship and an exit: no sway, three buttons pop in.
  Patch("<Ship>\n          <Source>gfx/title/ship</Source>\n          <Position>left+460",
        "<Boat>\n          <Source>gfx/title/ship</Source>\n          <Position>left+460");
  Patch("</Ship>\n      </TImage>\n      <TParticleEmitter>\n        <Fireflies>",
        "</Boat>\n      </TImage>\n      <TParticleEmitter>\n        <Fireflies>");
  Patch("<Exit>\n          <Position>left+120", "<Quit>\n          <Position>left+120");
  Patch("</Exit>\n        <ChangePlayer>", "</Quit>\n        <ChangePlayer>");
  Make();
  // Settings, Instructions and Credits are left to pop in.
  EXPECT_EQ(3u, menu->GetPopQueueSize());
  EXPECT_FLOAT_EQ(40.0f, menu->GetSway().GetSpeed());
  menu->Key(tsr::e_Key_Space);
  // Assemble cannot be used here, because it reads the ship's angle at frame 20 and this menu has
  // no ship.
  for (int frame = 0; frame < 600 && Play()->IsGrayed(); ++frame)
    menutest::Frame(*menu);
  EXPECT_FALSE(Play()->IsGrayed());

  menu = nullptr;
  // The eyes are a required object: without them the constructor itself throws.
  Patch("<Eyes>", "<Nose>");
  Patch("</Eyes>", "</Nose>");
  EXPECT_THROW(RefCounterPtr<TestMenu>(new TestMenu(*manager, tsr::ProgressInfo::NoProgress())),
               tsr::Exception);
}

TEST_F(MWMenuScreenTest, UnderPlayButtonsFollowTheSocialCentreAndTheRating) {
  // Both under-Play buttons over their backgrounds; on this platform the
  // social centre is unavailable and the game counts as rated.
  const std::string button =
      "<Source>gfx/framework/controls/button</Source><Position>left+120,top+530</Position>";
  Patch("<ChangePlayer>\n          <Position>left+120,top+200",
        "<Achievements>" + button + "</Achievements><RateGame>" + button +
            "</RateGame><ChangePlayer>\n          <Position>left+120,top+200");
  Patch("<Heroine>",
        "<ButtonSmallBackgroundTop><Source>gfx/title/menu/water.png</Source></ButtonSmallBackgroundTop>"
        "<ButtonSmallBackgroundBottom><Source>gfx/title/menu/water.png</Source></ButtonSmallBackgroundBottom>"
        "<Heroine>");
  Make();
  RefCounterPtr<tsr::TButton> achievements;
  // GetObject is used because the button is expected to be gone.
  EXPECT_FALSE(menu->GetObjects().GetObject(L"Achievements", achievements))
      << "removed without a social centre";
  const RefCounterPtr<tsr::TButton> rate = menu->Get<tsr::TButton>(L"RateGame");
  EXPECT_TRUE(rate->IsGrayed());
  EXPECT_EQ(0.0f, rate->GetAlpha());
  for (int frame = 0; frame < 400 && (HeroineX() > 0.0f || LogoY() < 0.0f); ++frame)
    menutest::Frame(*menu);
  // Together with the frame after this loop, about five of the fade's 36 frames, so Play's alpha
  // lies strictly between 0 and 1.
  for (int frame = 0; frame < 4; ++frame)
    menutest::Frame(*menu);
  menutest::Frame(*menu);
  EXPECT_GT(Play()->GetAlpha(), 0.0f) << "Play fades in";
  EXPECT_LT(Play()->GetAlpha(), 1.0f);
  // Only an upper limit is checked during the fade; the exact 0 is checked once the opening is
  // over.
  EXPECT_LE(rate->GetAlpha(), 0.0f) << "the rated game's button fades out";
  EXPECT_FALSE(rate->IsEnabled());
  for (const wchar_t* name : {L"ButtonSmallBackgroundTop", L"ButtonSmallBackgroundBottom"})
    EXPECT_FALSE(menu->Get<tsr::TPackedImage>(name)->IsEnabled()) << "backgrounds wait for their buttons";
  menu->Key(tsr::e_Key_Space);
  Assemble();
  menutest::Frame(*menu);
  EXPECT_EQ(0.0f, rate->GetAlpha()) << "settled";
  EXPECT_FALSE(rate->IsEnabled());
}

TEST_F(MWMenuScreenTest, ARecreatedMenuAssemblesItselfAfresh) {
  Make();
  menu->Key(tsr::e_Key_Space);
  Assemble();
  // This pointer moves on to the replacement when the menu is recreated, while the fixture's own
  // pointer keeps the old menu.
  tsr::ScreenRefCounterPtr<Mirewood::MWMenuScreen> followed = menu.Get();
  menu->Recreate(tsr::ProgressInfo::NoProgress());
  Mirewood::MWMenuScreen* fresh = followed.Get();
  EXPECT_NE(menu.Get(), fresh) << "the pointer follows the replacement";
  // The old menu was sped up by a key, and the new one must not inherit that.
  EXPECT_FALSE(fresh->IsFast());
  {
    // Objects never outlive their screen.
    RefCounterPtr<tsr::TPackedImage> heroine;
    fresh->GetObjects().GetExistingObject(L"Heroine", heroine);
    // No frame has run on the new menu yet, so she still stands at her starting offset.
    EXPECT_GT(heroine->GetSprite()->Placement().GetTranslation().x, 0.0f);
    RefCounterPtr<tsr::TButton> play;
    fresh->GetObjects().GetExistingObject(L"Play", play);
    EXPECT_TRUE(play->IsGrayed());
  }
  followed = nullptr;
}

TEST_F(MWMenuScreenTest, ZeroTimesAssembleTheMenuAtOnce) {
  Patch("<BackgroundSlideTime>1.5</BackgroundSlideTime>", "<BackgroundSlideTime>0</BackgroundSlideTime>");
  Patch("<LogoSlideTime>0.8</LogoSlideTime>", "<LogoSlideTime>0</LogoSlideTime>");
  // A negative time has to behave like 0.
  Patch("<PlayFadeTime>0.6</PlayFadeTime>", "<PlayFadeTime>-1</PlayFadeTime>");
  Make();
  const Phases phases = Assemble();
  // A time of 0 still takes one frame, because a phase moves only when a frame is calculated.
  EXPECT_EQ(1, phases.slide);
  EXPECT_EQ(1, phases.logo);
  EXPECT_EQ(1, phases.fade);
  // Dividing by a time of 0 could give NaN. As NaN is not below 1, the loop in Assemble would end
  // as if the fade were complete, so the value is checked on its own.
  EXPECT_TRUE(std::isfinite(Play()->GetAlpha()));
  EXPECT_FLOAT_EQ(0.0f, HeroineX());
  EXPECT_FLOAT_EQ(0.0f, LogoY());
}

// The menu's effects, once it stands, are born on the sea and clear of the
// figure on the shore: none gathers over her head. Pictures and births are
// compared in window pixels, as drawn.
TEST_F(MWMenuScreenTest, TheMenuEffectsAreBornOnTheSeaClearOfTheFigure) {
  Make();
  Assemble();
  // The log is on for a single drawing of the finished menu, and both boxes are read from it
  // before it is switched off.
  tsr::SpriteDrawLog::SetEnabled(true);
  renderer->Begin2DScene();
  menu->RenderScene();
  renderer->End2DScene();
  // Casting to a void pointer gives the address of the whole sprite object, whichever base class
  // the pointer at hand refers to, and the log is searched by that address.
  const auto drawn = [&](const wchar_t* name) {
    tsr::SpriteDrawing drawing;
    EXPECT_TRUE(tsr::SpriteDrawLog::Find(
        dynamic_cast<const void*>(menu->Get<tsr::TPackedImage>(name)->GetSprite().Get()), drawing))
        << tsr::CharConv::WToU8(name);
    return drawing.window;
  };
  const tsr::RectT<float> sea = drawn(L"Water");
  // Her box and a margin around it: a mote's size and its drift.
  const float c_Margin = 20.0f;
  tsr::RectT<float> figure = drawn(L"Heroine");
  tsr::SpriteDrawLog::SetEnabled(false);
  figure = tsr::RectT<float>(figure.left - c_Margin, figure.top - c_Margin, figure.right + c_Margin,
                             figure.bottom + c_Margin);
  // Positions are kept in the emitter's own units, and the scale to turn them into world units is
  // stored beside them.
  struct Births {
    float scale = 1;
    std::vector<tsr::PointT<float>> at;
  };
  // Filled completely before any callback is set. The callbacks keep pointers to its elements, and
  // a later growth would move those.
  std::vector<std::pair<std::wstring, Births>> effects;
  for (const RefCounterPtr<tsr::TObject>& object : menu->GetObjects().GetObjectVector()) {
    if (auto* emitter = dynamic_cast<tsr::TParticleEmitter*>(object.Get()))
      effects.emplace_back(emitter->GetObjectNode().GetName(), Births());
  }
  ASSERT_GE(effects.size(), 2u);
  const auto creation = [](bool on, tsr::TParticleEmitter& emitter, Births* births) {
    auto& kiln = dynamic_cast<tsr::KilnParticleEmitter&>(emitter.GetEmitter());
    if (births)
      births->scale = kiln.GetScaling();
    // A lambda without captures converts to the plain function pointer the library takes, so the
    // place to record into travels through the user pointer.
    void (*born)(KilnParticles::CKilnCreatedParticle*, void*) = [](KilnParticles::CKilnCreatedParticle* p,
                                                                   void* user) {
      static_cast<Births*>(user)->at.emplace_back(p->m_fPosX, p->m_fPosY);
    };
    kiln.KilnEmitter().SetParticleCreationCallback(on ? born : nullptr, births);
  };
  // Matches emitters to their records by position, which relies on both walks meeting the objects
  // in the same order.
  size_t i = 0;
  for (const RefCounterPtr<tsr::TObject>& object : menu->GetObjects().GetObjectVector()) {
    if (auto* emitter = dynamic_cast<tsr::TParticleEmitter*>(object.Get()))
      creation(true, *emitter, &effects[i++].second);
  }
  for (int frame = 0; frame < 300; ++frame)
    menutest::Frame(*menu);
  // The callbacks are removed here because the menu lives on until TearDown, while the records
  // they write to end with this test.
  for (const RefCounterPtr<tsr::TObject>& object : menu->GetObjects().GetObjectVector()) {
    if (auto* emitter = dynamic_cast<tsr::TParticleEmitter*>(object.Get()))
      creation(false, *emitter, nullptr);
  }
  const tsr::CoordConv conv = menu->GetCoordConv();
  for (const auto& [name, births] : effects) {
    SCOPED_TRACE(tsr::CharConv::WToU8(name));
    // An effect that gave birth to nothing would otherwise pass the position checks without
    // testing anything.
    EXPECT_GE(births.at.size(), 3u) << "it shows once the menu stands";
    std::ostringstream wrong;
    int wrongCount = 0;
    for (const tsr::PointT<float>& kilnAt : births.at) {
      // From emitter units to world units by the scale, then to window pixels, the units of both
      // boxes.
      const tsr::PointT<float> at =
          conv.WorldToWindowFloat(tsr::PointT<float>(kilnAt.x * births.scale, kilnAt.y * births.scale));
      const bool onSea = sea.left <= at.x && at.x <= sea.right && sea.top <= at.y && at.y <= sea.bottom;
      const bool byFigure =
          figure.left <= at.x && at.x <= figure.right && figure.top <= at.y && at.y <= figure.bottom;
      // Each wrong birth is counted, but only the first five are written out, to keep the message
      // short.
      if ((!onSea || byFigure) && ++wrongCount <= 5)
        wrong << " " << at.x << "," << at.y;
    }
    // The first wrong birth already writes its position, so an empty text means there was none.
    EXPECT_EQ("", wrong.str()) << wrongCount << " born off the sea or by the figure (sea " << sea.left << ","
                               << sea.top << " " << sea.right << "," << sea.bottom << ", figure "
                               << figure.left << "," << figure.top << " " << figure.right << ","
                               << figure.bottom << ")";
  }
}

} // namespace
