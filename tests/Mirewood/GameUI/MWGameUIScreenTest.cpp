// The title's interface screen over the demo data in a real window: the load
// animation, the board buttons and slides, the board wait, the layout, the
// tutorial-arrow targets, the ghost detector, the pause menu's results and
// the cheat console.
#include "DelveCore/GameUI/InterfaceScreenFixture.h"
#include "Mirewood/Game/TitleTestSupport.h"
#include "Support/ScreenFrames.h"

#include <Mirewood/Board.h>
#include <Mirewood/GhostDetector.h>
#include <Mirewood/HintTank.h>
#include <Mirewood/InventoryBoard.h>
#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/TaskBoard.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameCheat.h>
#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/GameUI/ShowGameBoardWaitedOp.h>
#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/RectBinding.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::e_GameBoard;
using Mirewood::MWGameUIScreen;
using tsr::RefCounterPtr;

// Records each request to leave the screen loop and does nothing else, so play goes on after it.
// The two lists grow together: texts[i] belongs to quits[i], and a test that checks both has to
// clear both. The reasons are kept as int to compare with plain int lists.
class LoopDouble : public DelveCore::GameScreenLoopController {
public:
  void QuitScreenLoop(DelveCore::e_GameNavigate reason, const std::wstring& info) override {
    quits.push_back(reason);
    texts.push_back(info);
  }
  std::vector<int> quits;
  std::vector<std::wstring> texts;
};

using gameuitest::TaskDouble;

// A cheat that runs until cancelled and records the cancel.
class CheatDouble : public DelveCore::GameCheat {
public:
  // With starts false, RunCheat leaves running false, which imitates a cheat that refuses to
  // start.
  explicit CheatDouble(const std::wstring& name, bool starts = true) : m_name(name), m_starts(starts) {}
  std::wstring GetCheatName() const override { return m_name; }
  bool IsCheatRunning() const override { return running; }
  void RunCheat() override { running = m_starts; }
  void CancelCheat() override {
    running = false;
    cancelled = true;
  }
  // Sends the signal and leaves running as it is, so a listener that drops the cheat does so
  // because of the signal and not because IsCheatRunning turned false.
  void Finish() { Signal(&DelveCore::GameCheatEventSink::OnCheatOver, *this); }
  bool running = false;
  bool cancelled = false;

private:
  std::wstring m_name;
  bool m_starts;
};

// Typed commands come from a list instead of the popup.
class ConsoleUI : public MWGameUIScreen {
public:
  using MWGameUIScreen::MWGameUIScreen;
  // The command is filled in even when confirm is false, so a cancelled prompt still hands over
  // text and the caller has to go by the return value.
  bool RunCheatInputPopup(std::wstring& command) override {
    ++asked;
    command = typed;
    return confirm;
  }
  // Answers at once with the main menu's result, so opening the pause menu shows up both in the
  // paused count and as a navigation in the loop double.
  tsr::ModalResult RunPauseMenuPopup() override {
    ++paused;
    return tsr::ModalResult(std::wstring(L"MainMenu"));
  }
  int paused = 0;
  std::wstring typed;
  bool confirm = true;
  int asked = 0;
};

class MWGameUIScreenTest : public gameuitest::InterfaceScreenFixture<MWGameUIScreen> {
protected:
  // Builds through the factory, as the game does, and then narrows to the title's class. A failed
  // ASSERT_TRUE leaves just this function, not the test that relies on ui.
  void MakeUI() override {
    factory = new Mirewood::MWGameUIFactory;
    tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen> made;
    factory->CreateGameUI(*state, *manager, loop, tsr::ProgressInfo::NoProgress(), made);
    ui = dynamic_cast<MWGameUIScreen*>(made.Get());
    ASSERT_TRUE(ui) << "the factory makes the title's screen";
  }
  // The screen goes first: it was built with the factory, the state and the manager, so those have
  // to outlast it.
  void TearDown() override {
    DisposeUI();
    factory = nullptr;
    InterfaceFixture::TearDown();
  }
  void EnterGarden() { Enter(L"garden"); }
  void Enter(const wchar_t* name) { ui->SetLocationScreen(&MakeLocationScreen(name)); }
  // Runs until the load animation is over (bounded).
  void FinishLoadAnimation() {
    // The animation stands still without a location, hence the garden. The loop gives it at most
    // 20 x 30 = 600 frames, ten seconds at 60 frames a second. If it is still running then, the
    // ASSERT ends this helper but the calling test carries on.
    EnterGarden();
    for (int i = 0; i < 20 && !ui->IsStartAnimationOverImpl(); ++i)
      RunFrames(30);
    ASSERT_TRUE(ui->IsStartAnimationOverImpl());
  }
  // Calls the screen's handler directly, with no mouse event or hit test, so a test can also click
  // a button that is disabled at the moment.
  void Click(const wchar_t* name) { ui->OnButtonClick(ui->GetButton(name)); }

  LoopDouble loop;
  RefCounterPtr<Mirewood::MWGameUIFactory> factory;
};

TEST_F(MWGameUIScreenTest, BuildsFromTheDemoDataWithEverythingHidden) {
  EXPECT_FALSE(ui->GetTaskBoard().IsVisible());
  EXPECT_FALSE(ui->GetInventoryBoard().IsVisible());
  EXPECT_EQ(nullptr, ui->GetActiveBoard());
  EXPECT_EQ(DelveCore::e_GameBoard_None, ui->GetShownGameBoardImpl());
  EXPECT_FALSE(ui->AreCheatsEnabled()) << "cheats are off in the demo data";
  // Alpha 0 is how the detector is hidden; its sprites exist from the start, which is why they can
  // be read here.
  EXPECT_EQ(0.0f, ui->GetGhostDetector().GetGauge().GetSprite()->GetAlpha()) << "not found yet";
  EXPECT_EQ(0.0f, ui->GetGhostDetector().GetNeedle().GetSprite()->GetAlpha());
  ASSERT_TRUE(ui->GetLoadAnimation());
  EXPECT_FALSE(ui->IsStartAnimationOverImpl());
  // The task panels sit in the task board, before its insert position.
  const auto& boardObjects = ui->GetTaskBoard().GetTPanel().GetObjectList().GetObjectVector();
  // The four task panels and the InsertPos text. Checking the two ends is enough to show that the
  // panels were put in front of it and not appended.
  ASSERT_EQ(5u, boardObjects.size());
  EXPECT_EQ(&ui->GetTaskPanels().front()->GetTPanel(), boardObjects.front().Get());
  EXPECT_EQ(L"InsertPos", boardObjects.back()->GetObjectName());
  // The task board is the score calculator, but the screen hands it out only while a task is
  // bound: null before BindTask, the board afterwards.
  EXPECT_EQ(nullptr, ui->GetScoreCalculator());
  BindTask();
  EXPECT_EQ(static_cast<DelveCore::ScoreCalculator*>(&ui->GetTaskBoard()), ui->GetScoreCalculator());
  EXPECT_EQ(ui->GetCurrentTaskPanel(), ui->GetTaskBoard().GetHOTaskPanel());
}

