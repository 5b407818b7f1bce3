// The game screen: its wait list, quit reasons, location events, the F8 key
// and its child screens.
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/Game/HOTaskWaitedOp.h>
#include <DelveCore/Game/LocationScrollWaitedOp.h>
#include <DelveCore/Game/LocationZoomWaitedOp.h>

#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::e_GameNavigate;
using runnertest::OpDouble;
using tsr::RefCounterPtr;

// The steps of a loop are driven by hand here, so a test can look at the screen between two
// frames.
class GameScreenTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    MakeScreen();
    screen->SetActive(true);
  }
  // One frame of the loop from its start: the reason it ended with, or -1 while it runs.
  int Frame() {
    // Waits that are over are noticed while the scene is calculated, so one call is enough to end
    // the loop.
    screen->CalcScene();
    return screen->IsScreenLoopRunning() ? -1 : static_cast<int>(screen->GetQuitReason());
  }
  // Opens the loop without running a frame. Waits are added after it, and it is called again after
  // each quit.
  void StartLoop() {
    screen->BeginScreenLoop();
    screen->InitScreenLoop(false);
  }
};

// A frame drops the waits that are over. If others remain the loop ends with 0, if the list became
// empty with 1. With {true, false, true} two waits go, one stays and the reason is 0.
TEST_F(GameScreenTest, WaitListEndsTheLoopByWhatIsOver) {
  struct Case {
    const char* name;
    std::vector<bool> overAfterFrame;
    int reason;
    size_t left;
  };
  for (const Case& c : std::vector<Case>{{"two of three over", {true, false, true}, 0, 1},
                                         {"the only one over", {true}, 1, 0},
                                         {"both over", {true, true}, 1, 0},
                                         {"none over", {false, false}, -1, 2}}) {
    SCOPED_TRACE(c.name);
    StartLoop();
    std::vector<RefCounterPtr<OpDouble>> ops;
    for (size_t i = 0; i < c.overAfterFrame.size(); ++i) {
      ops.push_back(new OpDouble);
      screen->AddWaitedOp(*ops.back());
    }
    // All waits start as not over, so the first frame must leave the loop running.
    EXPECT_EQ(-1, Frame()) << "nothing over yet";
    for (size_t i = 0; i < ops.size(); ++i)
      ops[i]->over = c.overAfterFrame[i];
    EXPECT_EQ(c.reason, Frame());
    EXPECT_EQ(c.left > 0, screen->IsOpWaited(L""));
    EXPECT_EQ(std::wstring(), screen->GetQuitInfo());
    // Ending the loop empties the list whatever was left in it, so no wait reaches the next case.
    screen->EndScreenLoop();
    EXPECT_FALSE(screen->IsOpWaited(L""));
    // In the case where nothing is over the loop still runs and has to be ended by hand before the
    // next one starts.
    if (screen->IsScreenLoopRunning())
      screen->QuitScreenLoop();
  }
  // An empty list ends nothing.
  StartLoop();
  // An empty list is not the same as a list whose last wait is over: only the latter ends the
  // loop.
  EXPECT_EQ(-1, Frame());
  EXPECT_EQ(-1, Frame());
}

TEST_F(GameScreenTest, WaitedIdsAndCancelling) {
  StartLoop();
  EXPECT_FALSE(screen->IsOpWaited(L""));
  // Made without an id, unlike the others, so only the empty id can name it.
  RefCounterPtr<OpDouble> zoom = new OpDouble;
  RefCounterPtr<OpDouble> scrollA = new OpDouble(L"location_scroll");
  RefCounterPtr<OpDouble> scrollB = new OpDouble(L"location_scroll");
  RefCounterPtr<OpDouble> remark = new OpDouble(L"remark");
  screen->AddWaitedOp(*scrollA);
  EXPECT_TRUE(screen->IsOpWaited(L"")) << "an empty id with any operation listed";
  EXPECT_FALSE(screen->IsOpWaited(L"remark"));
  for (OpDouble* op : {zoom.Get(), scrollB.Get(), remark.Get()})
    screen->AddWaitedOp(*op);
  EXPECT_TRUE(screen->IsOpWaited(L"location_scroll"));
  // Removes both scroll waits, though they were not added next to each other.
  screen->CancelWaitedOp(L"location_scroll");
  EXPECT_TRUE(screen->IsScreenLoopRunning()) << "cancelling ends nothing";
  EXPECT_FALSE(screen->IsOpWaited(L"location_scroll"));
  EXPECT_TRUE(screen->IsOpWaited(L"remark"));
  screen->CancelWaitedOp(L"remark");
  EXPECT_TRUE(screen->IsOpWaited(L"")) << "the zoom wait stays";
  // Only the zoom wait is left by now, and the empty id takes it out.
  screen->CancelWaitedOp(L"");
  EXPECT_FALSE(screen->IsOpWaited(L""));
  EXPECT_EQ(-1, Frame()) << "a list emptied by cancelling ends nothing";
}

