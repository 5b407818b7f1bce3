/*
 * Tests how a screen reports activation, transitions, its loop, custom messages, event traps and
 * recreation. The test screen is also a sink of its own events, so one shared log shows the order
 * in which virtual hooks and sink calls arrive. Each test drives one or more screens and compares
 * the log with an exact list, clearing it where an earlier phase would get in the way. At teardown
 * the fixture expects no screen to be left alive, so references taken in a test must be gone by
 * its end.
 */
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/ScreenEventRelay.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/ScreenTransition.h>

using tsr::RefCounterPtr;
using tsr::Screen;
using tsr::ScreenRefCounterPtr;
using tsr::ScreenTransition;

namespace {

using Log = std::vector<std::string>;

// Writes its hooks, its events and the key presses it hears into one log.
class LogScreen : public Screen, public tsr::ScreenEventSink {
public:
  LogScreen(tsr::GameContext& context, Log& log, std::string name)
      : Screen(context), m_log(log), m_name(name) {
    // Listening to itself makes most changes appear twice in the log, first as "hook ..." from the
    // virtual method and then without that prefix from the sink call.
    GetEvents().AddSink(*this);
    ++alive;
  }
  ~LogScreen() override { --alive; }
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override { Add("calc"); }
  void OnActivate() override { Add("hook activate"); }
  void OnDeactivate() override { Add("hook deactivate"); }
  void OnScreenShow() override { Add("hook show"); }
  void OnScreenHide() override { Add("hook hide"); }
  void OnInitScreenLoop(bool continued) override { Add(continued ? "hook init continued" : "hook init"); }
  void OnCustomMessage(const std::wstring&) override { Add("hook message"); }
  void OnScreenActivate(Screen&) override { Add("activate"); }
  void OnScreenDeactivate(Screen&) override { Add("deactivate"); }
  void OnScreenShow(Screen&) override { Add("show"); }
  void OnScreenHide(Screen&) override { Add("hide"); }
  void OnInitScreenLoop(Screen&, bool) override { Add("init"); }
  using Screen::OnQuitScreenLoop;
  // The using-declaration above keeps the inherited overload visible, which this one would
  // otherwise hide. Only the sink call is logged, so quitting leaves no "hook" entry.
  void OnQuitScreenLoop(Screen&) override { Add("quit"); }
  void OnScreenTransitionStarted(Screen&, RefCounterPtr<ScreenTransition>) override { Add("started"); }
  void OnScreenTransitionOver(Screen&, RefCounterPtr<ScreenTransition>) override { Add("over"); }
  void OnScreenRecreate(Screen&, Screen*) override { Add("recreate"); }
  void OnScreenCustomMessage(Screen&, const std::wstring&) override { Add("message"); }
  void OnKeyDown(tsr::KeyboardInput&, tsr::e_Key) override { Add("key"); }

