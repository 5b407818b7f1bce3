// The remark controller on the demo interface in a real window, drawing
// through a recording renderer: priorities, the click rule, the waits, the
// click penalty and tutorial arrows.
#include "DelveCore/GameUI/InterfaceScreenFixture.h"

#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/HintArrowDir.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/RemarkUI.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TObjectRegistry.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DelveCore::e_RemarkPriority;
using tsr::RefCounterPtr;

// Stands in for the remark renderer and records what the controller asks of it. Texts and captions
// pile up over a whole test, so their last entry is the latest remark, whereas the arrows and
// their bindings mirror what is on display at the moment.
class RemarkUIDouble : public DelveCore::RemarkUI {
public:
  void ShowRemark(const std::wstring& text, const std::wstring& caption) override {
    texts.push_back(text);
    captions.push_back(caption);
    shown = true;
  }
  void ShowTutorArrow(DelveCore::e_HintArrowDir dir, DelveCore::RectBinding& binding) override {
    arrows.push_back(dir);
    // Taking a reference keeps the binding alive for as long as its arrow is shown, as the
    // argument itself is just a plain reference.
    bindings.emplace_back(&binding);
  }
  // Arrows and bindings are filled and emptied together, so equal positions in the two lists
  // belong to the same arrow.
  void HideTutorArrows() override {
    arrows.clear();
    bindings.clear();
  }
  void CloseRemark() override {
    shown = false;
    // Counted separately from the flag, so a test can tell one close from several.
    ++closes;
  }
  void HideRemark(bool hide) override { hidden = hide; }
  bool IsShown() const override { return shown; }
  // Four different numbers, so that a controller passing the rectangle on with swapped sides would
  // be noticed.
  tsr::RectT<float> GetRemarkTextRect() const override { return tsr::RectT<float>(1, 2, 3, 4); }

  std::vector<std::wstring> texts;
  std::vector<std::wstring> captions;
  std::vector<DelveCore::e_HintArrowDir> arrows;
  std::vector<RefCounterPtr<DelveCore::RectBinding>> bindings;
  bool shown = false;
  bool hidden = false;
  int closes = 0;
};

// The interface screen needs a loop controller to be constructed; requests to leave the screen are
// swallowed here.
class LoopDouble : public DelveCore::GameScreenLoopController {
public:
  void QuitScreenLoop(DelveCore::e_GameNavigate, const std::wstring&) override {}
  void FadeQuitScreenLoop(DelveCore::e_GameNavigate, const std::wstring&) override {}
};

// Lets the interface create its remark renderer in the usual way, yet hands out an object the test
// can reach. The other two creation methods leave their output pointer as they got it.
class FactoryDouble : public DelveCore::GameUIFactory {
public:
  void CreateGameUI(DelveCore::GameState&, tsr::ScreenManager&, DelveCore::GameScreenLoopController&,
                    tsr::ProgressInfo, tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>&) override {}
  void CreateRemarkUI(tsr::ScreenManager&, tsr::TScreen& screen, tsr::ProgressInfo,
                      RefCounterPtr<DelveCore::RemarkUI>& ui) override {
    askedBy = &screen;
    // Every call returns the same renderer, so the one the controller draws through is also the
    // one that Drawn reads.
    ui = made;
  }
  void CreateStoryUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                     RefCounterPtr<DelveCore::StoryUI>&) override {}
  // Made together with the factory, before any interface exists, so it is ready when the interface
  // asks for it.
  RefCounterPtr<RemarkUIDouble> made = new RemarkUIDouble;
  tsr::TScreen* askedBy = nullptr;
};