TEST_F(GameScreenTest, LocationWaitsEndWithTheirScreenEvents) {
  DelveCore::LocationScreen& location = MakeLocationScreen(L"garden");
  RefCounterPtr<DelveCore::GameWaitedOp> scrollA = new DelveCore::LocationScrollWaitedOp(location);
  RefCounterPtr<DelveCore::GameWaitedOp> scrollB = new DelveCore::LocationScrollWaitedOp(location);
  RefCounterPtr<DelveCore::GameWaitedOp> zoom = new DelveCore::LocationZoomWaitedOp(location);
  EXPECT_EQ(std::wstring(L"location_scroll"), scrollA->GetWaitedOpId());
  EXPECT_EQ(std::wstring(), zoom->GetWaitedOpId());
  StartLoop();
  for (DelveCore::GameWaitedOp* op : {scrollA.Get(), zoom.Get(), scrollB.Get()})
    screen->AddWaitedOp(*op);
  // This takes the scroll waits off the list, but the objects held here go on listening to the
  // location screen.
  screen->CancelWaitedOp(L"location_scroll");
  EXPECT_FALSE(screen->IsOpWaited(L"location_scroll"));
  EXPECT_TRUE(screen->IsOpWaited(L"")) << "the zoom wait stays";
  location.ScreenEvents().Signal(&DelveCore::LocationScreenEventSink::OnLocationScreenScrollOver, location);
  // Over even though it was cancelled: the event reaches the wait itself, not the list.
  EXPECT_TRUE(scrollA->IsWaitedOpOver());
  EXPECT_FALSE(zoom->IsWaitedOpOver()) << "a scroll does not end a zoom wait";
  // The finished scroll waits are no longer listed, and the zoom wait that is listed is still
  // open.
  EXPECT_EQ(-1, Frame());
  location.ScreenEvents().Signal(&DelveCore::LocationScreenEventSink::OnLocationScreenZoomOver, location);
  EXPECT_EQ(1, Frame());
  // The list let go of it when it was cancelled, so this drops the last reference held here. A
  // wait that stayed registered would be called after its end by the signal below.
  scrollA = nullptr;
  location.ScreenEvents().Signal(&DelveCore::LocationScreenEventSink::OnLocationScreenScrollOver, location);
  EXPECT_TRUE(scrollB->IsWaitedOpOver()) << "a released wait no longer listens; the others still do";
}

TEST_F(GameScreenTest, TaskWaitFollowsItsCollector) {
  DelveCore::Location& garden = Find(L"garden");
  RefCounterPtr<runnertest::CollectorDouble> solved = new runnertest::CollectorDouble(garden, true);
  // Set by hand, so that the false checked below must come from creating the wait on a solved
  // collector.
  garden.GameState().SetHOTaskActive(true);
  RefCounterPtr<DelveCore::HOTaskWaitedOp> op = new DelveCore::HOTaskWaitedOp(*solved);
  EXPECT_TRUE(op->IsWaitedOpOver()) << "over at once";
  EXPECT_FALSE(garden.GameState().IsHOTaskActive());
  StartLoop();
  screen->AddWaitedOp(*op);
  EXPECT_EQ(1, Frame());

  RefCounterPtr<runnertest::CollectorDouble> open = new runnertest::CollectorDouble(garden, false);
  // An unsolved collector has the opposite effect: creating the wait makes the location's task
  // active.
  op = new DelveCore::HOTaskWaitedOp(*open);
  EXPECT_FALSE(op->IsWaitedOpOver());
  EXPECT_TRUE(garden.GameState().IsHOTaskActive());
  StartLoop();
  screen->AddWaitedOp(*op);
  EXPECT_EQ(-1, Frame());
  // The wait is released before its collector. The screen's list still refers to it, so the list
  // is cleared too before the collector goes.
  op = nullptr;
  screen->ClearWaitedOps();
  open = nullptr;
}

