// Custom actions over the demo data: the registry, the amulet's halves
// dragged together in the cellar, the two questions, and "CustomAction"
// live and while a replay searches for its checkpoint.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"
#include "Support/ScopedEnv.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameScriptAmuletJoiner.h>
#include <DelveCore/Game/GameScriptCustomActionRegistry.h>
#include <DelveCore/Game/GameScriptQuestionActions.h>
#include <DelveCore/Location/LocObjectDesign.h>

#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

using mwtest::ScopedEnv;

// Answers the question shown after a few frames: a key, or a click at a window point.
class Answerer : public tsr::ScreenManagerEventSink {
public:
  // This form answers with a key and the one below with a click; m_clicks tells them apart.
  Answerer(tsr::Window& window, tsr::e_Key key) : m_window(window), m_key(key) {}
  Answerer(tsr::Window& window, const tsr::PointT<int>& click)
      : m_window(window), m_click(click), m_clicks(true) {}
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    // Acts on the 20th frame exactly but goes on counting, so frames also tells how long the step
    // took. An answerer therefore answers only one question, and a second question needs a new
    // one.
    if (++frames != 20)
      return;
    if (m_clicks) {
      tsr::MouseInput& mouse = m_window.GetMouseInput();
      // The button events carry no position of their own, so the pointer has to be moved to the
      // point first.
      mouse.FireMouseMove(m_click);
      mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
      mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
    } else {
      m_window.GetKeyboardInput().FireKeyDown(m_key, false);
      m_window.GetKeyboardInput().FireKeyUp(m_key);
    }
  }
  int frames = 0;

private:
  tsr::Window& m_window;
  tsr::e_Key m_key = tsr::e_Key_Escape;
  tsr::PointT<int> m_click;
  bool m_clicks = false;
};

class CustomActionTest : public scripttest::ScriptFunctionFixture {
protected:
  void SetUp() override {
    ScriptFunctionFixture::SetUp();
    // Google Test does not run the rest of a failed set-up, but control does come back here.
    // Without this check a manager that was never made would be used.
    if (!HasFatalFailure())
      manager->GetManagerEvents().AddSink(limit);
  }
  void TearDown() override {
    // TearDown runs even after a failed SetUp, so the manager may be null. The sink is taken off
    // before the base fixture lets the manager go.
    if (manager)
      manager->GetManagerEvents().RemoveSink(limit);
    ScriptFunctionFixture::TearDown();
  }
  // Runs the step with the answerer listening to the frames.
  template <class Step> int Answered(Answerer& answerer, Step step) {
    // The step must run the frames itself, as a question does while it waits. The number returned
    // is the count of frames that passed in it.
    manager->GetManagerEvents().AddSink(answerer);
    step();
    manager->GetManagerEvents().RemoveSink(answerer);
    return answerer.frames;
  }
  // The window point of the middle of the object's picture, translation included.
  tsr::PointT<int> WindowPoint(const DelveCore::LocObject& object) const {
    // The design keeps its position while a half is dragged, since dragging changes only the
    // picture's translation. Adding that translation gives the place where the half is seen now,
    // so it can be grabbed again.
    const tsr::RectT<float> r = object.Design().GetPosition();
    const tsr::PointT<float> shift = Translation(object);
    return runner->GetCurrentLocationScreen()
        ->GetLevelCoordConv(object.Design().GetParallaxLevel())
        .WorldToWindow(
            tsr::PointT<float>((r.left + r.right) / 2 + shift.x, (r.top + r.bottom) / 2 + shift.y));
  }
  static tsr::MouseInputButtonEvent Left(const tsr::PointT<int>& point) {
    return tsr::MouseInputButtonEvent(tsr::e_MouseButton_Left, tsr::MouseHitTestInfo(point));
  }

  // Far above the 20 or 21 frames that an answered question takes here.
  gametest::FrameLimit limit{1200};
};

class TestFactory : public DelveCore::CustomActionFactory {
public:
  explicit TestFactory(const wchar_t* name) : m_name(name) {}
  std::wstring GetName() const override { return m_name; }
  // The registry test only stores factories and looks them up, so no action is needed.
  RefCounterPtr<DelveCore::CustomAction> CreateAction(DelveCore::GameRunner&) override { return nullptr; }

private:
  const wchar_t* m_name;
};