TEST_F(MWGameUIScreenTest, LoadAnimationSlidesTheTrolleyInAndHoldsTheButtons) {
  tsr::RectT<float> screen;
  ui->GetScreenRect(screen);
  // Translations are offsets from the place the data gives an object, so (0, 0) means it stands at
  // home and a positive y puts it further down.
  const tsr::PointT<float> start = ui->GetTrolley().Placement().GetTranslation();
  EXPECT_EQ(0.0f, start.x) << "a slide from the bottom moves only vertically";
  EXPECT_FLOAT_EQ(screen.bottom - screen.top, start.y) << "the trolley starts below the screen";
  const tsr::PointT<float> detector = ui->GetGhostDetector().GetTPanel().Placement().GetTranslation();
  EXPECT_LT(detector.x, -8.0f) << "the detector starts left of the screen";
  EXPECT_EQ(0.0f, detector.y);

  // Without a location nothing moves.
  RunFrames(30);
  // The comparison is exact: the 30 frames must not have moved the trolley at all, so the slide
  // starts from its full distance when the location arrives.
  EXPECT_EQ(start, ui->GetTrolley().Placement().GetTranslation());

  EnterGarden();
  BindTask();
  // Sets a known request first. The inventory click would change it to Inventory if the buttons
  // already worked, so None afterwards proves that the click was ignored.
  ui->ShowGameBoard(DelveCore::e_GameBoard_None);
  Click(L"InventoryOff");
  EXPECT_EQ(DelveCore::e_GameBoard_None, ui->GetShownGameBoardImpl()) << "the buttons wait for the animation";
  RunFrames(1);
  EXPECT_FALSE(ui->GetScoreText().IsEnabled()) << "the score waits too";
  // With the frame above this makes 46 frames, about 0.77 s of the 2 s slide. The trolley has left
  // its start and cannot have arrived, so both strict bounds below hold whatever the easing.
  RunFrames(45);
  const float halfway = ui->GetTrolley().Placement().GetTranslation().y;
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, start.y);
  EXPECT_TRUE(loop.quits.empty());
  // Runs in blocks of 30 and stops once the animation is over, at most 300 frames or five seconds
  // more.
  for (int i = 0; i < 10 && !ui->IsStartAnimationOverImpl(); ++i)
    RunFrames(30);
  ASSERT_TRUE(ui->IsStartAnimationOverImpl());
  EXPECT_EQ(tsr::PointT<float>(), ui->GetTrolley().Placement().GetTranslation());
  EXPECT_EQ(tsr::PointT<float>(), ui->GetGhostDetector().GetTPanel().Placement().GetTranslation());
  // A list of exactly one entry also shows that the end is reported once, not again on the frames
  // that follow it in the same block.
  EXPECT_EQ(std::vector<int>{DelveCore::e_GameNavigate_WaitedOpOver}, loop.quits)
      << "the end of the animation is a changed waited condition";
  // The same click that was ignored above now works, so the animation was what held it back.
  Click(L"InventoryOff");
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, ui->GetShownGameBoardImpl());
  RunFrames(1);
  EXPECT_TRUE(ui->GetScoreText().IsEnabled());
  // The score text needs two things, a finished animation and a bound task; taking the task away
  // is enough to disable it on the next frame.
  ui->SetHOTask(nullptr);
  RunFrames(1);
  EXPECT_FALSE(ui->GetScoreText().IsEnabled()) << "no score without a task";
}

TEST_F(MWGameUIScreenTest, AKeyPressSpeedsTheLoadAnimationUp) {
  EnterGarden();
  tsr::KeyboardInput keyboard;
  ui->OnKeyDown(keyboard, tsr::e_Key_Space);
  EXPECT_TRUE(ui->GetLoadAnimation()->IsLoadInstant());
  // At ten times the speed the 2 s slide needs 0.2 s, or 12 frames, well within these 30. At
  // normal speed they would cover only a quarter of it.
  RunFrames(30);
  EXPECT_TRUE(ui->IsStartAnimationOverImpl()) << "ten times faster, the 2 s slide is over in half a second";
}

TEST_F(MWGameUIScreenTest, BoardButtons) {
  FinishLoadAnimation();
  struct Case {
    const wchar_t* button;
    bool withTask;
    bool solved;
    e_GameBoard wanted;
  };
  // An Off button opens its board and an On button closes it. Closing the inventory is the special
  // case: with an unsolved task it leads back to the task board, while without a task, or with a
  // solved one, nothing is shown.
  const Case cases[] = {
      {L"TaskOff", false, false, DelveCore::e_GameBoard_Tasks},
      {L"TaskOn", false, false, DelveCore::e_GameBoard_None},
      {L"InventoryOff", false, false, DelveCore::e_GameBoard_Inventory},
      {L"InventoryOn", false, false, DelveCore::e_GameBoard_None},
      {L"InventoryOn", true, false, DelveCore::e_GameBoard_Tasks},
      {L"InventoryOn", true, true, DelveCore::e_GameBoard_None},
  };
  for (const Case& c : cases) {
    // Unbinds the task of the previous row; otherwise the third InventoryOn row would not be the
    // first thing to decide whether a task counts.
    ui->SetHOTask(nullptr);
    if (c.withTask)
      BindTask().solved = c.solved;
    // Each row starts from the inventory, so a request for None or Tasks is a real change. For
    // InventoryOff the board is already asked for and the click has to leave it so.
    ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory);
    Click(c.button);
    EXPECT_EQ(c.wanted, ui->GetShownGameBoardImpl()) << c.button << " task " << c.withTask << c.solved;
    const bool tasks = c.wanted == DelveCore::e_GameBoard_Tasks;
    const bool inventory = c.wanted == DelveCore::e_GameBoard_Inventory;
    // Exactly one button of each pair is enabled: On while its board is the one asked for, Off
    // otherwise. For the row with the unsolved task that gives TaskOn and InventoryOff. No frame
    // is run before the check, so the buttons change with the request and not with the slide.
    EXPECT_EQ(tasks, ui->GetButton(L"TaskOn").IsEnabled());
    EXPECT_EQ(!tasks, ui->GetButton(L"TaskOff").IsEnabled());
    EXPECT_EQ(inventory, ui->GetButton(L"InventoryOn").IsEnabled());
    EXPECT_EQ(!inventory, ui->GetButton(L"InventoryOff").IsEnabled());
  }
}