TEST_F(GameScreenTest, QuitKeepsTheLastReason) {
  StartLoop();
  screen->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLocation, L"hall");
  // The later call replaces both values: the info becomes empty and does not stay at "hall".
  screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  EXPECT_EQ(DelveCore::e_GameNavigate_MainMenu, screen->GetQuitReason());
  EXPECT_EQ(std::wstring(), screen->GetQuitInfo());
}

TEST_F(GameScreenTest, F8EndsTheLoopOnlyInDebugMode) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    // The first argument switches debug mode for the whole process, hence the reset after the
    // loop.
    tsr::RuntimeEnvironment::Init(debug, false);
    StartLoop();
    tsr::KeyboardInput& keys = screen->GetWindow().GetKeyboardInput();
    // F7 is the control: it must do nothing in either mode.
    keys.FireKeyDown(tsr::e_Key_F7, false);
    keys.FireKeyUp(tsr::e_Key_F7);
    EXPECT_TRUE(screen->IsScreenLoopRunning());
    keys.FireKeyDown(tsr::e_Key_F8, false);
    keys.FireKeyUp(tsr::e_Key_F8);
    EXPECT_EQ(!debug, screen->IsScreenLoopRunning());
    // In debug mode F8 has ended the loop; otherwise it still runs and is ended here before the
    // next pass.
    if (debug)
      EXPECT_EQ(DelveCore::e_GameNavigate_DebugKey, screen->GetQuitReason());
    else
      screen->QuitScreenLoop();
  }
  tsr::RuntimeEnvironment::Init(false, false);
}

TEST_F(GameScreenTest, LocationEventsAndChildScreens) {
  DelveCore::LocationScreen& location = MakeLocationScreen(L"garden");
  DelveCore::Location& garden = Find(L"garden");
  EXPECT_EQ(2u, screen->GetScreens().GetEntries().size()) << "the fade shield and the interface";
  RefCounterPtr<OpDouble> op = new OpDouble;
  screen->AddWaitedOp(*op);
  // Forgets the calls made while the screen was set up, so that the list below shows those of
  // SetLocation alone, in their order.
  UI().calls.clear();
  screen->SetLocation(&location);
  EXPECT_EQ((std::vector<std::string>{"close remark", "finish story", "location", "no task"}), UI().calls);
  EXPECT_FALSE(screen->IsOpWaited(L"")) << "a new location empties the list";
  // The location screen has joined the fade shield and the interface.
  ASSERT_EQ(3u, screen->GetScreens().GetEntries().size());
  // Added again because the new location emptied the list; setting the same one must not do so.
  screen->AddWaitedOp(*op);
  screen->SetLocation(&location);
  EXPECT_TRUE(screen->IsOpWaited(L"")) << "the same location keeps the list";

  auto& door = runnertest::GameScreenFixture::Object<DelveCore::LocPassage>(garden, L"door");
  StartLoop();
  garden.Signal(&DelveCore::LocationEventSink::OnPassageEntered, garden, &door);
  EXPECT_EQ(DelveCore::e_GameNavigate_GotoLocation, screen->GetQuitReason());
  EXPECT_EQ(std::wstring(L"hall"), screen->GetQuitInfo());
  // The passage ended the loop, so a new one is needed to see what the portal does.
  StartLoop();
  // The portal object is not needed for the quit reason. The cast gives the null pointer the type
  // that the event takes.
  garden.Signal(&DelveCore::LocationEventSink::OnPortalEntered, garden,
                static_cast<DelveCore::LocPortal*>(nullptr));
  EXPECT_EQ(DelveCore::e_GameNavigate_Portal, screen->GetQuitReason());

  // Takes the location screen out of the child screens and also stops listening to the garden,
  // which the last event checks.
  screen->SetLocation(nullptr);
  EXPECT_EQ(2u, screen->GetScreens().GetEntries().size());
  StartLoop();
  garden.Signal(&DelveCore::LocationEventSink::OnPassageEntered, garden, &door);
  EXPECT_TRUE(screen->IsScreenLoopRunning()) << "the old location is no longer heard";
}