// Counts the time of its frames.
class TestUI : public DelveCore::GameUIScreen {
public:
  TestUI(DelveCore::GameState& state, tsr::ScreenManager& manager, LoopDouble& loop, FactoryDouble& factory)
      : GameUIScreen(state, manager, loop, factory, tsr::ProgressInfo::NoProgress()) {}
  void SetLocationScreenImpl(DelveCore::LocationScreen*) override {}
  void SetHOTaskImpl(DelveCore::HOCollector*, DelveCore::HOPanel*) override {}
  void ShowGameBoardImpl(DelveCore::e_GameBoard) override {}
  // Reporting no board, and below it a finished animation, gives the interface nothing of its own
  // to wait for.
  DelveCore::e_GameBoard GetShownGameBoardImpl() const override { return DelveCore::e_GameBoard_None; }
  bool IsShowGameBoardAnimationOverImpl() const override { return true; }
  // The score update serves as a hook into the frame: it adds the frame's length on the screen's
  // own clock. Tests set the sum to zero right after showing a remark, so that it tells how long
  // the remark has been up.
  void UpdateScore(const std::wstring&) override { elapsed += GetClock().GetTimeDelta(); }
  float elapsed = 0.0f;
};

// Runs the real remark controller inside the interface screen, with the doubles above at its
// edges. Tests call the controller through Remark, send input with Click or Touch, let time pass
// with RunUntil, and look at the outcome in Drawn.
class RemarkTest : public gameuitest::InterfaceScreenFixture<TestUI> {
protected:
  void MakeUI() override { ui = new TestUI(*state, *manager, loop, factory); }
  DelveCore::Remark& Remark() const { return ui->GetRemark(); }
  RemarkUIDouble& Drawn() const { return *factory.made; }
  // Frames until the remark has been up for the given time.
  void RunUntil(float seconds) {
    // The limit of 120 frames ends the loop even if the time never advances. The loop stops at the
    // first frame that reaches the target, so it may overshoot by part of a frame.
    for (int i = 0; i < 120 && ui->elapsed < seconds; ++i)
      RunFrames(0);
  }
  // A click on the interface screen, on an object of the type or beside all.
  void Click(const std::wstring& type) {
    // Without a hit test set, the info names no object, which stands for a click beside
    // everything.
    tsr::MouseHitTestInfo hit(tsr::PointT<int>(10, 10));
    if (!type.empty())
      hit.SetHitTest(tsr::ObjectZPosition(0, 1, 1), L"Object", type);
    // The event is signalled straight to the interface's listeners, so the object type is the one
    // chosen by the test and not whatever lies at (10, 10).
    ui->GetMouseInput().Signal(&tsr::MouseInputEventSink::OnMouseButtonDown, window->GetMouseInput(),
                               tsr::MouseInputButtonEvent(tsr::e_MouseButton_Left, hit));
  }
  void Touch(tsr::e_TouchPhase phase) {
    const tsr::TouchInfoList touches{tsr::TouchInfo(tsr::PointT<int>(10, 10), phase)};
    // The began event is sent whatever the phase, so a case with a moved touch checks that the
    // phase stored in the touch itself is looked at.
    ui->GetTouchInput().Signal(&tsr::TouchInputEventSink::OnTouchesBegan, window->GetTouchInput(), touches);
  }
  static std::wstring Text(const std::wstring& id) {
    // Looks the text up by the remark's id under Remarks, so the expectations follow the project's
    // texts instead of repeating them.
    return tsr::TextResourceLoader::Current().Project().GetText(L"Remarks/" + id);
  }

  LoopDouble loop;
  FactoryDouble factory;
};