TEST_F(MWGameUIScreenTest, SwitchingBoardsSlidesOneOutThenTheOtherIn) {
  FinishLoadAnimation();
  BindTask();
  Mirewood::TaskBoard& tasks = ui->GetTaskBoard();
  Mirewood::InventoryBoard& items = ui->GetInventoryBoard();
  // Slide time in frames at 60 a second. The cast cuts off fractions, and the two extra frames
  // cover that and the frame on which the slide starts.
  const int slide = static_cast<int>(tasks.GetAppearTime() * 60.0f) + 2;
  RunFrames(slide);
  // The test asked for no board: binding the task was enough to bring its board up.
  ASSERT_EQ(&tasks, ui->GetActiveBoard());
  EXPECT_TRUE(tasks.IsVisible());
  EXPECT_FALSE(tasks.IsAnimating());
  EXPECT_NEAR(0.0f, tasks.GetTPanel().Placement().GetTranslation().y, 1e-3f) << "a full board stands home";

  RefCounterPtr<DelveCore::GameWaitedOp> wait;
  // The second argument receives an operation to wait on. It has to span both halves of the
  // switch, the old board's way out and the new one's way in.
  ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory, &wait);
  ASSERT_TRUE(wait);
  // Half a slide is too short for the task board to be gone, so the inventory must still be hidden
  // and the wait open.
  RunFrames(slide / 2);
  EXPECT_EQ(&tasks, ui->GetActiveBoard()) << "the task board slides out first";
  EXPECT_FALSE(items.IsVisible());
  EXPECT_FALSE(wait->IsWaitedOpOver());
  // Stops on the very frame the boards change places, so the checks below see the inventory at the
  // start of its slide. The bound keeps a switch that never happens from hanging the test.
  for (int i = 0; i < slide && ui->GetActiveBoard() != &items; ++i)
    RunFrames(1);
  EXPECT_FALSE(tasks.IsVisible());
  EXPECT_EQ(&items, ui->GetActiveBoard());
  EXPECT_FALSE(wait->IsWaitedOpOver()) << "open until the inventory is in place";
  RunFrames(static_cast<int>(items.GetAppearTime() * 60.0f) + 2);
  EXPECT_TRUE(wait->IsWaitedOpOver());
  EXPECT_NEAR(0.0f, items.GetTPanel().Placement().GetTranslation().y, 1e-3f);
  // The button blinks through its alpha while an unsolved task's board is out of sight, so a value
  // below 1 at this frame is enough to show it.
  EXPECT_LT(ui->GetButton(L"TaskOff").GetAlpha(), 1.0f) << "the unsolved task's button blinks";

  // With the task solved, closing the inventory hides both boards.
  task->solved = true;
  Click(L"InventoryOn");
  // One frame more than for sliding in: a board stays visible until the frame after its slide
  // ends.
  RunFrames(static_cast<int>(items.GetAppearTime() * 60.0f) + 3);
  EXPECT_FALSE(items.IsVisible());
  EXPECT_FALSE(tasks.IsVisible());
  EXPECT_EQ(nullptr, ui->GetActiveBoard());
  EXPECT_EQ(1.0f, ui->GetButton(L"TaskOff").GetAlpha()) << "a solved task does not blink";
}

TEST_F(MWGameUIScreenTest, HidingABoardMidSlideReversesFromWhereItStands) {
  // The board is driven by hand through Appear and CalcScene instead of RunFrames, so the screen
  // has no say in what is shown and the frames can be counted exactly.
  Mirewood::InventoryBoard& board = ui->GetInventoryBoard();
  const float appear = board.GetAppearTime();
  EXPECT_EQ(0.4f, appear) << "the demo's";
  const float height = board.GetTPanel().GetHeight();
  board.Appear(true);
  // With 0.4 s this is 0.4 x 60 / 4 = 6 frames out of the 24 of a whole slide.
  const int quarter = static_cast<int>(appear * 60.0f / 4);
  for (int i = 0; i < quarter; ++i)
    board.CalcScene(1.0f / 60);
  const float risen = board.GetTPanel().Placement().GetTranslation().y;
  // The translation runs from the panel's height when hidden to 0 at home. After 6 of 24 frames
  // three quarters of the height are left.
  EXPECT_NEAR(height * 0.75f, risen, 1.0f) << "a quarter into the slide, a quarter of the way up";
  board.Appear(false);
  int back = 0;
  // The bound is a whole slide of 24 frames. A board that jumped to the top before going down
  // would use all of them, while one that turns round where it stands needs about 6.
  for (; back < 4 * quarter && board.IsAnimating(); ++back)
    board.CalcScene(1.0f / 60);
  EXPECT_NEAR(quarter, back, 1) << "back down in the time it took to rise";
  EXPECT_NEAR(height, board.GetTPanel().Placement().GetTranslation().y, 1e-3f);
  EXPECT_TRUE(board.IsVisible()) << "visible until the frame after the slide";
  // The slide has ended and the panel is fully down; one more step is what turns visibility off.
  board.CalcScene(1.0f / 60);
  EXPECT_FALSE(board.IsVisible());
}

TEST_F(MWGameUIScreenTest, TaskBoardWithoutEmptyPictureSlidesItsWholeHeight) {
  Mirewood::TaskBoard& board = ui->GetTaskBoard();
  // The visible height is the distance the board slides. With no picture for the empty state it
  // falls back to the whole panel height. No task is bound here, and the score text is empty.
  EXPECT_EQ(board.GetTPanel().GetHeight(), board.GetContainerPanelVisibleHeight());
  EXPECT_EQ(L"", board.GetScore());
}

TEST_F(MWGameUIScreenTest, LayoutFollowsTheAspectRatio) {
  const struct {
    float width, height;
    bool narrow;
  } cases[] = {{1400, 1000, true}, {1280, 800, false}, {1024, 768, true}, {1024, 600, false}};
  // The ratios are 1.4, 1.6, 1.33 and 1.71: the first and third count as narrow, so the limit lies
  // between 1.4 and 1.6. Switching back and forth also shows that the shift of 40 is set and not
  // added up. The third row gives 40 again, and the second returns to zero.
  for (const auto& c : cases) {
    ui->SetScreenSize(c.width, c.height);
    ui->ApplyResolutionShift();
    EXPECT_EQ(c.narrow, ui->IsNarrowLayout()) << c.width << "x" << c.height;
    // The load animation has not run, so the trolley started below the screen; applying the shift
    // puts it straight at its layout position.
    EXPECT_EQ(c.narrow ? tsr::PointT<float>(0, 40) : tsr::PointT<float>(),
              ui->GetTrolley().Placement().GetTranslation());
  }
}

TEST_F(MWGameUIScreenTest, TutorialArrowTargets) {
  ui->SetScreenSize(1024, 600);
  RefCounterPtr<DelveCore::RectBinding> binding;
  ASSERT_TRUE(ui->LocateUIObject(L"screen_left_edge", binding));
  tsr::RectT<float> rect;
  ASSERT_TRUE(binding->GetRectBinding(rect));
  // The strip scales with the height: 10 wide when the rectangle is 600 high, 12.8 if it were 768.
  EXPECT_NEAR(10.0f * rect.GetHeight() / 600.0f, rect.GetWidth(), 0.01f) << "10 units at the left border";
  EXPECT_EQ(0.0f, rect.left);
  for (const wchar_t* known :
       {L"screen_right_edge", L"object_counter", L"ho_task_panel", L"ghost_detector", L"search_help"}) {
    // Reset before each lookup, or the binding of the previous name would pass for this one's.
    binding = nullptr;
    EXPECT_TRUE(ui->LocateUIObject(known, binding)) << known;
    EXPECT_TRUE(binding) << known;
  }
  for (const wchar_t* unknown : {L"task_panel", L"minigame_skip", L"nothing"}) {
    binding = nullptr;
    EXPECT_FALSE(ui->LocateUIObject(unknown, binding)) << unknown;
    // A failed lookup must leave the binding null as well as return false, since a caller may test
    // either.
    EXPECT_FALSE(binding) << unknown;
  }
  BindTask();
  // The same name failed in the loop above; the task panel can be located only while a task is
  // bound.
  EXPECT_TRUE(ui->LocateUIObject(L"task_panel", binding));

  // The slots of the inventory and equipment panels, by item.
  state->GetInventory()->AddItem(L"rope");
  // The equipment belongs to the inventory but keeps its own items, which the failing names below
  // rely on.
  state->GetInventory()->GetEquipment().AddItem(L"spiritgoggles");
  for (const wchar_t* slot : {L"inventory/rope", L"equipment/spiritgoggles"}) {
    binding = nullptr;
    EXPECT_TRUE(ui->LocateUIObject(slot, binding)) << slot;
    EXPECT_TRUE(binding) << slot;
  }
  // In turn: an item that was not added, one that is in the other panel, an empty item name, and a
  // panel name without the slash.
  for (const wchar_t* none : {L"inventory/battery", L"equipment/rope", L"inventory/", L"inventory"}) {
    binding = nullptr;
    EXPECT_FALSE(ui->LocateUIObject(none, binding)) << none;
    EXPECT_FALSE(binding) << none;
  }
}