TEST_F(GameScreenTest, FramesAddGameTime) {
  const double before = state->GetGameTime();
  StartLoop();
  // The clock swallows its first frame.
  for (int i = 0; i <= 60; ++i) {
    // Sets the same step for each frame, so the result does not depend on the speed of the
    // machine. The loop makes 61 passes; the first is not counted and the other 60 add up to one
    // second.
    screen->GetClock().SetFrameTime(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
    screen->CalcScene();
  }
  EXPECT_NEAR(1.0, state->GetGameTime() - before, 1e-3);
}

// Over from the given check on.
class CountingOp : public DelveCore::GameWaitedOp {
public:
  explicit CountingOp(int overAt) : overAt(overAt) {}
  // Counts first and compares then: with overAt 5, checks one to four give false and the fifth
  // gives true.
  bool IsWaitedOpOver() override { return ++checks >= overAt; }
  int overAt;
  int checks = 0;
};

TEST_F(GameScreenTest, TheRunningLoopEndsWhenAWaitIsOver) {
  // Ends the loop after 600 frames should no wait do so, which keeps a failure from hanging the
  // test.
  gametest::FrameLimit limit{600};
  manager->GetManagerEvents().AddSink(limit);
  RefCounterPtr<CountingOp> soon = new CountingOp(5);
  // Its number lies far beyond the frame limit, so this wait is still open at the end.
  RefCounterPtr<CountingOp> never = new CountingOp(100000);
  screen->BeginScreenLoop();
  screen->AddWaitedOp(*soon);
  screen->AddWaitedOp(*never);
  // Runs real frames and returns only when the loop has ended.
  manager->ShowMainScreen(*screen, true, 0.0);
  // Exactly five: a wait is asked once a frame, and not again after the loop has ended.
  EXPECT_EQ(5, soon->checks);
  EXPECT_EQ(DelveCore::e_GameNavigate_WaitedOpOver, screen->GetQuitReason());
  EXPECT_TRUE(screen->IsOpWaited(L""));
  EXPECT_GT(state->GetGameTime(), 0.0) << "play time counts while the loop runs";
  // The limit is a local object, so it must be taken off before it goes out of scope.
  manager->GetManagerEvents().RemoveSink(limit);
}

TEST_F(GameScreenTest, RecreatingMovesEveryPointerToANewScreen) {
  // This kind of pointer is moved to the new screen by Recreate, while the fixture's own pointer
  // stays with the old one; that allows both to be compared.
  tsr::ScreenRefCounterPtr<DelveCore::GameScreen> followed(screen.Get());
  // Holds the old interface past the recreation, so that its state can still be examined.
  RefCounterPtr<runnertest::UIDouble> oldUI = factory->made;
  screen->SetLocation(&MakeLocationScreen(L"garden"));
  // The loop must be running, so that the check below shows that recreating ends it.
  StartLoop();
  screen->Recreate(tsr::ProgressInfo::NoProgress());
  ASSERT_NE(screen.Get(), followed.Get());
  EXPECT_EQ(DelveCore::e_GameNavigate_Recreated, followed->GetQuitReason());
  EXPECT_FALSE(followed->IsScreenLoopRunning());
  EXPECT_FALSE(oldUI->GetTaskPanels().front()->GetInventoryBinding()) << "the old interface is disposed";
  EXPECT_EQ(nullptr, screen->GetLocationScreen()) << "the old screen lets its location go";
  EXPECT_NE(oldUI.Get(), factory->made.Get()) << "a new interface";
  EXPECT_EQ(&followed->GetGameUI(), factory->made.Get());
  // The fixture goes on with the new screen, so TearDown lets go of that one.
  screen = followed.Get();
}

} // namespace