TEST_F(CustomActionTest, TheFirstFactoryOfANameStays) {
  DelveCore::CustomActionFactoryRegistry& registry = DelveCore::CustomActionFactoryRegistry::Instance();
  const RefCounterPtr<DelveCore::CustomActionFactory> joiner = registry.GetActionFactory(L"JoinAmulet");
  ASSERT_TRUE(joiner) << "the script runtime registers the game's actions";
  EXPECT_TRUE(registry.GetActionFactory(L"SelectDifficulty"));
  EXPECT_TRUE(registry.GetActionFactory(L"SetExpertMode"));

  registry.RegisterActionFactory(new TestFactory(L"JoinAmulet"));
  // A null factory must be ignored without an error.
  registry.RegisterActionFactory(nullptr);
  // The same object as before must come back, so the second factory of that name was turned away
  // and did not replace the first.
  EXPECT_EQ(joiner, registry.GetActionFactory(L"JoinAmulet"));
  const RefCounterPtr<DelveCore::CustomActionFactory> added = new TestFactory(L"Extra");
  // The registry is one object for the whole process and this test takes nothing out again, so the
  // name Extra stays taken for tests that run later.
  registry.RegisterActionFactory(added);
  EXPECT_EQ(added, registry.GetActionFactory(L"Extra"));
  EXPECT_FALSE(registry.GetActionFactory(L"joinamulet")) << "names are exact";
}

// The cellar with both amulet halves shown.
class AmuletTest : public CustomActionTest {
protected:
  void SetUp() override {
    CustomActionTest::SetUp();
    // A fatal failure in the base's SetUp only returns from that method, so it has to be looked
    // for here before a location is entered.
    if (HasFatalFailure())
      return;
    Enter(L"cellar");
    ASSERT_EQ("", Run("DisplayObject('amulet_left') DisplayObject('amulet_right')"));
    leftHalf = &Object(L"amulet_left");
    rightHalf = &Object(L"amulet_right");
  }
  // A joiner of the halves where they are now.
  RefCounterPtr<DelveCore::CustomActionAmuletJoiner> Joiner() {
    return new DelveCore::CustomActionAmuletJoiner(*runner);
  }

  // Plain pointers: the halves belong to the entered location, so these hold only while it is
  // there.
  DelveCore::LocObject* leftHalf = nullptr;
  DelveCore::LocObject* rightHalf = nullptr;
};

// The cellar's halves lie 200 apart on one line; each drag step moves both
// by the pointer's way, towards each other only, and never back.
TEST_F(AmuletTest, TheAmuletHalvesMeetHalfWayAndNeverMoveBack) {
  DelveCore::LocObject& left = *leftHalf;
  DelveCore::LocObject& right = *rightHalf;
  const RefCounterPtr<DelveCore::CustomActionAmuletJoiner> joiner = Joiner();
  ASSERT_FALSE(joiner->IsFinished());
  tsr::MouseInput& mouse = window->GetMouseInput();
  const tsr::PointT<int> grab = WindowPoint(left);
  // Window pixels per world unit, measured on the halves themselves: if 300 pixels lie between
  // them, the scale is 1.5 and a way of 40 units becomes 60 pixels.
  const float scale = static_cast<float>(WindowPoint(right).x - grab.x) / 200.0f;
  const auto pointer = [&](float worldDx, float worldDy = 0.0f) {
    return tsr::PointT<int>(grab.x + static_cast<int>(worldDx * scale + 0.5f),
                            grab.y + static_cast<int>(worldDy * scale + 0.5f));
  };
  joiner->OnMouseButtonDown(mouse, Left(grab));
  struct Step {
    float dx, dy; // pointer way from the grab, world units
    float shift;  // the left half's translation afterwards
    bool finished;
  };
  // A way of -30 leads away from the other half and moves nothing. Going back from 40 to 20 leaves
  // both at 40, as progress is kept. At 92 the gap is 200 - 2 * 92 = 16 and the halves are still
  // apart; at 93 it is 14 and they join.
  for (const Step& s : {Step{-30, 0, 0, false}, Step{40, 25, 40, false}, Step{20, 0, 40, false},
                        Step{92, 0, 92, false}, Step{93, 0, 93, true}}) {
    SCOPED_TRACE(s.dx);
    joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(pointer(s.dx, s.dy)));
    // The pointer is rounded to whole pixels, so the translation can be off by a fraction of a
    // unit.
    EXPECT_NEAR(s.shift, Translation(left).x, 1.0f);
    EXPECT_NEAR(-s.shift, Translation(right).x, 1.0f) << "the other half comes the same way";
    EXPECT_FLOAT_EQ(0.0f, Translation(left).y) << "the pointer's height is not used";
    EXPECT_EQ(s.finished, joiner->IsFinished());
  }
  // Finished: it listens no more.
  joiner->OnMouseButtonDown(mouse, Left(WindowPoint(right)));
  // This way would pull the right half further to the left if the joiner still listened.
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(pointer(-50)));
  EXPECT_NEAR(-93, Translation(right).x, 1.0f);
}