TEST_F(MWGameUIScreenTest, GhostDetectorNeedleModes) {
  Mirewood::GhostDetector& detector = ui->GetGhostDetector();
  // The getters return the two bounds in order, whichever way round the data has them, so the
  // range for the random sleep is never empty.
  EXPECT_EQ(1.0f, detector.GetMinSleepTime()) << "the demo's bounds 3 and 1 act as 1 and 3";
  EXPECT_EQ(3.0f, detector.GetMaxSleepTime());
  tsr::Sprite& needle = *detector.GetNeedle().GetSprite();
  detector.SetDetectorMode(Mirewood::e_GhostDetectorMode_Rest);
  detector.CalcScene(1.0f / 60);
  // Rest takes effect on the first frame with no slide: the needle goes straight to the min angle,
  // which at 50 is the larger number of the two.
  EXPECT_EQ(50.0f, needle.GetRotationAngle());
  detector.SetDetectorMode(Mirewood::e_GhostDetectorMode_GhostWorld);
  // The jitter is random, so twenty frames are sampled. The allowed range is half open, from -50
  // up to but not including -45.
  for (int i = 0; i < 20; ++i) {
    detector.CalcScene(1.0f / 60);
    EXPECT_GE(needle.GetRotationAngle(), -50.0f);
    EXPECT_LT(needle.GetRotationAngle(), -45.0f) << "jitters within 5 degrees above the max angle";
  }
  // The sweep: a quarter second to the max angle, then 1.5 x 90 degrees a second
  // through the centre to the min angle and back to the centre.
  detector.SetDetectorMode(Mirewood::e_GhostDetectorMode_PortalNear);
  // 15 frames are the quarter second of the first leg. The needle starts from wherever the jitter
  // left it, which is why only its end is checked.
  for (int i = 0; i < 15; ++i)
    detector.CalcScene(1.0f / 60);
  EXPECT_NEAR(-50.0f, needle.GetRotationAngle(), 0.01f);
  // 80 frames are one and a third seconds, enough to carry the needle across to the min angle.
  for (int i = 0; i < 80; ++i)
    detector.CalcScene(1.0f / 60);
  EXPECT_NEAR(50.0f, needle.GetRotationAngle(), 0.1f);
  // Stops as soon as a sleep has begun. Its length is drawn between 1 and 3 s and then counts
  // down, so a reading taken later could already be below 1.
  for (int i = 0; i < 62 && detector.GetSleepRemaining() <= 0.0f; ++i)
    detector.CalcScene(1.0f / 60);
  const float sleep = detector.GetSleepRemaining();
  EXPECT_GE(sleep, 1.0f);
  EXPECT_LE(sleep, 3.0f);
  const float resting = needle.GetRotationAngle();
  // The angle is compared exactly, as a sleeping needle is not touched at all. This frame also
  // takes 1/60 s off the sleep, which the last check counts on.
  detector.CalcScene(1.0f / 60);
  EXPECT_EQ(resting, needle.GetRotationAngle()) << "the needle sleeps";
  // Leaving and coming back restarts the sweep, but the sleep goes on.
  detector.SetDetectorMode(Mirewood::e_GhostDetectorMode_GhostWorld);
  detector.SetDetectorMode(Mirewood::e_GhostDetectorMode_PortalNear);
  // No frame is calculated between the two mode changes, so the one step above is the whole
  // difference. A sleep drawn anew on returning would miss this value.
  EXPECT_NEAR(sleep - 1.0f / 60, detector.GetSleepRemaining(), 1e-5f);
}

TEST_F(MWGameUIScreenTest, GhostDetectorShowsOnceFound) {
  FinishLoadAnimation();
  Mirewood::GhostDetector& detector = ui->GetGhostDetector();
  tsr::Sprite& gauge = *detector.GetGauge().GetSprite();
  RunFrames(10);
  EXPECT_EQ(0.0f, gauge.GetAlpha());
  state->SetStateFlag(L"spiritdetector_found", true);
  EXPECT_TRUE(detector.IsFound());
  // 30 of the 60 frames of the fade put the alpha near 0.5; the bounds of 0.3 and 0.7 leave room
  // for a frame more or less and for easing.
  RunFrames(30);
  EXPECT_GT(gauge.GetAlpha(), 0.3f) << "fades in over a second";
  EXPECT_LT(gauge.GetAlpha(), 0.7f);
  EXPECT_EQ(gauge.GetAlpha(), detector.GetNeedle().GetSprite()->GetAlpha());
  // 70 frames since the flag was set, past the full second, so the alpha must have stopped at
  // exactly 1.
  RunFrames(40);
  EXPECT_EQ(1.0f, gauge.GetAlpha());
  // The restart clears the state flag. No frame is run before the checks, so the detector has to
  // react to the restart itself and not on its next calculation.
  state->RestartGame();
  EXPECT_FALSE(detector.IsFound());
  EXPECT_EQ(0.0f, gauge.GetAlpha()) << "a restart hides it at once";
  EXPECT_EQ(Mirewood::e_GhostDetectorMode_Rest, detector.GetDetectorMode()) << "the garden has no ghosts";
}

TEST_F(MWGameUIScreenTest, GhostDetectorFollowsTheLocation) {
  Enter(L"cellar");
  ASSERT_TRUE(ui->GetPortal()) << "the cellar's ghost portal";
  // FinishLoadAnimation would enter the garden and lose the portal, so the same bounded wait is
  // written out here.
  for (int i = 0; i < 20 && !ui->IsStartAnimationOverImpl(); ++i)
    RunFrames(30);
  DelveCore::Location& cellar = Find(L"cellar");
  // An open portal alone means it is near; in the ghost world that mode wins although the portal
  // is still open. The rows set both values each time, so none depends on the one before.
  const struct {
    bool portalOpen, ghostWorld;
    Mirewood::e_GhostDetectorMode mode;
  } cases[] = {{false, false, Mirewood::e_GhostDetectorMode_Rest},
               {true, false, Mirewood::e_GhostDetectorMode_PortalNear},
               {true, true, Mirewood::e_GhostDetectorMode_GhostWorld}};
  for (const auto& c : cases) {
    ui->GetPortal()->State().SetExisting(c.portalOpen);
    cellar.GameState().SetGhostWorld(c.ghostWorld);
    // Nothing calls SetDetectorMode here: the screen reads the location while frames run and
    // passes the mode on.
    RunFrames(2);
    EXPECT_EQ(c.mode, ui->GetGhostDetector().GetDetectorMode()) << c.portalOpen << c.ghostWorld;
  }
  // Leaves the cellar in its ordinary state before moving on. The garden has no ghost portal, so
  // the screen must let go of the cellar's on entering.
  cellar.GameState().SetGhostWorld(false);
  EnterGarden();
  EXPECT_FALSE(ui->GetPortal());
}

