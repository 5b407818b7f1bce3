/*
 * These tests check how transitions are chosen from settings and how a transition sequence runs
 * them frame by frame. Test screens write their events to a shared log, and the fixture puts a
 * numbered marker before each frame, so a test can tell in which frame something happened. Screens
 * are handed to a sequence, frames are run, and then the log, the alpha and the shift are
 * compared. A last test draws with a real GL renderer and reads pixels. The registry of custom
 * effects is shared between tests and has to be emptied again.
 */
#include "Tessera/Game/ScreenTreeSupport.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/CustomTransitionRegistry.h>
#include <Tessera/Game/ScreenTransitionColorFade.h>
#include <Tessera/Game/ScreenTransitionFade.h>
#include <Tessera/Game/TransitionSequence.h>

#include <typeinfo>

using gametest::Frame;
using gametest::Log;
using gametest::TreeScreen;
using tsr::e_TransitionEffect;
using tsr::RefCounterPtr;
using tsr::ScreenTransition;
using tsr::TransitionInfo;
using tsr::impl::TransitionSequence;

namespace {

// The frame (1-based) in whose calculation or drawing the line was logged; 0 when never.
int FrameOf(const Log& log, const std::string& line) {
  // Stays 0 until the first marker, so a line logged before any frame looks the same as one never
  // logged. With the entries "frame 3" and "a close over" the result for the second is 3, and a
  // repeated line counts where it first appears.
  int frame = 0;
  for (const std::string& entry : log) {
    if (entry.rfind("frame ", 0) == 0)
      frame = std::stoi(entry.substr(6));
    else if (entry == line)
      return frame;
  }
  return 0;
}

class TransitionTest : public gametest::ContextFixture {
protected:
  void TearDown() override {
    // The custom effect test registers two factories under this name and removes only the first
    // itself, so the second is removed here.
    tsr::CustomTransitionRegistry::Instance().Unregister(L"PopupTrail");
    // The test's own pointers are gone by now, so a count above 0 means that something still holds
    // a screen.
    EXPECT_EQ(0, TreeScreen::alive) << "screens leaked";
    ContextFixture::TearDown();
  }
  RefCounterPtr<TreeScreen> Make(const std::string& name) { return new TreeScreen(*context, log, name); }
  // Starts with no screen, for tests that open the first one themselves.
  RefCounterPtr<TransitionSequence> Sequence() {
    return new TransitionSequence(*context, nullptr, nullptr, nullptr);
  }
  // The marker is logged before the frame runs, so what the frame logs stands behind its number.
  // Counting goes on over several calls within a test.
  void Frames(tsr::Screen& root, int count) {
    for (int i = 0; i < count; ++i) {
      log.push_back("frame " + std::to_string(++frame));
      Frame(*renderer, root);
    }
  }
  RefCounterPtr<tsr::SettingsNode> Node(const std::string& xml) {
    Put("GameData/xml/screens.xml", "<screens><S>" + xml + "</S></screens>");
    // Repeated calls write to the same path, so without clearing the cache a later call could get
    // the earlier settings.
    tsr::ResourceLoader::Instance().ClearCache();
    RefCounterPtr<tsr::SettingsNode> node;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(tsr::XmlPath(L"screens/S"), node);
    return node;
  }
  Log log;
  int frame = 0;
};

// Transition applies to both directions, and OpenTransition or CloseTransition replaces it for its
// own. Known effect names match in any case, and an unknown one such as popuptrail becomes Custom.
// A missing duration gives 0 and an empty type gives Default.
TEST_F(TransitionTest, SettingsSelectTheEffects) {
  struct Case {
    const char* xml;
    e_TransitionEffect open;
    float openDuration;
    e_TransitionEffect close;
    float closeDuration;
  };
  const Case cases[] = {
      {"<Transition><Type>fadeblack</Type><Duration>0.5</Duration></Transition>",
       tsr::e_TransitionEffect_FadeBlack, 0.5f, tsr::e_TransitionEffect_FadeBlack, 0.5f},
      {"<Transition><Type>FADE</Type></Transition>"
       "<CloseTransition><Type>moveLEFT</Type><Duration>1</Duration></CloseTransition>",
       tsr::e_TransitionEffect_Fade, 0.0f, tsr::e_TransitionEffect_MoveLeft, 1.0f},
      {"<OpenTransition><Type>None</Type><Duration>2</Duration></OpenTransition>",
       tsr::e_TransitionEffect_None, 2.0f, tsr::e_TransitionEffect_Default, 0.0f},
      {"<Transition><Type/></Transition><OpenTransition><Type>MoveBottom</Type></OpenTransition>",
       tsr::e_TransitionEffect_MoveBottom, 0.0f, tsr::e_TransitionEffect_Default, 0.0f},
      {"<Transition><Type>popuptrail</Type><Duration>0.25</Duration></Transition>",
       tsr::e_TransitionEffect_Custom, 0.25f, tsr::e_TransitionEffect_Custom, 0.25f},
      {"", tsr::e_TransitionEffect_Default, 0.0f, tsr::e_TransitionEffect_Default, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // The node is read once for each direction, as the two may get different effects from the same
    // settings.
    const RefCounterPtr<tsr::SettingsNode> node = Node(c.xml);
    TransitionInfo open, close;
    open.Load(*node, tsr::e_Transition_Open);
    close.Load(*node, tsr::e_Transition_Close);
    EXPECT_EQ(c.open, open.GetEffect());
    EXPECT_FLOAT_EQ(c.openDuration, open.GetDuration());
    EXPECT_EQ(c.close, close.GetEffect());
    EXPECT_FLOAT_EQ(c.closeDuration, close.GetDuration());
    // Only a custom effect keeps its node, for its factory.
    EXPECT_EQ(c.open == tsr::e_TransitionEffect_Custom, !open.GetCustomNode().IsNull());
  }
  EXPECT_TRUE(TransitionInfo::IsTransitionNode(L"CloseTransition"));
  // Unlike the effect names, the node names are case-sensitive.
  EXPECT_FALSE(TransitionInfo::IsTransitionNode(L"transition"));
}

TEST_F(TransitionTest, InstantTransitionsNotifyInTheFirstFrame) {
  // Each of these has to be over at once: Default without a duration, None in spite of its 3
  // seconds, and timed effects whose duration is 0 or negative.
  const TransitionInfo infos[] = {TransitionInfo(), TransitionInfo(tsr::e_TransitionEffect_None, 3.0f),
                                  TransitionInfo(tsr::e_TransitionEffect_Fade, 0.0f),
                                  TransitionInfo(tsr::e_TransitionEffect_FadeBlack, -1.0f),
                                  TransitionInfo(tsr::e_TransitionEffect_MoveTop, 0.0f)};
  for (const TransitionInfo& info : infos) {
    SCOPED_TRACE(info.GetEffect());
    const RefCounterPtr<TreeScreen> a = Make("a");
    a->logCalc = true;
    const RefCounterPtr<TransitionSequence> sequence = Sequence();
    sequence->OpenScreen(*a, &info, nullptr);
    // Drops what opening the screen has logged, so the comparison covers the frame alone.
    log.clear();
    Frames(*sequence, 1);
    // The order matters: the opening starts, ends and activates the screen before the screen is
    // calculated, so its first calculation already finds it active.
    EXPECT_EQ(
        (Log{"frame " + std::to_string(frame), "a open started", "a open over", "a activate", "a calc"}),
        log);
    // Drawn as opened: no alpha, no shift.
    EXPECT_FLOAT_EQ(1.0f, a->alpha);
    EXPECT_FLOAT_EQ(0.0f, a->shift.x + a->shift.y);
    sequence->CloseScreen(&info, nullptr);
    // After these two frames the sequence must have let go of the closed screen and announced the
    // end of closing just once.
    Frames(*sequence, 2);
    EXPECT_TRUE(sequence->IsEmpty());
    EXPECT_EQ(1, gametest::Count(log, "a close over"));
    // A closed fade without duration draws the screen faded out.
    if (info.GetEffect() == tsr::e_TransitionEffect_Fade) {
      EXPECT_FLOAT_EQ(0.0f, a->alpha);
    }
  }
}

// The effect's name is the side the screen comes from. MoveLeft starts at a shift of (1, 0), so a
// positive x stands for a screen moved out to the left, and MoveRight mirrors it with -1.
TEST_F(TransitionTest, TimedEffectsStartFromTheirSide) {
  struct Case {
    e_TransitionEffect effect;
    float alpha, dx, dy;
  } cases[] = {
      {tsr::e_TransitionEffect_Fade, 0.0f, 0, 0},        {tsr::e_TransitionEffect_MoveLeft, 1.0f, 1, 0},
      {tsr::e_TransitionEffect_MoveRight, 1.0f, -1, 0},  {tsr::e_TransitionEffect_MoveTop, 1.0f, 0, 1},
      {tsr::e_TransitionEffect_MoveBottom, 1.0f, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    const RefCounterPtr<TreeScreen> a = Make("a");
    const TransitionInfo info(c.effect, 0.5f);
    const RefCounterPtr<TransitionSequence> sequence = new TransitionSequence(*context, a, &info, nullptr);
    // The first frame shows the starting state, before the effect has made progress.
    Frames(*sequence, 1);
    EXPECT_FLOAT_EQ(c.alpha, a->alpha);
    EXPECT_FLOAT_EQ(c.dx, a->shift.x);
    EXPECT_FLOAT_EQ(c.dy, a->shift.y);
    EXPECT_TRUE(sequence->IsTransparent());
    EXPECT_FALSE(a->IsActive()) << "inactive while opening";
    // Half a second is 30 frames at 60 a second, so 40 are enough to finish the effect.
    Frames(*sequence, 40);
    EXPECT_TRUE(sequence->IsTransitionOver());
    EXPECT_TRUE(a->IsActive());
    EXPECT_FLOAT_EQ(1.0f, a->alpha);
    EXPECT_FLOAT_EQ(0.0f, a->shift.x + a->shift.y);
    // The renderer's own state is restored after each drawing.
    EXPECT_FLOAT_EQ(1.0f, renderer->SetAlpha(1.0f));
  }
}

TEST_F(TransitionTest, ABlackFadeWaitsForTheClosingBlackFadeAndDropsIt) {
  RefCounterPtr<TransitionSequence> sequence;
  {
    // The pointer lives only in this block. Afterwards the sequence alone keeps the screen, so the
    // logged destruction shows when the sequence drops it.
    const RefCounterPtr<TreeScreen> a = Make("a");
    a->logDestruction = true;
    a->SetTransition(tsr::e_Transition_Close, TransitionInfo(tsr::e_TransitionEffect_FadeBlack, 0.2f));
    const TransitionInfo none;
    sequence = new TransitionSequence(*context, a, &none, nullptr);
  }
  Frames(*sequence, 2);
  const RefCounterPtr<TreeScreen> b = Make("b");
  const TransitionInfo black(tsr::e_TransitionEffect_FadeBlack, 0.2f);
  sequence->OpenScreen(*b, &black, nullptr);
  Frames(*sequence, 40);
  const int closed = FrameOf(log, "a close over");
  // Two frames ran before the second screen was opened, so frame 3 is the earliest possible. A
  // later number shows that the closing fade took its time.
  EXPECT_GT(closed, 3);
  // The opening fade starts in the very frame in which the closing one ends, so the two black
  // fades never run side by side.
  EXPECT_EQ(closed, FrameOf(log, "b open started"));
  EXPECT_EQ(closed, FrameOf(log, "a gone")) << "dropped with its transition in that frame";
  EXPECT_GT(FrameOf(log, "b open over"), closed);
  sequence = nullptr;
}

TEST_F(TransitionTest, APlainFadeOverAClosingMoveStartsAtOnce) {
  const RefCounterPtr<TreeScreen> a = Make("a"), b = Make("b");
  a->logDraw = b->logDraw = true;
  a->SetTransition(tsr::e_Transition_Close, TransitionInfo(tsr::e_TransitionEffect_MoveLeft, 0.5f));
  b->SetTransition(tsr::e_Transition_Open, TransitionInfo(tsr::e_TransitionEffect_Fade, 0.5f));
  const RefCounterPtr<TransitionSequence> sequence = Sequence();
  // No transition is passed, so the one set on the screen itself is used. The first screen has
  // none for opening and is there at once.
  sequence->OpenScreen(*a, nullptr, nullptr);
  Frames(*sequence, 1);
  sequence->OpenScreen(*b, nullptr, nullptr);
  // The counter holds the last frame run, so the next one is one higher.
  const int opened = frame + 1;
  Frames(*sequence, 5);
  EXPECT_EQ(opened, FrameOf(log, "b open started"));
  EXPECT_EQ(opened, FrameOf(log, "a close started"));
  // Both are drawn, the closing screen below, moving out to the left.
  const Log last(log.end() - 3, log.end());
  EXPECT_EQ((Log{"frame " + std::to_string(frame), "a draw", "b draw"}), last);
  // A positive shift means out to the left, as with the opening effects. The alpha strictly
  // between 0 and 1 shows that the fade is under way at the same time.
  EXPECT_GT(a->shift.x, 0.0f);
  EXPECT_GT(b->alpha, 0.0f);
  EXPECT_LT(b->alpha, 1.0f);
}

// Makes fades and records what it was given; "Empty" makes nothing.
class Factory : public tsr::CustomTransitionFactory {
public:
  explicit Factory(std::wstring name) : m_name(std::move(name)) {}
  std::wstring GetEffectName() const override { return m_name; }
  // Notes its arguments so that the test can check what was passed through. The name Empty leaves
  // the result null, which the caller has to cope with.
  void CreateTransition(tsr::Screen& screen, bool open, ScreenTransition* previous, float duration,
                        const tsr::SettingsNode* node, RefCounterPtr<ScreenTransition>& out) const override {
    ++calls;
    lastPrevious = previous;
    lastDuration = duration;
    lastNode = node;
    if (m_name != L"Empty")
      out = new tsr::ScreenTransitionFade(screen, open, duration);
  }
  // The recording members are mutable because the creating method is const. The pointers are only
  // borrowed and must be read while their objects exist.
  mutable int calls = 0;
  mutable ScreenTransition* lastPrevious = nullptr;
  mutable float lastDuration = 0;
  mutable const tsr::SettingsNode* lastNode = nullptr;

private:
  std::wstring m_name;
};

TEST_F(TransitionTest, CustomEffectsAreFoundByTheirExactName) {
  tsr::CustomTransitionRegistry& registry = tsr::CustomTransitionRegistry::Instance();
  const RefCounterPtr<Factory> trail = new Factory(L"PopupTrail"), second = new Factory(L"PopupTrail"),
                               empty = new Factory(L"Empty");
  // The order of registration counts: of two factories with the same name the earlier one is used.
  registry.Register(trail);
  registry.Register(second);
  registry.Register(empty);
  const RefCounterPtr<TreeScreen> a = Make("a");
  RefCounterPtr<ScreenTransition> previous = new ScreenTransition(*a, true);
  const RefCounterPtr<tsr::SettingsNode> node = Node("<Transition><Type>PopupTrail</Type></Transition>");
  TransitionInfo loaded;
  loaded.Load(*node, tsr::e_Transition_Open);
  struct Case {
    TransitionInfo info;
    bool custom;
  };
  // The lower-case name is not found, Empty is found but makes nothing, and Unknown was not
  // registered. These three must end up with a plain transition, and only the loaded info gets the
  // factory's fade.
  const Case cases[] = {{TransitionInfo(L"popuptrail", 1.0f), false},
                        {TransitionInfo(L"Empty", 1.0f), false},
                        {TransitionInfo(L"Unknown", 1.0f), false},
                        {loaded, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info.GetTypeName());
    RefCounterPtr<ScreenTransition> made;
    c.info.CreateTransition(*a, true, previous, made);
    ASSERT_TRUE(made);
    const ScreenTransition& transition = *made;
    // typeid compares the exact class, so a fade does not pass as the plain base transition.
    EXPECT_EQ(c.custom, typeid(transition) == typeid(tsr::ScreenTransitionFade));
    EXPECT_EQ(!c.custom, typeid(transition) == typeid(ScreenTransition));
  }
  // Shows that the factory was really asked, so its plain transition comes from the empty result
  // and not from a failed search.
  EXPECT_EQ(1, empty->calls);
  EXPECT_EQ(1, trail->calls) << "the first of a name wins";
  EXPECT_EQ(previous.Get(), trail->lastPrevious);
  // Stops the test here if no node was passed, since the next line reads from it.
  ASSERT_NE(nullptr, trail->lastNode);
  EXPECT_EQ(L"Transition", trail->lastNode->GetName()) << "the node the info was loaded from";
  registry.Unregister(L"PopupTrail");
  RefCounterPtr<ScreenTransition> made;
  // Removing the name took away only the first factory, so the second now gets its turn.
  loaded.CreateTransition(*a, false, nullptr, made);
  EXPECT_EQ(1, second->calls);
  // The teardown does not remove this name, so it is done here.
  registry.Unregister(L"Empty");
}

// Reads real pixels, which needs a GL context in place of the recording set-up above.
class TransitionPixelTest : public gametest::GLContextFixture {};

TEST_F(TransitionPixelTest, AHalfSecondBlackFadeIsHalfWayAfter15Frames) {
  Log log;
  {
    const RefCounterPtr<TreeScreen> a = new TreeScreen(*context, log, "a");
    // With a white screen, a black shade of alpha n leaves each channel near 255 - n, so the shade
    // can be read back from the pixel.
    a->fill = tsr::Color::White();
    const TransitionInfo black(tsr::e_TransitionEffect_FadeBlack, 0.5f);
    const RefCounterPtr<TransitionSequence> sequence = new TransitionSequence(*context, a, &black, nullptr);
    // 15 frames on the transition's own clock, the last one calculated.
    int frames = 0;
    // No transition has started at first, so null means run another frame. After that the loop
    // goes on until the clock shows 0.25 seconds, with a small tolerance for rounding of the
    // summed frame times.
    while (sequence->GetStartedTransition() == nullptr ||
           sequence->GetStartedTransition()->GetClock().GetTime() < 15.0f / 60.0f - 1e-4f) {
      Frame(*glRenderer, *sequence);
      // Ends the test if the clock does not advance, where the loop would otherwise run on.
      ASSERT_LT(++frames, 30);
    }
    // The scene is drawn by hand, because the pixel has to be read before Display is called.
    sequence->CalcScene();
    glRenderer->Begin2DScene();
    sequence->RenderScene();
    glRenderer->End2DScene();
    const tsr::Color shaded = Pixel(400, 300);
    // At 0.25 of 0.5 seconds the fade is half way, and half of 255 is 127.5, so the shade may be
    // off by 1.
    EXPECT_NEAR(127, 255 - shaded.r, 1) << "the shade's alpha";
    // Equal red and blue show that the shade is without colour.
    EXPECT_EQ(shaded.r, shaded.b);
    glRenderer->Display();
    // 15 frames and 20 more make 35, past the 30 that the fade lasts, so the white must show
    // unshaded.
    for (int i = 0; i < 20; ++i)
      Frame(*glRenderer, *sequence);
    glRenderer->Begin2DScene();
    sequence->RenderScene();
    glRenderer->End2DScene();
    EXPECT_EQ(tsr::Color::White(), Pixel(10, 10));
    glRenderer->Display();
  }
  // The sequence and the screen ended with the block above, so nothing may be left alive here.
  EXPECT_EQ(0, TreeScreen::alive);
}

} // namespace