TEST_F(AmuletTest, ANewGrabGoesOnFromWhereTheHalvesWereLeft) {
  DelveCore::LocObject& left = *leftHalf;
  DelveCore::LocObject& right = *rightHalf;
  const RefCounterPtr<DelveCore::CustomActionAmuletJoiner> joiner = Joiner();
  tsr::MouseInput& mouse = window->GetMouseInput();
  const tsr::PointT<int> grab = WindowPoint(left);
  joiner->OnMouseButtonDown(mouse, Left(grab));
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(grab.x + 30, grab.y)));
  // The release is reported at the place of the first grab, yet the halves stay where the last
  // move put them: the point of a release is not used.
  joiner->OnMouseButtonUp(mouse, Left(grab));
  const float moved = Translation(left).x;
  // The pointer went 30 pixels while the translation is in world units, so only a lower bound is
  // checked.
  ASSERT_GT(moved, 10.0f);
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(grab.x + 60, grab.y)));
  EXPECT_FLOAT_EQ(moved, Translation(left).x) << "no drag after the release";

  // The right half, grabbed where it now is, moves left and takes the left half along.
  const tsr::PointT<int> second = WindowPoint(right);
  joiner->OnMouseButtonDown(mouse, Left(second));
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(second.x - 20, second.y)));
  // The new way is added to the old one: the halves start from where they stood, not from their
  // first places.
  EXPECT_GT(Translation(left).x, moved);
  EXPECT_FLOAT_EQ(-Translation(left).x, Translation(right).x);
  EXPECT_FALSE(joiner->IsFinished());
}

// Halves directly above one another move vertically.
TEST_F(AmuletTest, HalvesAboveOneAnotherMoveVertically) {
  DelveCore::LocObject& left = *leftHalf;
  DelveCore::LocObject& right = *rightHalf;
  // The right half lies 200 to the right on the same line, so this puts it straight above the left
  // one at a distance of 100. It has to be done before the joiner is made, because the joiner
  // takes the halves as it finds them.
  right.GetImage()->Placement().SetTranslation(-200.0f, -100.0f);
  const RefCounterPtr<DelveCore::CustomActionAmuletJoiner> joiner = Joiner();
  tsr::MouseInput& mouse = window->GetMouseInput();
  const tsr::PointT<int> grab = WindowPoint(left);
  joiner->OnMouseButtonDown(mouse, Left(grab));
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(grab.x + 40, grab.y + 20)));
  EXPECT_FLOAT_EQ(0.0f, Translation(left).y) << "down is away from the upper half";
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(grab.x + 40, grab.y - 20)));
  EXPECT_LT(Translation(left).y, -10.0f);
  EXPECT_FLOAT_EQ(0.0f, Translation(left).x);
  // The upper half starts at -100 and comes down by as much as the lower one goes up: with the
  // left half at -20 the right one stands at -80.
  EXPECT_FLOAT_EQ(-100.0f - Translation(left).y, Translation(right).y);
  // A pointer far beyond stops the halves where they meet, so they join.
  joiner->OnMouseMove(mouse, tsr::MouseHitTestInfo(tsr::PointT<int>(grab.x, grab.y - 500)));
  EXPECT_TRUE(joiner->IsFinished());
  // Each half covers at most half of the 100 between them, so both end at -50, however far the
  // pointer goes.
  EXPECT_FLOAT_EQ(-50.0f, Translation(left).y);
  EXPECT_FLOAT_EQ(-50.0f, Translation(right).y);
}

// A second finger drags while the first rests: the touch in the phase counts,
// wherever it stands in the list.
TEST_F(AmuletTest, TheTouchInThePhaseDragsWhereverItStandsInTheList) {
  DelveCore::LocObject& left = *leftHalf;
  const RefCounterPtr<DelveCore::CustomActionAmuletJoiner> joiner = Joiner();
  tsr::TouchInput& input = window->GetTouchInput();
  const tsr::PointT<int> grab = WindowPoint(left);
  const auto touches = [](const tsr::PointT<int>& p, tsr::e_TouchPhase phase) {
    // The resting finger comes first in the list, so a joiner that simply took the first touch
    // would follow the point (3, 3) and the half would not move as expected.
    return tsr::TouchInfoList{tsr::TouchInfo(tsr::PointT<int>(3, 3), tsr::e_TouchPhase_Stationary),
                              tsr::TouchInfo(p, phase)};
  };
  const tsr::PointT<int> there(grab.x + 30, grab.y);
  joiner->OnTouchesBegan(input, touches(grab, tsr::e_TouchPhase_Began));
  joiner->OnTouchesMoved(input, touches(there, tsr::e_TouchPhase_Moved));
  const float moved = Translation(left).x;
  EXPECT_GT(moved, 10.0f);
  joiner->OnTouchesEnded(input, touches(there, tsr::e_TouchPhase_Ended));
  // The second finger moves on after it was lifted, which must change nothing.
  joiner->OnTouchesMoved(input, touches(tsr::PointT<int>(grab.x + 60, grab.y), tsr::e_TouchPhase_Moved));
  EXPECT_FLOAT_EQ(moved, Translation(left).x) << "no drag after the lift";
}