TEST_F(MWGameUIScreenTest, TheGaugeKeepsClicksFromTheLocationAlsoWhileInvisible) {
  FinishLoadAnimation();
  Mirewood::GhostDetector& detector = ui->GetGhostDetector();
  // The detector has not been found in this test, so the gauge has alpha 0 the whole time and
  // still has to take the pointer.
  const tsr::RectT<float> gauge = detector.GetGauge().GetSprite()->GetPlacementRect(true);
  const tsr::CoordConv conv = ui->GetCoordConv();
  // Two points just inside opposite corners, then one past the right edge and one past the bottom
  // edge, in world units. The margins keep the rounding to window pixels from moving a point
  // across an edge.
  const struct {
    tsr::PointT<float> world;
    bool claimed;
  } cases[] = {{{gauge.left + 2, gauge.top + 2}, true},
               {{gauge.right - 2, gauge.bottom - 2}, true},
               {{gauge.right + 4, gauge.top + 2}, false},
               {{gauge.left + 2, gauge.bottom + 4}, false}};
  for (const auto& c : cases) {
    tsr::MouseHitTestInfo info(conv.WorldToWindow(c.world));
    // Stands for a hit that something underneath has already made. The gauge claims the point by
    // putting an empty name in its place, while a point outside leaves this name alone. Without it
    // both outcomes would look the same.
    info.SetHitTest(tsr::ObjectZPosition(0, 0, 0), L"below", L"location");
    detector.OnMouseHitTest(ui->GetWindow().GetMouseInput(), &info);
    EXPECT_EQ(c.claimed, info.GetObjectName().empty()) << c.world.x << "," << c.world.y;
  }
}

TEST_F(MWGameUIScreenTest, PauseAndExitResultsBecomeNavigation) {
  // A code of -1 means that no navigation may follow. Both menus share MainMenu and Cancel; the
  // other results are tested with the menu that gives them.
  const struct {
    bool exitPopup;
    const wchar_t* result;
    int code;
  } cases[] = {{false, L"Instructions", DelveCore::e_GameNavigate_Instructions},
               {false, L"MainMenu", DelveCore::e_GameNavigate_MainMenu},
               {false, L"Cancel", -1},
               {true, L"MainMenu", DelveCore::e_GameNavigate_MainMenu},
               {true, L"CloseProgram", DelveCore::e_GameNavigate_CloseProgram},
               {true, L"Cancel", -1}};
  for (const auto& c : cases) {
    loop.quits.clear();
    if (c.exitPopup)
      ui->OnExitMenuResult(tsr::ModalResult(std::wstring(c.result)));
    else
      ui->OnPauseMenuResult(tsr::ModalResult(std::wstring(c.result)));
    EXPECT_EQ(c.code < 0 ? std::vector<int>{} : std::vector<int>{c.code}, loop.quits) << c.result;
  }
  loop.quits.clear();
  // A result without a name, as opposed to the named Cancel in the table, must end nothing either.
  ui->OnPauseMenuResult(tsr::ModalResult());
  EXPECT_TRUE(loop.quits.empty()) << "a cancelled menu goes on playing";
  const std::pair<const wchar_t*, int> settings[] = {{L"Language", DelveCore::e_GameNavigate_Language},
                                                     {L"Feedback", DelveCore::e_GameNavigate_Feedback},
                                                     {L"Review", DelveCore::e_GameNavigate_Review},
                                                     {L"Support", DelveCore::e_GameNavigate_Support},
                                                     {L"OK", -1}};
  // Each settings entry that leads out of the game has its own reason; OK only closes the menu.
  for (const auto& c : settings) {
    loop.quits.clear();
    ui->OnSettingsMenuResult(tsr::ModalResult(std::wstring(c.first)), false);
    EXPECT_EQ(c.second < 0 ? std::vector<int>{} : std::vector<int>{c.second}, loop.quits) << c.first;
  }
}

class CheatConsoleTest : public MWGameUIScreenTest {
protected:
  RefCounterPtr<CheatDouble> Start(const wchar_t* name) {
    // This cheat starts when run, so it is in the running list on return. The caller gets the
    // pointer to see whether it was cancelled later.
    RefCounterPtr<CheatDouble> cheat = new CheatDouble(name);
    ui->RunGameCheat(cheat);
    return cheat;
  }
};

TEST_F(CheatConsoleTest, ExclusionRules) {
  // grind and flag are stand-ins; the commands' own cheats are not started here.
  RefCounterPtr<CheatDouble> grind = Start(L"grind");
  // CanRunCheat is more than a question: where a command may replace running cheats it cancels
  // them before returning true. The order of the calls in this test therefore matters.
  EXPECT_FALSE(ui->CanRunCheat(L"showmeall")) << "refused while grind runs";
  EXPECT_FALSE(ui->CanRunCheat(L"grind"));
  RefCounterPtr<CheatDouble> debug = Start(L"debug");
  EXPECT_TRUE(ui->CanRunCheat(L"flag")) << "cancels grind, keeps debug";
  EXPECT_TRUE(grind->cancelled);
  EXPECT_FALSE(debug->cancelled);
  // The list holds what is left after the cancel, which shows that a cancelled cheat leaves it at
  // once.
  EXPECT_EQ(std::vector<std::wstring>{L"debug"}, ui->GetRunningGameCheats());
  RefCounterPtr<CheatDouble> flag = Start(L"flag");
  // A refusal cancels nothing: flag and debug must both still run here for the debug command below
  // to have something to cancel.
  EXPECT_FALSE(ui->CanRunCheat(L"flag")) << "one flag at a time";
  EXPECT_FALSE(ui->CanRunCheat(L"grind"));
  EXPECT_TRUE(ui->CanRunCheat(L"debug_garden")) << "debug cancels everything";
  EXPECT_TRUE(flag->cancelled);
  EXPECT_TRUE(debug->cancelled);
  EXPECT_TRUE(ui->GetRunningGameCheats().empty());
  Start(L"flag");
  // Goto clears the list as debug does, and its name is matched although the argument stands in
  // the same string.
  EXPECT_TRUE(ui->CanRunCheat(L"goto hall"));
  EXPECT_TRUE(ui->GetRunningGameCheats().empty());
  // With nothing running, a name that no rule knows is allowed.
  EXPECT_TRUE(ui->CanRunCheat(L"anything"));
}