TEST_F(RemarkTest, PrioritiesDecideWhetherANewRemarkReplacesTheShownOne) {
  EXPECT_EQ(ui.Get(), factory.askedBy) << "the interface asks its factory for the renderer";
  struct Case {
    e_RemarkPriority shownPriority;
    bool shownPersistent;
    e_RemarkPriority newPriority;
    bool newPersistent;
    bool replaces;
  };
  // A higher priority replaces and a lower one is refused, whatever the persistence. At equal
  // priority the newcomer wins, unless the shown remark is persistent and the new one is not:
  // medium persistent gives way to medium persistent, but not to plain medium.
  const Case cases[] = {
      {DelveCore::e_RemarkPriority_Medium, false, DelveCore::e_RemarkPriority_Low, false, false},
      {DelveCore::e_RemarkPriority_Medium, false, DelveCore::e_RemarkPriority_Medium, false, true},
      {DelveCore::e_RemarkPriority_Medium, true, DelveCore::e_RemarkPriority_Medium, true, true},
      {DelveCore::e_RemarkPriority_Medium, true, DelveCore::e_RemarkPriority_Medium, false, false},
      {DelveCore::e_RemarkPriority_Medium, true, DelveCore::e_RemarkPriority_High, false, true},
      {DelveCore::e_RemarkPriority_High, false, DelveCore::e_RemarkPriority_Medium, true, false},
      {DelveCore::e_RemarkPriority_Low, false, DelveCore::e_RemarkPriority_Low, true, true},
      {DelveCore::e_RemarkPriority_Low, true, DelveCore::e_RemarkPriority_Medium, false, true},
  };
  const std::wstring first = L"common/FirstSolveTask";
  const std::wstring second = L"inventory/RopeBattery";
  // If both ids gave the same text, the check of the drawn text could not tell a replacement from
  // a refusal.
  ASSERT_NE(Text(first), Text(second));
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.shownPriority) + (c.shownPersistent ? "p" : "") + " then " +
                             std::to_string(c.newPriority) + (c.newPersistent ? "p" : "");
    // Each case starts with nothing on show; otherwise a persistent remark of high priority left
    // over from one case could refuse the first remark of the next.
    Remark().CloseRemark();
    const RefCounterPtr<DelveCore::GameWaitedOp> shown =
        Remark().ShowRemark(first, c.shownPersistent, c.shownPriority);
    ASSERT_TRUE(shown) << name;
    // A refused remark yields a null operation, so the pointer itself tells whether the
    // replacement took place.
    const RefCounterPtr<DelveCore::GameWaitedOp> next =
        Remark().ShowRemark(second, c.newPersistent, c.newPriority);
    EXPECT_EQ(c.replaces, next != nullptr) << name;
    EXPECT_EQ(c.replaces ? Text(second) : Text(first), Drawn().texts.back()) << name;
    EXPECT_EQ(c.replaces ? second : first, Remark().GetShownRemark()) << name;
    // Whoever waits on the first remark goes on waiting through the replacement. The close that
    // follows ends both waits together, the replaced one included.
    EXPECT_FALSE(shown->IsWaitedOpOver()) << name << ": a replacement is no close";
    Remark().CloseRemark();
    EXPECT_TRUE(shown->IsWaitedOpOver()) << name;
    if (next) {
      EXPECT_TRUE(next->IsWaitedOpOver()) << name;
    }
  }
  EXPECT_EQ(std::wstring(), Drawn().captions.back());
  EXPECT_EQ(tsr::RectT<float>(1, 2, 3, 4), Remark().GetRemarkTextRect());

  // With nothing shown, even the lowest priority shows; a close without a
  // remark still ends the waits.
  ASSERT_FALSE(Remark().IsRemarkShown());
  const RefCounterPtr<DelveCore::GameWaitedOp> low =
      Remark().ShowRemark(L"no/such/remark", false, DelveCore::e_RemarkPriority_Low);
  ASSERT_TRUE(low);
  EXPECT_EQ(L"remark", std::wstring(low->GetWaitedOpId()));
  EXPECT_EQ(Text(L"no/such/remark"), Drawn().texts.back()) << "the missing marker is shown as it is";
  // Makes the renderer claim that nothing is shown, behind the controller's back. The close must
  // still finish the wait, or a script waiting on it would be stuck.
  Drawn().shown = false;
  Remark().CloseRemark();
  EXPECT_TRUE(low->IsWaitedOpOver());
}

