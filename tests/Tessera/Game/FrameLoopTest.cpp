/*
 * Runs GameLoopRunner over a root LoopScreen and counts calculations, draws and displays to pin
 * down how the loop ends, waits and keeps its pace. The root's onCalc callback receives the number
 * of the current calculation and steers the run from inside: it quits, pauses, suspends or
 * deactivates at a chosen frame. Calculation 1 comes before the first cycle, so calculation n
 * belongs to cycle n - 1. The tests of FrameLoopTest keep the fixture's stepped clock; two of
 * WaitingLoopTest drop it, because a loop on that clock does not block, and use SDL events to wake
 * it.
 */
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/GameLoopRunner.h>
#include <Tessera/Game/ModalLoopExitCondition.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Nucleus/MessageLoop.h>

#include <SDL.h>

#include <functional>
#include <thread>

using gametest::LoopScreen;
using tsr::GameLoopRunner;
using tsr::RefCounterPtr;

namespace {

// Turns the test's user events into window events.
class Dispatcher : public tsr::impl::SystemEventDispatcher {
public:
  // May be left empty; user events are then ignored.
  std::function<void(int)> onUserEvent;
  void DispatchSystemEvent(const SDL_Event& event) override {
    if (event.type == SDL_USEREVENT && onUserEvent)
      onUserEvent(event.user.code);
  }
};

// Posts the event from a second thread, since the test's own thread is blocked in the loop by
// then. SDL copies the event, so the local one may go out of scope, and the detached thread holds
// nothing but the code.
void PushUserEventLater(int code) {
  std::thread([code] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    SDL_PushEvent(&event);
  }).detach();
}

class FrameLoopTest : public gametest::ContextFixture {
protected:
  void SetUp() override {
    ContextFixture::SetUp();
    root = new LoopScreen(*context);
    runner = std::make_unique<GameLoopRunner>(*root, nullptr);
  }
  void TearDown() override {
    // The runner was built on the root screen, so it goes first.
    runner.reset();
    root = nullptr;
    ContextFixture::TearDown();
  }
  float MainTime() const { return renderer->GetMainClock().GetTime(); }

  RefCounterPtr<LoopScreen> root;
  std::unique_ptr<GameLoopRunner> runner;
};

TEST_F(FrameLoopTest, EndsWhenTheScreenQuits) {
  root->onCalc = [this](int frame) {
    if (frame == 6)
      root->QuitScreenLoop();
  };
  runner->Run(0.0);
  EXPECT_EQ(6, root->frames) << "one calculation before the first cycle, then five cycles";
  EXPECT_EQ(6, renderer->displays) << "five cycles and the final frame";
  EXPECT_EQ(6, root->draws);
}

// The 30 calculations from 10 to 40 pass while the main clock stands still. Two seconds at 60
// frames make 120 frames, so at least 120 + 30 = 150 calculations are needed.
TEST_F(FrameLoopTest, TimeoutCountsMainClockTimeOnly) {
  root->onCalc = [this](int frame) {
    if (frame == 10)
      context->PauseGame(true);
    if (frame == 40)
      context->PauseGame(false);
  };
  const float start = MainTime();
  runner->Run(2.0);
  EXPECT_GE(MainTime() - start, 2.0f);
  // Leaves room for an overshoot of up to two frame periods, as the timeout is noticed between
  // frames.
  EXPECT_LT(MainTime() - start, 2.0f + 2.0f / 60.0f);
  // 120 frames of game time, the 30 paused ones and the swallowed first frames.
  EXPECT_GE(root->frames, 150);
  EXPECT_LE(root->frames, 156);
}

TEST_F(FrameLoopTest, TheCapKeepsEveryCycleAFramePeriodLong) {
  context->SetLimitFrameRate(true);
  clock->SetFrameStep(0.005); // 5 ms of work a frame
  std::vector<double> readings;
  root->onCalc = [&](int frame) {
    readings.push_back(clock->GetSystemTime());
    if (frame == 30)
      root->QuitScreenLoop();
  };
  runner->Run(0.0);
  ASSERT_EQ(30u, readings.size());
  // Reading 0 comes before the first cycle, 1 within it, and the first cycle is not capped.
  for (size_t i = 3; i < readings.size(); ++i)
    EXPECT_GE(readings[i] - readings[i - 1], 1.0 / 60.0 - 1e-9) << i;
  // The first cycle never sleeps; every later one sleeps the rest of its period.
  const std::vector<double>& sleeps = clock->GetSleeps();
  // Of the 30 calculations 29 belong to cycles, and the first cycle does not sleep, which leaves
  // 28. Each sleep is 16.67 ms - 5 ms = 11.67 ms.
  ASSERT_EQ(28u, sleeps.size());
  for (double slept : sleeps)
    EXPECT_NEAR(1.0 / 60.0 - 0.005, slept, 1e-6);
}

TEST_F(FrameLoopTest, ASuspendedWindowCalculatesButDrawsNothing) {
  root->onCalc = [this](int frame) {
    // Calculation 3 belongs to cycle 2, so the window becomes suspended in the middle of a cycle,
    // between its calculation and its display.
    loopWindow->suspended = frame >= 3;
    if (frame == 8)
      root->QuitScreenLoop();
  };
  runner->Run(0.0);
  EXPECT_EQ(8, root->frames);
  // Cycles 1 and 2 are drawn; cycle 2 is suspended by its calculation and not
  // shown; later cycles are neither; the final frame is shown anyway.
  EXPECT_EQ(2, root->draws);
  EXPECT_EQ(2, renderer->displays);
}