TEST_F(CustomActionTest, AQuestionCountsOnlyYesAsConsent) {
  // Lives until the end of the test, so the setting holds for each question asked below.
  const ScopedEnv boxes("MW_NO_MESSAGE_BOX", nullptr);
  Enter(L"garden");
  struct Case {
    const char* what;
    bool click; // outside the box, instead of the key
    tsr::e_Key key;
    bool yes;
  };
  for (const Case& c :
       {Case{"Return", false, tsr::e_Key_Return, true}, Case{"Escape", false, tsr::e_Key_Escape, false},
        Case{"outside", true, tsr::e_Key_Escape, false}}) {
    SCOPED_TRACE(c.what);
    // The flag starts as the opposite of the expected answer, so a question that changes nothing
    // fails the test.
    state->SetStateFlag(L"ShowTutor", !c.yes);
    // The observer is shared by the whole process and would otherwise carry the answer of the case
    // before into this one.
    DelveCore::GameExtraSettingsObserver::Instance().SetExpertMode(false);
    Answerer tutor = c.click ? Answerer(*window, tsr::PointT<int>(3, 3)) : Answerer(*window, c.key);
    RefCounterPtr<DelveCore::CustomAction> action;
    // The constructor itself asks the question and runs the frames until it is answered, so the
    // action is already finished when it returns. Exactly 20 frames means that the answer ends the
    // wait in its own frame.
    EXPECT_EQ(20, Answered(tutor, [&] { action = new DelveCore::CustomActionDifficultySelector(*runner); }))
        << "the question waits for its answer";
    EXPECT_TRUE(action->IsFinished());
    EXPECT_EQ(c.yes, state->GetStateFlag(L"ShowTutor"));
    // A new answerer is needed because the first has already counted past its one answer.
    Answerer expert = c.click ? Answerer(*window, tsr::PointT<int>(3, 3)) : Answerer(*window, c.key);
    Answered(expert, [&] { action = new DelveCore::CustomActionExpertModeSelector(*runner); });
    EXPECT_EQ(c.yes, DelveCore::GameExtraSettingsObserver::Instance().GetExpertMode());
  }
}

TEST_F(CustomActionTest, CustomActionRunsLiveOnlyAndReturnsNothing) {
  const ScopedEnv boxes("MW_NO_MESSAGE_BOX", nullptr);
  Enter(L"garden");
  state->SetStateFlag(L"ShowTutor", true);
  Answerer escape(*window, tsr::e_Key_Escape);
  // The answer at the 20th frame, then one frame in which the finished action leaves the wait list.
  EXPECT_EQ(21, Answered(escape, [&] { EXPECT_EQ("", Run("r = CustomAction('SelectDifficulty')")); }));
  // Escape counts as no, so the flag set above is cleared. This shows that the question was really
  // asked and its answer stored.
  EXPECT_FALSE(state->GetStateFlag(L"ShowTutor"));
  EXPECT_EQ("nil", Global("r"));
  EXPECT_FALSE(Waited(L"custom_SelectDifficulty")) << "the wait saw the action out";

  // No halves in the garden: the amulet is done at once; an unknown name does nothing.
  EXPECT_EQ("", Run("a = CustomAction('JoinAmulet') b = CustomAction('Nothing')"));
  EXPECT_EQ("nil", Global("a"));
  EXPECT_EQ("nil", Global("b"));
  // A table instead of a name is an error in the script, and Run returns its message.
  EXPECT_NE(std::string::npos, Run("CustomAction({})").find("bad argument"));

  // Before the checkpoint nothing is asked.
  Enter(L"garden", true);
  state->SetStateFlag(L"ShowTutor", true);
  Answerer none(*window, tsr::e_Key_Escape);
  Answered(none, [&] { EXPECT_EQ("", Run("CustomAction('SelectDifficulty')")); });
  EXPECT_EQ(0, none.frames) << "no question, no loop";
  // The answerer would have pressed Escape and cleared the flag, so a flag still set confirms that
  // no question was asked.
  EXPECT_TRUE(state->GetStateFlag(L"ShowTutor"));
}

} // namespace