TEST_F(RemarkTest, AClickClosesARemarkOnlyAfterAQuarterSecond) {
  const RefCounterPtr<DelveCore::GameWaitedOp> op =
      Remark().ShowRemark(L"common/FirstSolveTask", false, DelveCore::e_RemarkPriority_Medium);
  ASSERT_TRUE(op);
  // Starts the measurement at the moment the remark appears, as frames run before that would count
  // as well.
  ui->elapsed = 0.0f;
  RunUntil(0.2f);
  // Frames have a real length, so the time is checked with a tolerance. It also proves that the
  // early click falls clearly before 0.25 s.
  EXPECT_NEAR(0.2f, ui->elapsed, 0.02f);
  Click(L"");
  // Runs on past the click but stays below the quarter second. A click takes effect at the start
  // of a later frame, so checking at once would prove nothing.
  RunUntil(0.24f);
  EXPECT_TRUE(Remark().IsRemarkShown()) << "a click at 0.2 s does nothing";

  RunUntil(0.3f);
  Click(L"");
  EXPECT_TRUE(Remark().IsRemarkShown()) << "closed only at the start of the next frame";
  EXPECT_FALSE(op->IsWaitedOpOver());
  // The click merely marked the remark for closing; this frame carries it out and ends the wait.
  RunFrames(0);
  EXPECT_FALSE(Remark().IsRemarkShown());
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(1, Drawn().closes);
}

TEST_F(RemarkTest, ButtonsAndPersistentRemarksIgnoreClicks) {
  struct Case {
    const char* name;
    bool persistent;
    std::wstring hitType;
    int touchPhase; // -1: a mouse click
    bool closes;
  };
  const Case cases[] = {
      {"mouse beside everything", false, L"", -1, true},
      {"mouse on a panel", false, L"TPanel", -1, true},
      {"mouse on a button", false, tsr::c_TObjectTypeTButton, -1, false},
      {"mouse on a persistent remark", true, L"", -1, false},
      {"touch began", false, L"", tsr::e_TouchPhase_Began, true},
      {"touch moved", false, L"", tsr::e_TouchPhase_Moved, false},
  };
  for (const Case& c : cases) {
    // Needed after the persistent case above all: its remark survives the click, and being
    // persistent it would refuse the plain remark of equal priority that comes next.
    Remark().CloseRemark();
    Remark().ShowRemark(L"common/FirstSolveTask", c.persistent, DelveCore::e_RemarkPriority_Low);
    ui->elapsed = 0.0f;
    // Half a second is well past the quarter second, so a remark that stays up does so because of
    // the input and not because the click came too early.
    RunUntil(0.5f);
    if (c.touchPhase < 0)
      Click(c.hitType);
    else
      Touch(static_cast<tsr::e_TouchPhase>(c.touchPhase));
    RunFrames(1);
    EXPECT_EQ(c.closes, !Remark().IsRemarkShown()) << c.name;
  }
  Remark().CloseRemark();
  EXPECT_FALSE(Remark().IsRemarkShown()) << "the program closes a persistent remark";
}

TEST_F(RemarkTest, DirectionWordsAreCaseBlind) {
  // Letter case is ignored, but the word has to match as a whole: "westnorth" is not read as a
  // north-west. Words that match nothing, the empty one included, fall back to north.
  const std::pair<const wchar_t*, DelveCore::e_HintArrowDir> cases[] = {
      {L"north", DelveCore::e_HintArrowDir_North},
      {L"SOUTH", DelveCore::e_HintArrowDir_South},
      {L"East", DelveCore::e_HintArrowDir_East},
      {L"west", DelveCore::e_HintArrowDir_West},
      {L"NorthEast", DelveCore::e_HintArrowDir_NorthEast},
      {L"southEAST", DelveCore::e_HintArrowDir_SouthEast},
      {L"northwest", DelveCore::e_HintArrowDir_NorthWest},
      {L"SouthWest", DelveCore::e_HintArrowDir_SouthWest},
      {L"up", DelveCore::e_HintArrowDir_North},
      {L"", DelveCore::e_HintArrowDir_North},
      {L"north ", DelveCore::e_HintArrowDir_North},
      {L"westnorth", DelveCore::e_HintArrowDir_North},
  };
  // The message on failure is the length of the word, which helps to find the entry: 9 for
  // "northwest", 0 for the empty word.
  for (const auto& c : cases)
    EXPECT_EQ(c.second, DelveCore::StringToHintArrowDir(c.first)) << std::wstring(c.first).size();
  // Every direction must survive the trip to its word and back. The loop relies on the directions
  // being numbered from 0 without gaps.
  for (int i = 0; i < DelveCore::c_HintArrowDirCount; ++i) {
    const auto dir = static_cast<DelveCore::e_HintArrowDir>(i);
    EXPECT_EQ(dir, DelveCore::StringToHintArrowDir(DelveCore::HintArrowDirToString(dir)));
  }
  // Values just outside the range at either end, 8 and -1, give an empty word instead of reading
  // past the names.
  EXPECT_EQ(L"", DelveCore::HintArrowDirToString(static_cast<DelveCore::e_HintArrowDir>(8)));
  EXPECT_EQ(L"", DelveCore::HintArrowDirToString(static_cast<DelveCore::e_HintArrowDir>(-1)));
}