TEST_F(CheatConsoleTest, RunningListFollowsTheCheats) {
  RefCounterPtr<CheatDouble> silent = new CheatDouble(L"debug", false);
  ui->RunGameCheat(silent);
  EXPECT_TRUE(ui->GetRunningGameCheats().empty()) << "a cheat that does not start is dropped";
  RefCounterPtr<CheatDouble> first = Start(L"flag");
  // RunGameCheat takes a second cheat of the same name without complaint; the one-at-a-time rule
  // lives in CanRunCheat, which is not called here.
  RefCounterPtr<CheatDouble> second = Start(L"flag");
  EXPECT_EQ(first.Get(), ui->FindRunningGameCheat(L"flag"));
  // The signal takes out the cheat that sent it and leaves its namesake, so the search now finds
  // the second.
  first->Finish();
  EXPECT_EQ(second.Get(), ui->FindRunningGameCheat(L"flag")) << "the first of the name leaves";
  ui->RunCheatCommand(L"unflag");
  EXPECT_TRUE(second->cancelled);
  EXPECT_EQ(nullptr, ui->FindRunningGameCheat(L"flag"));
  // The list is empty by now, so this second unflag has nothing to cancel and must pass quietly.
  ui->RunCheatCommand(L"unflag");
  ui->RunCheatCommand(L"saveflags");
  ui->RunCheatCommand(L"grind");
  ui->RunCheatCommand(L"iamawinner");
  EXPECT_TRUE(ui->GetRunningGameCheats().empty()) << "commands without what they need do nothing";
}

TEST_F(CheatConsoleTest, GotoPassesTheRestWithCodeFive) {
  // What follows goto is passed on with the spaces around it removed: from "goto  hall " the rest
  // is "  hall ", which becomes "hall". A bare goto still navigates, with an empty text.
  const struct {
    const wchar_t* command;
    const wchar_t* text;
  } cases[] = {
      {L"gotocellar", L"cellar"}, {L"goto", L""}, {L"goto hall", L"hall"}, {L"goto  hall ", L"hall"}};
  for (const auto& c : cases) {
    loop.quits.clear();
    loop.texts.clear();
    // Puts a board up first, so that None at the end of the pass shows that the command closed it.
    ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory);
    ui->RunCheatCommand(c.command);
    EXPECT_EQ(std::vector<int>{DelveCore::e_GameNavigate_GotoLevel}, loop.quits) << c.command;
    EXPECT_EQ(std::vector<std::wstring>{c.text}, loop.texts) << c.command;
    EXPECT_EQ(DelveCore::e_GameBoard_None, ui->GetShownGameBoardImpl());
  }
  loop.quits.clear();
  ui->RunCheatCommand(L"debugcellar");
  // The debug command needs its underscore, unlike goto, which takes its argument directly.
  EXPECT_TRUE(loop.quits.empty()) << "matches nothing";
  EXPECT_TRUE(ui->GetRunningGameCheats().empty());
  ui->RunCheatCommand(L"debug_nowhere");
  EXPECT_TRUE(ui->GetRunningGameCheats().empty()) << "a debug cheat that does not start is dropped";
  ui->RunCheatCommand(L"debug_cellar");
  // The cheat is listed under the bare name debug, without the location it was started for.
  EXPECT_EQ(std::vector<std::wstring>{L"debug"}, ui->GetRunningGameCheats());
}

// The popup's path: disabled cheats never ask; capitals work; a cancel runs nothing.
class ConsoleScreenTest : public MWGameUIScreenTest {
protected:
  // Replaces the fixture's screen with a ConsoleUI built while the debug option has the given
  // value. The option goes back to false right after the construction, so the screen must have
  // taken the value over by then, and later tests do not inherit it.
  void MakeConsole(bool enabled) {
    ui->Dispose();
    ui = nullptr;
    tsr::RuntimeEnvironment::Init(enabled, false);
    console = new ConsoleUI(*state, *manager, loop, *factory, tsr::ProgressInfo::NoProgress());
    tsr::RuntimeEnvironment::Init(false, false);
    ui = console.Get();
    // The screen is not shown through the manager here, so it is made active by hand.
    ui->SetActive(true);
  }
  RefCounterPtr<ConsoleUI> console;
};

TEST_F(ConsoleScreenTest, OpensOnlyWithCheatsOnAndAfterTheLoadAnimation) {
  MakeConsole(false);
  FinishLoadAnimation();
  ui->ShowCheatScreen();
  EXPECT_EQ(0, console->asked) << "cheats are off";

  // Lets go of the first console; MakeConsole disposes of it through ui.
  console = nullptr;
  MakeConsole(true);
  EXPECT_TRUE(ui->AreCheatsEnabled()) << "on with the debug option";
  ui->ShowCheatScreen();
  EXPECT_EQ(0, console->asked) << "not during the load animation";
  FinishLoadAnimation();
  // The two rows differ in more than case: the first is confirmed and navigates, the second is
  // typed properly but cancelled and must not run.
  const struct {
    const wchar_t* typed;
    bool confirm;
    int quits;
  } cases[] = {{L"GOTOhall", true, 1}, {L"gotohall", false, 0}};
  for (const auto& c : cases) {
    loop.quits.clear();
    console->typed = c.typed;
    console->confirm = c.confirm;
    ui->ShowCheatScreen();
    EXPECT_EQ(static_cast<size_t>(c.quits), loop.quits.size()) << c.typed << c.confirm;
  }
  // The cancelled second row added no text, so the last one still comes from GOTOhall.
  EXPECT_EQ(L"hall", loop.texts.back()) << "the command is lower case";
  loop.quits.clear();
  // A keyboard of the test's own that knows which keys are down. The screen gets M as the new key
  // and has to find Control and N held in this state, which is why they are fired before
  // OnKeyDown.
  tsr::KeyboardInput keyboard;
  keyboard.FireActivate(true);
  keyboard.FireKeyDown(tsr::e_Key_Control, false);
  keyboard.FireKeyDown(tsr::e_Key_N, false);
  keyboard.FireKeyDown(tsr::e_Key_M, false);
  const int before = console->asked;
  ui->OnKeyDown(keyboard, tsr::e_Key_M);
  EXPECT_EQ(before + 1, console->asked) << "Control, N and M open the console";
  // The prompt is still set to cancel from the last row above, so these two openings are counted
  // but run no command.
  ui->OnButtonLongPress(ui->GetButton(L"Menu"));
  EXPECT_EQ(before + 2, console->asked) << "so does a long press on the menu button";

  // Escape and the menu button open the pause menu; its main menu ends play.
  loop.quits.clear();
  // Two ways to the same menu: the override answers MainMenu each time, so two openings give two
  // navigations.
  ui->OnKeyDown(keyboard, tsr::e_Key_Escape);
  Click(L"Menu");
  EXPECT_EQ(2, console->paused);
  EXPECT_EQ((std::vector<int>{DelveCore::e_GameNavigate_MainMenu, DelveCore::e_GameNavigate_MainMenu}),
            loop.quits);
}