  // Constructed minus destroyed screens, derived classes included. Being static it outlives a
  // test, so a leak in one test would also upset the count in the next.
  static int alive;

private:
  void Add(const std::string& what) { m_log.push_back(m_name + " " + what); }
  // Refers to the fixture's log, which has to outlive the screens writing to it.
  Log& m_log;
  std::string m_name;
};
int LogScreen::alive = 0;

// Adds nothing but a distinct type, so that a plain LogScreen is not an instance of it.
class OtherScreen : public LogScreen {
public:
  using LogScreen::LogScreen;
};

class ScreenTest : public gametest::ContextFixture {
protected:
  // Locals of the test body are already destroyed when this runs, so a count other than 0 means
  // something else still holds a screen.
  void TearDown() override {
    EXPECT_EQ(0, LogScreen::alive) << "screens leaked";
    ContextFixture::TearDown();
  }
  RefCounterPtr<LogScreen> Make(const std::string& name) { return new LogScreen(*context, log, name); }
  // Signals the sinks of the window's keyboard directly, so a test needs no real key event. Which
  // screens log "key" shows who is listening at that moment.
  void PressKey() {
    tsr::KeyboardInput& input = window->GetKeyboardInput();
    input.GetEventSource().Signal(&tsr::KeyboardInputEventSink::OnKeyDown, input, tsr::e_Key_Space);
  }
  Log log;
};

TEST_F(ScreenTest, ActivationRunsTheClockAndPassesInput) {
  const RefCounterPtr<LogScreen> screen = Make("s");
  // The screen is not active yet, so this press must leave no entry; the expected log starts with
  // the activation.
  PressKey();
  EXPECT_TRUE(screen->GetClock().IsTimePaused());
  screen->SetActive(true);
  // Activating an active screen must change nothing: the log below holds a single activation pair.
  screen->SetActive(true);
  EXPECT_FALSE(screen->GetClock().IsTimePaused());
  PressKey();
  screen->SetActive(false);
  PressKey();
  EXPECT_TRUE(screen->GetClock().IsTimePaused());
  EXPECT_EQ((Log{"s hook activate", "s activate", "s key", "s hook deactivate", "s deactivate"}), log);
  // The pauses stay balanced: a context pause adds to them.
  screen->SetActive(true);
  // The clock is running here, so one context pause must stop it and one matching call must start
  // it again. A pause left over from the switching above would keep it stopped at the last check.
  context->PauseGame(true);
  EXPECT_TRUE(screen->GetClock().IsTimePaused());
  context->PauseGame(false);
  EXPECT_FALSE(screen->GetClock().IsTimePaused());
}

TEST_F(ScreenTest, TransitionsActivateAndDeactivate) {
  // The rows run in order on one screen and build on each other. Opening activates only when the
  // transition is over, while closing deactivates as soon as it starts; that is why the last row
  // logs nothing but "s over".
  struct Case {
    bool open, over;
    Log expected;
    bool active;
  } cases[] = {
      {true, false, {"s started"}, false},
      {true, true, {"s over", "s hook activate", "s activate", "s hook show", "s show"}, true},
      {false, false, {"s started", "s hook deactivate", "s deactivate", "s hook hide", "s hide"}, false},
      {false, true, {"s over"}, false},
  };
  const RefCounterPtr<LogScreen> screen = Make("s");
  for (const Case& c : cases) {
    const RefCounterPtr<ScreenTransition> transition = new ScreenTransition(*screen, c.open);
    // Cleared after the transition is made, so that the comparison sees only what the call below
    // writes.
    log.clear();
    if (c.over)
      screen->TransitionOver(*transition);
    else
      screen->TransitionStarted(*transition);
    // The message prints both flags, so "10" is the start of an opening and "01" the end of a
    // closing.
    EXPECT_EQ(c.expected, log) << c.open << c.over;
    EXPECT_EQ(c.active, screen->IsActive());
  }
}

TEST_F(ScreenTest, ScreenLoopAndCustomMessages) {
  const RefCounterPtr<LogScreen> screen = Make("s");
  screen->InitScreenLoop(false);
  screen->InitScreenLoop(true); // already running: nothing
  screen->QuitScreenLoop();
  screen->QuitScreenLoop(); // not running: still told
  EXPECT_FALSE(screen->IsScreenLoopRunning());
  // One init pair for two init calls, but a quit for both quit calls.
  EXPECT_EQ((Log{"s hook init", "s init", "s quit", "s quit"}), log);
  // A relay passes events on, but not custom messages.
  tsr::ScreenEventRelay relay;
  // The listener's own loop is never started, so "l init" can only have come through the relay.
  const RefCounterPtr<LogScreen> listener = Make("l");
  screen->GetEvents().AddSink(relay);
  relay.AddSink(*listener);
  log.clear();
  screen->SendCustomMessage(L"hi");
  screen->InitScreenLoop(true);
  EXPECT_EQ((Log{"s hook message", "s message", "s hook init continued", "s init", "l init"}), log);
  // The relay is declared after the screen and dies before it, so it is taken off the screen's
  // events while both exist.
  screen->GetEvents().RemoveSink(relay);
}

TEST_F(ScreenTest, EventsTrapGoesWithDeactivation) {
  const RefCounterPtr<LogScreen> a = Make("a"), b = Make("b");
  a->SetActive(true);
  b->SetActive(true);
  log.clear();
  // Both screens are active, yet with a's trap set only a may hear the key.
  a->SetEventsTrap(true, true);
  PressKey();
  EXPECT_EQ((Log{"a key"}), log);
  b->SetActive(false); // not b's trap: it stays
  log.clear();
  PressKey();
  EXPECT_EQ((Log{"a key"}), log);
  b->SetActive(true);
  // Deactivating the trap's owner must lift the trap: b, still active, hears the next key.
  a->SetActive(false);
  log.clear();
  PressKey();
  EXPECT_EQ((Log{"b key"}), log);
}

TEST_F(ScreenTest, RecreationRepointsEveryScreenPointer) {
  RefCounterPtr<LogScreen> replacement = Make("new");
  // The temporary pointer holds the new screen until the end of this statement, when first already
  // shares it.
  ScreenRefCounterPtr<Screen> first = Make("old").Get();
  ScreenRefCounterPtr<LogScreen> second(static_cast<LogScreen*>(first.Get()));
  ScreenRefCounterPtr<Screen> copy(first);
  // The loop and the active state are set on the old screen so that the checks below can find both
  // on the replacement.
  first->InitScreenLoop(false);
  first->SetActive(true);
  log.clear();
  // This call repoints first itself along with the other two pointers, so from here on first means
  // the replacement.
  first->HandleRecreate(replacement);
  EXPECT_EQ(replacement.Get(), first.Get());
  EXPECT_EQ(replacement.Get(), second.Get());
  EXPECT_EQ(replacement.Get(), copy.Get());
  EXPECT_TRUE(replacement->IsActive());
  EXPECT_TRUE(replacement->IsScreenLoopRunning());
  EXPECT_EQ(1, LogScreen::alive) << "the old screen is gone";
  // The new screen calculates once before the old one is deactivated and the new one activated. It
  // has no init entry, although its loop counts as running.
  EXPECT_EQ((Log{"old recreate", "new calc", "old hook deactivate", "old deactivate", "new hook activate",
                 "new activate"}),
            log);
  // A replacement of another class is refused by a typed pointer.
  const RefCounterPtr<OtherScreen> other = new OtherScreen(*context, log, "other");
  ScreenRefCounterPtr<OtherScreen> typed = other.Get();
  // The replacement is a LogScreen but not an OtherScreen, so typed cannot take it and must keep
  // the screen it has.
  other->HandleRecreate(replacement);
  EXPECT_EQ(other.Get(), typed.Get());
  replacement = nullptr;
  first = nullptr;
  second = nullptr;
  copy = nullptr;
}

} // namespace