TEST_F(FrameLoopTest, RenderNowAndExplicitConditions) {
  runner->RenderNow();
  EXPECT_EQ(1, root->frames);
  EXPECT_EQ(1, renderer->displays);
  // A condition that is not met at any time, so the loop can end just by the context's
  // QuitGameLoop. The frame count goes on from the one that RenderNow made.
  struct Never : tsr::ModalLoopExitCondition {
    bool IsModalLoopExitConditionMet() override { return false; }
  } never;
  root->onCalc = [this](int frame) {
    if (frame == 5)
      context->QuitGameLoop();
  };
  runner->Run(never);
  EXPECT_EQ(5, root->frames);
}

// Adds real SDL events to the loop tests, so that a blocked loop can be woken.
class WaitingLoopTest : public FrameLoopTest {
protected:
  void SetUp() override {
    FrameLoopTest::SetUp();
    ASSERT_EQ(0, SDL_Init(SDL_INIT_EVENTS));
    tsr::impl::SetSystemEventDispatcher(&dispatcher);
  }
  void TearDown() override {
    // The dispatcher is a member of this fixture, so it is taken out of the system before it is
    // destroyed.
    tsr::impl::SetSystemEventDispatcher(nullptr);
    SDL_Quit();
    FrameLoopTest::TearDown();
  }
  Dispatcher dispatcher;
};

TEST_F(WaitingLoopTest, AnInactiveWindowBlocksUntilReactivated) {
  clock.reset(); // the fixed-step clock never lets the loop block
  int displaysAtDeactivation = -1, displaysAtActivation = -1;
  dispatcher.onUserEvent = [&](int) {
    displaysAtActivation = renderer->displays;
    loopWindow->SetActive(true);
  };
  root->onCalc = [&](int frame) {
    if (frame == 3) {
      loopWindow->SetActive(false);
      // The current cycle is still displayed after this reading, then the loop blocks until the
      // event arrives some 100 ms later. That makes the count at activation exactly one higher; a
      // loop that kept running would show more.
      displaysAtDeactivation = renderer->displays;
      PushUserEventLater(1);
    }
    if (frame == 10)
      root->QuitScreenLoop();
  };
  runner->Run(10.0);
  EXPECT_EQ(10, root->frames);
  EXPECT_EQ(displaysAtDeactivation + 1, displaysAtActivation) << "only the deactivating frame is shown";
}

TEST_F(WaitingLoopTest, ACloseRequestUnblocksAndEndsEveryLoop) {
  clock.reset();
  const RefCounterPtr<LoopScreen> popup = new LoopScreen(*context);
  int displaysAtDeactivation = -1, displaysAtClose = -1;
  dispatcher.onUserEvent = [&](int) {
    displaysAtClose = renderer->displays;
    window->Signal(&tsr::WindowEventSink::OnWindowWantToClose, static_cast<tsr::Window&>(*window), false);
    context->QuitGameLoop();
  };
  bool nested = false;
  root->onCalc = [&](int frame) {
    if (frame == 3 && !nested) {
      nested = true;
      // Starts a second loop inside calculation 3 of the first, so both are on the stack when the
      // close request comes. QuitGameLoop has to end the two of them, long before their ten
      // seconds are over.
      runner->Run(popup, 10.0);
    }
    if (frame == 6 && nested) {
      loopWindow->SetActive(false);
      displaysAtDeactivation = renderer->displays;
      PushUserEventLater(2);
    }
  };
  runner->Run(10.0);
  EXPECT_FALSE(context->IsGameLoopRunning());
  EXPECT_EQ(displaysAtDeactivation + 1, displaysAtClose);
  EXPECT_LE(root->frames, 8);
}

// A bounded run (fixed-step clock) whose window loses the focus keeps
// running: no event may ever come. A late event wakes a loop that blocked.
TEST_F(WaitingLoopTest, OnTheFixedStepClockAnInactiveWindowNeverBlocks) {
  // SetUp starts just the event part of SDL; the timer has to be added.
  ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
  bool woken = false;
  dispatcher.onUserEvent = [&](int) {
    woken = true;
    loopWindow->SetActive(true);
  };
  // Runs on SDL's timer thread and therefore touches no state of the test; it just posts an event.
  // Returning 0 keeps the timer from firing again.
  const auto wake = [](Uint32, void*) -> Uint32 {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    return 0;
  };
  SDL_TimerID timer = 0;
  root->onCalc = [&](int frame) {
    if (frame == 3) {
      loopWindow->SetActive(false);
      // A safety net: should the loop block, the event frees it after five seconds and the test
      // fails by "woken" instead of hanging. In a good run the ten frames are over long before,
      // and the timer is removed.
      timer = SDL_AddTimer(5000, wake, nullptr);
    }
    if (frame == 10)
      root->QuitScreenLoop();
  };
  runner->Run(0.0);
  SDL_RemoveTimer(timer);
  EXPECT_EQ(10, root->frames);
  EXPECT_FALSE(woken) << "the loop waited for an event";
}

} // namespace