TEST_F(RemarkTest, ArrowsPointAtInterfaceAndLocationObjects) {
  Remark().ShowTutorArrow(DelveCore::e_HintArrowDir_West, L"parallax_switch");
  Remark().ShowTutorArrow(DelveCore::e_HintArrowDir_South, L"no_such_target");
  // The same target is asked for again further down, once a location screen is set; the one
  // difference between the two calls is that screen.
  Remark().ShowTutorArrow(DelveCore::e_HintArrowDir_North, L"cellar_door");
  EXPECT_EQ(std::vector<DelveCore::e_HintArrowDir>{DelveCore::e_HintArrowDir_West}, Drawn().arrows)
      << "unknown targets and location objects without a location screen are ignored";

  DelveCore::LocationScreen& hall = MakeLocationScreen(L"hall");
  ui->SetLocationScreen(&hall);
  Remark().ShowTutorArrow(DelveCore::e_HintArrowDir_North, L"cellar_door");
  // The arrow set earlier is still there: a further arrow is added to those on show and does not
  // replace them.
  ASSERT_EQ(2u, Drawn().arrows.size());
  EXPECT_EQ(DelveCore::e_HintArrowDir_North, Drawn().arrows[1]);

  Remark().ShowRemark(L"common/FirstSolveTask", false, DelveCore::e_RemarkPriority_Low);
  EXPECT_TRUE(Drawn().arrows.empty()) << "a new remark takes the arrows away";
}

TEST_F(RemarkTest, ARemarkSuspendsTheClickPenaltyUntilItCloses) {
  DelveCore::LocationScreen& hall = MakeLocationScreen(L"hall");
  ui->SetLocationScreen(&hall);
  DelveCore::ClickOvercastProcessor& penalty = hall.GetClickOvercast();
  // Checked first, so that the suspension seen below can be put down to the remark.
  ASSERT_FALSE(penalty.IsSuspended());
  Remark().ShowRemark(L"common/FirstSolveTask", false, DelveCore::e_RemarkPriority_Low);
  EXPECT_TRUE(penalty.IsSuspended());
  // Equal priority without persistence makes this a replacement: two remarks are shown but one
  // close follows. If each showing suspended the penalty once more, that single close would leave
  // it suspended.
  Remark().ShowRemark(L"inventory/RopeBattery", false, DelveCore::e_RemarkPriority_Low);
  Remark().CloseRemark();
  EXPECT_FALSE(penalty.IsSuspended()) << "a replaced remark does not keep the penalty away";
  // Closing with nothing on show must leave the penalty as it is.
  Remark().CloseRemark();
  EXPECT_FALSE(penalty.IsSuspended());

  Remark().ShowRemark(L"common/FirstSolveTask", false, DelveCore::e_RemarkPriority_Low);
  // The remark is still up when the location goes away, so its later close could no longer reach
  // this penalty. The change of screen itself has to lift the suspension.
  ui->SetLocationScreen(nullptr);
  EXPECT_FALSE(penalty.IsSuspended()) << "the screen left behind gets its penalty back";
}

} // namespace