// Control, N and M in the window open the prompt; what is typed there runs.
TEST_F(MWGameUIScreenTest, TheConsoleRunsWhatIsTypedInItsPrompt) {
  ui->Dispose();
  // The debug option is on just for the construction, which is when the screen takes it over.
  tsr::RuntimeEnvironment::Init(true, false);
  tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen> made;
  factory->CreateGameUI(*state, *manager, loop, tsr::ProgressInfo::NoProgress(), made);
  tsr::RuntimeEnvironment::Init(false, false);
  ui = dynamic_cast<MWGameUIScreen*>(made.Get());
  ui->SetActive(true);
  FinishLoadAnimation();
  loop.quits.clear();
  loop.texts.clear();
  // Lives on the stack and is registered with the manager below, so it has to be removed again
  // before the test ends.
  titletest::Script script;
  // Keys sent before the screen is active and the transition is over could be lost, so the script
  // waits for both first.
  script.Add(titletest::Settled(*manager, *ui));
  for (SDL_Scancode key : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_N, SDL_SCANCODE_M})
    script.Do([this, key] { wintest::Push(wintest::KeyEvent(windowId, true, key, KMOD_LCTRL)); });
  // From here the prompt's own loop runs the steps.
  script.Wait(30);
  // Lets the keys go before any text is typed, Control last: M and N are released with Control
  // still reported as held, then Control itself with no modifier.
  for (SDL_Scancode key : {SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_LCTRL})
    script.Do([this, key] {
      wintest::Push(wintest::KeyEvent(windowId, false, key, key == SDL_SCANCODE_LCTRL ? 0 : KMOD_LCTRL));
    });
  titletest::AddText(script, windowId, "GOTOhall");
  titletest::AddKey(script, windowId, SDL_SCANCODE_RETURN);
  // Repeats each frame until the navigation arrives, since the prompt has to close before its
  // command runs. If it never comes, the script's frame bound ends the loop.
  script.Add([this] { return !loop.quits.empty(); });
  // Navigation only reaches the loop double, which ends nothing, so the screen's loop is stopped
  // here to let ShowMainScreen return.
  script.Do([this] { ui->QuitScreenLoop(); });
  manager->GetManagerEvents().AddSink(script);
  // An exception from the loop becomes a test failure with its text, and the sink is still removed
  // below.
  try {
    manager->ShowMainScreen(*ui, true, 0.0);
  } catch (const tsr::Exception& e) {
    ADD_FAILURE() << tsr::CharConv::WToU8(e.GetText());
  }
  manager->GetManagerEvents().RemoveSink(script);
  // Tells a full run from one that stopped early, for example by an exception or at the frame
  // bound.
  EXPECT_TRUE(script.IsDone());
  EXPECT_EQ(std::vector<int>{DelveCore::e_GameNavigate_GotoLevel}, loop.quits);
  EXPECT_EQ(std::vector<std::wstring>{L"hall"}, loop.texts) << "typed in capitals, run in lower case";
}

} // namespace

namespace {

// The hint tank runs its load animation with the screen's, and a level the
// game state announces (the cheat "ineedhelp" sets 0) readies a hint within a
// second; the level goes back to the game state every frame.
TEST_F(MWGameUIScreenTest, TheHintTankFollowsTheGameStatesLevel) {
  // The screen's animation counts as over only with the tank's, as the next check relies on
  // without running more frames.
  FinishLoadAnimation();
  Mirewood::HintTank& tank = ui->GetHintTank();
  EXPECT_TRUE(tank.IsLoadAnimationOver());
  EXPECT_FALSE(tank.IsHintReady()) << "a new game's tank is full";
  EXPECT_EQ(1.0f, state->GetHintTankWaterLevel());
  state->SetHintTankWaterLevel(0.0f, true);
  // 75 frames are 1.25 s, a little over the second the tank may take to follow the new level.
  RunFrames(75);
  EXPECT_TRUE(tank.IsHintReady());
  // The tank writes its level back each frame, so a tank that had kept its old one would have
  // overwritten the 0 by now.
  EXPECT_EQ(0.0f, state->GetHintTankWaterLevel());
  RefCounterPtr<DelveCore::RectBinding> binding;
  ASSERT_TRUE(ui->LocateUIObject(L"search_help", binding));
  tsr::RectT<float> rect;
  EXPECT_TRUE(binding->GetRectBinding(rect)) << "the tank has faded in";
}

// A restarted game's tank, in a window whose layout moves the tank down: its
// brush waits out of sight above the screen until it drops, and the tank fades
// in with the level the game state keeps (full for a new or a saved full one).
TEST_F(MWGameUIScreenTest, AStartingTankShowsItsKeptLevelAndItsBrushWaitsOutOfSight) {
  // 1024 x 768 has a ratio of 1.33 and so gets the narrow layout. The shift is applied before a
  // location is entered, while the tank is still waiting to start.
  ui->SetScreenSize(1024, 768);
  ui->ApplyResolutionShift();
  ASSERT_TRUE(ui->IsNarrowLayout()) << "the narrow layout shifts the tank";
  Mirewood::HintTank& tank = ui->GetHintTank();
  tsr::RectT<float> screen;
  ui->GetScreenRect(screen);
  const RefCounterPtr<tsr::SpriteBase> brush = tank.GetHintShow().GetBrush().GetSprite();
  // Y grows downwards, so a bottom edge at or above the top of the screen means that no part of
  // the brush shows. The world rectangle includes the shift of the tank, which could otherwise
  // bring the brush into view.
  EXPECT_LE(brush->GetPlacementRect(true).bottom, screen.top) << "the brush waits above the screen";
  EnterGarden();
  // Goes frame by frame to stop at the first trace of the tank, because a level that starts empty
  // and is corrected later would be missed in larger steps.
  for (int i = 0; i < 600 && tank.GetFrontButton().GetAlpha() == 0.0f; ++i)
    RunFrames(1);
  ASSERT_GT(tank.GetFrontButton().GetAlpha(), 0.0f) << "the tank fades in";
  EXPECT_EQ(1.0f, tank.GetWaterLevel()) << "a full tank fades in full, not empty";
  EXPECT_LE(brush->GetPlacementRect(true).bottom, screen.top) << "the brush waits while the tank fades in";
  for (int i = 0; i < 20 && !tank.IsLoadAnimationOver(); ++i)
    RunFrames(30);
  ASSERT_TRUE(tank.IsLoadAnimationOver());
  // The brush's own offset is zero even in the narrow layout: it lands at its home within the tank
  // and does not carry the shift itself.
  EXPECT_EQ(tsr::PointT<float>(), brush->Placement().GetTranslation()) << "the brush has landed";
  EXPECT_EQ(1.0f, tank.GetWaterLevel());
}

} // namespace

namespace {

// Shown items stay in place while the pointer is on them, whatever asks for
// another board (a script, an item's effect ending); they go once it has left
// the drawn row.
TEST_F(MWGameUIScreenTest, TheItemsStayWhileThePointerIsOnThem) {
  FinishLoadAnimation();
  Mirewood::InventoryBoard& items = ui->GetInventoryBoard();
  // The inventory's 0.4 s give 24 frames, plus three for starting, rounding and the frame that
  // hides the board.
  const int slide = static_cast<int>(items.GetAppearTime() * 60.0f) + 3;
  ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory);
  RunFrames(slide);
  ASSERT_EQ(&items, ui->GetActiveBoard());
  const tsr::RectT<float> rect = items.GetTPanel().GetPlacementRect(true);
  const tsr::PointT<int> on = ui->GetCoordConv().WorldToWindow(
      tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  // A real motion event, as the board is held by where the pointer is and not by a call from the
  // test.
  wintest::Push(wintest::MotionEvent(windowId, on.x, on.y, 0));
  RunFrames(2);
  // The request is remembered but not carried out while the pointer holds the items. A whole
  // slide's time passes for each, so a board that had begun to leave would be away from home or
  // gone. The last request, for the tasks, is the one that takes effect at the end.
  for (const e_GameBoard other : {DelveCore::e_GameBoard_None, DelveCore::e_GameBoard_Tasks}) {
    ui->ShowGameBoard(other);
    RunFrames(slide);
    EXPECT_EQ(&items, ui->GetActiveBoard()) << other;
    EXPECT_TRUE(items.IsShown()) << other;
    EXPECT_NEAR(0.0f, items.GetTPanel().Placement().GetTranslation().y, 1e-3f) << other;
  }
  // Beside the drawn row, in the band the board spans across the window, the
  // pointer holds nothing: things to find lie there.
  const tsr::RectT<float> row = ui->GetInventoryPanel().GetTPanel().GetPlacementRect(true);
  // Makes sure the next point means something: at 8 from the board's left edge it is inside the
  // board and clear of the row.
  ASSERT_GT(row.left - rect.left, 16.0f);
  const tsr::PointT<int> beside =
      ui->GetCoordConv().WorldToWindow(tsr::PointT<float>(rect.left + 8, (row.top + row.bottom) / 2));
  wintest::Push(wintest::MotionEvent(windowId, beside.x, beside.y, 0));
  // 54 frames, enough for the items to slide out and for the task board asked for earlier to
  // become active.
  RunFrames(2 * slide);
  EXPECT_FALSE(items.IsVisible()) << "gone once the pointer left the row";
  EXPECT_EQ(&ui->GetTaskBoard(), ui->GetActiveBoard());
}

// The item row is there to take from half a second after it is asked for,
// and between uses it always rests at the same place, also when it was
// closed and opened again mid-slide.
TEST_F(MWGameUIScreenTest, TheItemRowOpensAtOnceAndRestsInOnePlace) {
  FinishLoadAnimation();
  Mirewood::InventoryBoard& items = ui->GetInventoryBoard();
  const int halfSecond = 30;
  // With 0 the row is simply opened. With 2 and 10 it is closed and opened again, both within the
  // 24 frames of a slide, so it turns round twice from a place part of the way up.
  for (const int reopenAfter : {0, 2, 10}) {
    Click(L"InventoryOff");
    RunFrames(reopenAfter);
    if (reopenAfter > 0) {
      Click(L"InventoryOn");
      RunFrames(reopenAfter);
      Click(L"InventoryOff");
    }
    // Half a second counted from the last click that opened the row. After a turn mid-slide less
    // than a whole slide is left, so it must be at rest by then too.
    RunFrames(halfSecond);
    EXPECT_EQ(&items, ui->GetActiveBoard()) << reopenAfter;
    EXPECT_FALSE(items.IsAnimating()) << "still sliding, reopened after " << reopenAfter;
    EXPECT_NEAR(0.0f, items.GetTPanel().Placement().GetTranslation().y, 1e-3f) << reopenAfter;
    Click(L"InventoryOn");
    // Twice the time, so the row is fully gone and the next pass does not start from a moving
    // board.
    RunFrames(2 * halfSecond);
    EXPECT_FALSE(items.IsVisible()) << reopenAfter;
  }
}

// What the player opens or closes stays so when a board shown for a while
// (a flight into the task list, a new item's arrival) is given back.
TEST_F(MWGameUIScreenTest, TheBoardThePlayerChoseOutlastsTheSwitchesUnderWay) {
  FinishLoadAnimation();
  BindTask();
  state->GetInventory()->AddItem(L"rope");
  struct Case {
    e_GameBoard switched;
    const wchar_t* button;
    e_GameBoard chosen;
  };
  // What the board is switched to for a while, what the player then clicks, and what must remain.
  // The second row lands on the tasks and not on None because the bound task is unsolved.
  const Case cases[] = {
      {DelveCore::e_GameBoard_Tasks, L"InventoryOff", DelveCore::e_GameBoard_Inventory},
      {DelveCore::e_GameBoard_Inventory, L"InventoryOn", DelveCore::e_GameBoard_Tasks},
      {DelveCore::e_GameBoard_Tasks, L"TaskOn", DelveCore::e_GameBoard_None},
  };
  for (const Case& c : cases) {
    // Drops what the previous pass left in the manager, so its switches cannot affect this one.
    ui->m_boardManager.Clear();
    ui->ShowGameBoard(DelveCore::e_GameBoard_None);
    RunFrames(60);
    // The token stands for the temporary switch and gives it back later; the board asked for
    // before it was None.
    const int token = ui->m_boardManager.SwitchGameBoard(c.switched);
    RunFrames(30);
    Click(c.button);
    RunFrames(30);
    // Giving the switch back would return to None, were it not for the click in between. In the
    // first row that click chose the inventory, and it has to stay.
    ui->m_boardManager.RestoreGameBoard(token);
    RunFrames(60);
    EXPECT_EQ(c.chosen, ui->GetShownGameBoardImpl()) << c.button;
  }
}

// The row's arrows show only while there is something to scroll to.
TEST_F(MWGameUIScreenTest, TheItemRowShowsItsArrowsOnlyWithMoreItemsThanSlots) {
  FinishLoadAnimation();
  DelveCore::InventoryPanel& row = ui->GetInventoryPanel();
  DelveCore::Inventory& inventory = *state->GetInventory();
  // Empties the inventory, so that the count in the loop is the real number of items.
  inventory.ResetGameState();
  Click(L"InventoryOff");
  // The arrows come and go as a pair: the helper checks that both agree and returns the state of
  // one for both.
  const auto arrows = [&] {
    EXPECT_EQ(row.GetLeftButton().IsEnabled(), row.GetRightButton().IsEnabled());
    return row.GetLeftButton().IsEnabled();
  };
  const wchar_t* const items[] = {L"rope", L"battery", L"keyblue", L"torch", L"hook"};
  // Items are added one at a time, starting with none. The arrows are due from one more item than
  // there are slots; a count equal to the slots still fits without scrolling.
  for (int count = 0; count <= 5; ++count) {
    if (count > 0)
      inventory.AddItem(items[count - 1]);
    RunFrames(30);
    EXPECT_EQ(count > row.GetSlotCount(), arrows()) << count << " items";
  }
}

// A board's two buttons read differently: the one shown while the board is
// up says that a click hides it, so the first click does what it says.
TEST_F(MWGameUIScreenTest, TheButtonShownWithABoardUpSaysItHidesIt) {
  FinishLoadAnimation();
  const auto caption = [&](const wchar_t* name) {
    return ui->GetButton(name).GetCaption()->GetText().GetText();
  };
  // std::pair deduced this way holds pointers, so the list has one element type although the names
  // differ in length.
  for (const auto& [on, off] :
       {std::pair(L"TaskOn", L"TaskOff"), std::pair(L"InventoryOn", L"InventoryOff")}) {
    EXPECT_FALSE(caption(off).empty()) << off;
    EXPECT_NE(caption(off), caption(on)) << on;
    // Looks for the English word in lower case, so the check depends on the language of the demo
    // data but not on how the caption is capitalised.
    EXPECT_NE(std::wstring::npos, tsr::CharConv::ToLower(caption(on)).find(L"hide")) << on;
  }
}

} // namespace
