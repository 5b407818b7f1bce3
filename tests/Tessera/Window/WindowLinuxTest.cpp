/*
 * Drives real SDL windows on an X11 display with made-up SDL events and checks what the window,
 * its keyboard and its mouse report. The fixture opens a window through Desktop, waits until the
 * events of its creation have passed, and then attaches the logs. Send queues an event and runs
 * the message loop, so its effects are in the logs when it returns. While a test runs, a filter
 * drops real window and mouse events, so that other programs on the display cannot disturb the
 * result. Most state depends on focus, hence the focus events at the start of many tests.
 */
#include "SdlTestSupport.h"
#include "WindowTestDoubles.h"
#include "XWindowGeometry.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/TouchInput.h>
#include <Tessera/Window/Window.h>
#include <Tessera/Window/WindowModeController.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tsr;
using namespace wintest;
using Log = std::vector<std::string>;

namespace {

struct WindowLog : WindowEventSink {
  void OnWindowModeChanged(Window&, int change) override { log.push_back("mode " + std::to_string(change)); }
  void OnWindowTitleChanged(Window&) override { log.push_back("title"); }
  void OnWindowWantToClose(Window&, bool force) override { log.push_back(force ? "close" : "close?"); }
  void OnWindowActivityChanged(Window& w) override { log.push_back(w.IsActive() ? "active" : "inactive"); }
  void OnWindowDrawContent(Window&) override { log.push_back("draw"); }
  Log log;
};

// Counts events of either kind; the desktop test expects the count to stay at zero.
struct TouchLog : TouchInputEventSink, AccelerometerInputEventSink {
  void OnTouchesBegan(TouchInput&, const TouchInfoList&) override { ++events; }
  void OnTouchesEnded(TouchInput&, const TouchInfoList&) override { ++events; }
  void OnTouchesMoved(TouchInput&, const TouchInfoList&) override { ++events; }
  void OnTouchesCancelled(TouchInput&, const TouchInfoList&) override { ++events; }
  void OnTouchHitTest(TouchInput&, MouseHitTestInfo*) override { ++events; }
  void OnAccelerate(AccelerometerInput&, const AccelerationData&) override { ++events; }
  int events = 0;
};

// Holds two characters outside ASCII, so the title check also covers their conversion to SDL's
// text and back.
const wchar_t* const c_Title = L"Mirewood \u2013 Test \u00e4";

class WindowLinuxTest : public ::testing::Test {
protected:
  // The last argument keeps a driver already chosen in the environment. It runs before the first
  // Desktop::Instance() of this suite, since SDL reads the variable when video starts.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "x11", 0); }

  void SetUp() override {
    try {
      Desktop::Instance();
    } catch (const Exception&) {
      // A fatal failure here makes gtest skip the test body. TearDown still runs, and Close copes
      // with the window that was never opened.
      GTEST_FAIL() << "no video (SDL_VIDEODRIVER=" << getenv("SDL_VIDEODRIVER") << ")";
    }
    DropSystemInput(true);
  }

  // Opens the window and lets the system's first events pass.
  void Open(const VideoMode& mode = VideoMode(800, 600, 32)) {
    Desktop::Instance().CreateNewWindow(nullptr, mode, false, false, c_Title, window);
    Adopt();
  }

  // Also serves a window made elsewhere, as in the Alt+Return test. The pumping comes before the
  // sinks are attached, which keeps the events of the creation out of the logs.
  void Adopt() {
    Pump(2);
    id = SDL_GetWindowID(Handle());
    window->AddSink(windowLog);
    window->GetKeyboardInput().GetEventSource().AddSink(keyLog);
    window->GetMouseInput().GetEventSource().AddSink(mouseLog);
  }

  void TearDown() override {
    Close();
    DropSystemInput(false);
  }

  void Close() {
    // A test may have closed the window itself, or never have opened one, before TearDown gets
    // here.
    if (!window)
      return;
    // The sinks go before the reference: another owner may keep the window alive and sending
    // events.
    window->RemoveSink(windowLog);
    window->GetKeyboardInput().GetEventSource().RemoveSink(keyLog);
    window->GetMouseInput().GetEventSource().RemoveSink(mouseLog);
    window = nullptr;
    // Handles what is still queued once the reference has been given up.
    Pump();
  }

  SDL_Window* Handle() const { return static_cast<SDL_Window*>(window->GetHandle()); }

  void Send(const SDL_Event& event) {
    Push(event);
    Pump();
  }

  RefCounterPtr<Window> window;
  uint32_t id = 0;
  WindowLog windowLog;
  KeyLog keyLog;
  MouseLog mouseLog;
};

} // namespace

// A window that cannot be made gives SDL's reason.
TEST_F(WindowLinuxTest, AWindowThatCannotBeMadeGivesTheReason) {
  // No visual has that many samples.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 64);
  // Stays empty if the window opens after all, and the search for the message at position 0 then
  // fails.
  std::string text;
  try {
    Open();
  } catch (const Exception& e) {
    text = CharConv::WToU8(e.GetText());
  }
  // SDL keeps these attributes for later windows. They are reset after the catch, so the following
  // tests get normal windows whether or not this one threw.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  EXPECT_EQ(0u, text.find("Failed to create system window. ")) << text;
  EXPECT_NE(std::string::npos, text.find("visual")) << text;
}

TEST_F(WindowLinuxTest, OpensWindowedCentredWithTitleAndGLContext) {
  Open();
  EXPECT_EQ(VideoMode(800, 600, 32), window->GetVideoMode());
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(c_Title, window->GetTitle());
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(Handle(), &w, &h);
  EXPECT_EQ(800, w);
  EXPECT_EQ(600, h);
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(0, &usable);
  SDL_GetWindowPosition(Handle(), &x, &y);
  // Centred in the usable area, not the whole display: with 1920 usable pixels starting at 0, x is
  // (1920 - 800) / 2 = 560.
  EXPECT_EQ(usable.x + (usable.w - 800) / 2, x);
  const uint32_t flags = SDL_GetWindowFlags(Handle());
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
  // The attribute queries below read from the current context, so there must be one.
  EXPECT_NE(nullptr, SDL_GL_GetCurrentContext());
  int doubleBuffer = 0;
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_EQ(1, doubleBuffer);
  EXPECT_EQ(SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, profile);

  window->SetTitle(L"Other");
  EXPECT_EQ(L"Other", window->GetTitle());
  EXPECT_EQ((Log{"title"}), windowLog.log);
}

TEST_F(WindowLinuxTest, VideoModeChangesSignalTheirCode) {
  Open();
  // Asking for the mode already in use signals nothing.
  window->SetVideoMode(VideoMode(800, 600, 32), false);
  EXPECT_TRUE(windowLog.log.empty());
  window->SetVideoMode(VideoMode(640, 480, 32), false);
  int w = 0, h = 0;
  SDL_GetWindowSize(Handle(), &w, &h);
  EXPECT_EQ(640, w);
  window->SetCooperativeMode(true);
  // Cooperative requests are counted. Two set it, so the first withdrawal leaves one and the mode
  // stays on; the second ends it.
  window->SetCooperativeMode(true);
  window->SetCooperativeMode(false);
  EXPECT_TRUE(window->IsCooperativeMode());
  window->SetCooperativeMode(false);
  EXPECT_FALSE(window->IsCooperativeMode());
  EXPECT_EQ((Log{"mode 1"}), windowLog.log); // cooperative changes only count in full screen
}

// The player's close may be asked back ("close?"); a quit (a signal) cannot.
TEST_F(WindowLinuxTest, CloseAndQuitReachWantToClose) {
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_CLOSE));
  SDL_Event quit{};
  // A quit event carries no window id, yet it has to reach the window.
  quit.type = SDL_QUIT;
  Send(quit);
  // The "draw" shows that neither request closed the window by itself; that is left to the sinks.
  Send(WindowEvent(id, SDL_WINDOWEVENT_EXPOSED));
  EXPECT_EQ((Log{"close?", "close", "draw"}), windowLog.log);
}

TEST_F(WindowLinuxTest, ReleasingTheWindowInsideItsOwnEventsIsSafe) {
  // The game lets the window go when it is asked to close or loses the focus.
  struct Releaser : WindowEventSink {
    void OnWindowWantToClose(Window& w, bool) override { Release(w); }
    void OnWindowActivityChanged(Window& w) override { Release(w); }
    void Release(Window& w) {
      // Must precede the release below, after which w may no longer exist.
      w.RemoveSink(*this);
      owner = nullptr;
    }
    RefCounterPtr<Window> owner;
  };
  for (uint8_t kind : {SDL_WINDOWEVENT_CLOSE, SDL_WINDOWEVENT_FOCUS_LOST}) {
    Open();
    // Makes the window active first; otherwise the focus loss would change nothing and the sink
    // would not be called.
    Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    Releaser releaser;
    releaser.owner = window;
    window->AddSink(releaser);
    // Drops the fixture's reference, so that releaser is the test's last holder and lets the
    // window go in the middle of event handling.
    Close();
    Send(WindowEvent(id, kind));
    EXPECT_TRUE(releaser.owner.IsNull());
    Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED)); // nobody listens any more
  }
}

TEST_F(WindowLinuxTest, FocusChangesActivityOnce) {
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  // Removes whatever the first activation logged; the test counts from a known active state.
  windowLog.log.clear();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(window->IsActive());
  // The window is already inactive, so this adds no second entry.
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(window->IsActive());
  Send(WindowEvent(id + 1000, SDL_WINDOWEVENT_FOCUS_LOST)); // another window's
  EXPECT_EQ((Log{"inactive", "active"}), windowLog.log);
}

TEST_F(WindowLinuxTest, FocusLossOrMinimisingSuspendsUntilTheFocusReturns) {
  struct Suspends : WindowEventSink {
    void OnWindowSuspendedChanged(Window& w) override {
      log.push_back(w.IsSuspended() ? "suspended" : "resumed");
    }
    Log log;
  } suspends;
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(window->IsSuspended());
  window->AddSink(suspends);
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(window->IsSuspended());
  // Already suspended by the focus loss, so minimising adds no entry.
  Send(WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(window->IsSuspended());
  // This time no focus loss comes first: minimising alone has to suspend.
  Send(WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  window->RemoveSink(suspends);
  EXPECT_EQ((Log{"suspended", "resumed", "suspended", "resumed"}), suspends.log);
}

TEST_F(WindowLinuxTest, LaterActivationsFindThePointerAgain) {
  Open();
  int x = 0, y = 0;
  SDL_GetWindowPosition(Handle(), &x, &y);
  // Screen coordinates: with the window at (100,100) the pointer goes to (110,120), which is
  // (10,20) inside it. The motion event this causes is filtered out, so the window can learn the
  // place only by asking for it.
  SDL_WarpMouseGlobal(x + 10, y + 20);
  // Marks the pointer as outside, so that finding it again has to produce an enter.
  Send(WindowEvent(id, SDL_WINDOWEVENT_LEAVE));
  mouseLog.log.clear();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED)); // the first activation
  EXPECT_TRUE(mouseLog.log.empty());
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ((Log{"enter(10,20)", "move(10,20)"}), mouseLog.log);
}

TEST_F(WindowLinuxTest, KeysArriveAsTheirCodesWithModifiersAndVirtualReturn) {
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  Send(KeyEvent(id, true, SDL_SCANCODE_RETURN, KMOD_NONE));
  Send(KeyEvent(id, false, SDL_SCANCODE_RETURN, KMOD_NONE));
  // No event for the Alt key itself is sent: "down 61" comes from the modifier alone, and is
  // placed before the key it goes with.
  Send(KeyEvent(id, true, SDL_SCANCODE_A, KMOD_LALT));
  // A repeat is passed on as a further "down 37".
  Send(KeyEvent(id, true, SDL_SCANCODE_A, KMOD_LALT, true));
  Send(KeyEvent(id, false, SDL_SCANCODE_A, KMOD_LALT));
  Send(KeyEvent(id, false, SDL_SCANCODE_LALT, KMOD_NONE));
  Send(KeyEvent(id, true, SDL_SCANCODE_F9, KMOD_NONE)); // no key of ours
  Send(KeyEvent(id, true, SDL_SCANCODE_GRAVE, KMOD_NONE));
  EXPECT_EQ((Log{"down 48", "down 93", "up 48", "up 93", "down 61", "down 37", "down 37", "up 37", "up 61",
                 "down 9"}),
            keyLog.log);
}

TEST_F(WindowLinuxTest, TypedTextArrivesAsWholeCodePoints) {
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  // Sequences of one, two and four bytes; C3 A9, for example, gives 3 * 64 + 41 = 233.
  Send(TextEvent(id, "a\xC3\xA9\xF0\x9F\x98\x80"));
  // In turn: a lead byte without its continuation, a stray continuation, an overlong form, a
  // surrogate and a cut-off sequence. The "(" and "z" between them must survive.
  Send(TextEvent(id, "\xC3(\x80\xE0\x80\x80\xED\xA0\x80z\xF0\x9F\x98")); // malformed parts are dropped
  // Every byte is overwritten, the terminating zero included, so reading has to stop at the end of
  // the array.
  SDL_Event unterminated = TextEvent(id, "");
  for (char& c : unterminated.text.text)
    c = 'q';
  Send(unterminated);
  Log expected{"text 97", "text 233", "text 128512", "text 40", "text 122"};
  expected.insert(expected.end(), sizeof(unterminated.text.text), "text 113");
  EXPECT_EQ(expected, keyLog.log);
}

TEST_F(WindowLinuxTest, LosingTheFocusReleasesHeldKeysInKeyOrder) {
  Open();
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  Send(KeyEvent(id, true, SDL_SCANCODE_A, KMOD_NONE));
  Send(KeyEvent(id, true, SDL_SCANCODE_ESCAPE, KMOD_NONE));
  keyLog.log.clear();
  // SDL itself releases the keys in its own order just before the focus loss.
  Push(KeyEvent(id, false, SDL_SCANCODE_A, KMOD_NONE));
  Push(KeyEvent(id, false, SDL_SCANCODE_ESCAPE, KMOD_NONE));
  // The three events are queued together and handled in one go. Passing on the releases as they
  // come would log "up 37" first; the expected order is by key number, with one release per key.
  Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  EXPECT_EQ((Log{"up 0", "up 37"}), keyLog.log);
  Send(KeyEvent(id, true, SDL_SCANCODE_B, KMOD_NONE)); // ignored until the focus is back
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  Send(KeyEvent(id, true, SDL_SCANCODE_B, KMOD_NONE));
  EXPECT_EQ((Log{"up 0", "up 37", "down 53"}), keyLog.log);
}

TEST_F(WindowLinuxTest, MouseEntersWithItsButtonsAndHitTestsEveryEvent) {
  Open();
  TouchLog touchLog;
  window->GetTouchInput().GetEventSource().AddSink(touchLog);
  window->GetAccelerometerInput().GetEventSource().AddSink(touchLog);
  // The real pointer may happen to be over the new window, so the test starts from a known outside
  // state.
  Send(WindowEvent(id, SDL_WINDOWEVENT_LEAVE));
  mouseLog.log.clear();
  mouseLog.hitTests = 0;

  Send(MotionEvent(id, 900, 10, 0));                     // outside the content
  Send(ButtonEvent(id, true, SDL_BUTTON_RIGHT, 10, 10)); // mouse not inside yet
  Send(MotionEvent(id, 100, 50, SDL_BUTTON_LMASK));      // enters with the left button held
  Send(ButtonEvent(id, false, SDL_BUTTON_LEFT, 100, 50));
  // The content is 800 wide, so its columns are 0 to 799 and x = 800 is just outside.
  Send(ButtonEvent(id, true, SDL_BUTTON_RIGHT, 800, 599)); // on the right edge: outside
  Send(ButtonEvent(id, true, SDL_BUTTON_X1, 10, 10));      // no button of ours
  // The press is logged at (100,50), the place of the last accepted motion, and not at the event's
  // own coordinates.
  Send(ButtonEvent(id, true, SDL_BUTTON_MIDDLE, 0, 0));
  Send(MotionEvent(id, 0, 599, SDL_BUTTON_MMASK));
  Send(WindowEvent(id, SDL_WINDOWEVENT_LEAVE));
  EXPECT_EQ((Log{"down 0(100,50)", "enter(100,50)", "move(100,50)", "up 0(100,50)", "down 1(100,50)",
                 "move(0,599)", "leave"}),
            mouseLog.log);
  // The entry motion makes three (press, enter, move); release, middle press and last move make
  // six. The leave has none.
  EXPECT_EQ(6, mouseLog.hitTests);
  // No release came, so the button still counts as held after the leave.
  EXPECT_TRUE(window->GetMouseInput().IsMouseButtonDown(e_MouseButton_Middle));
  EXPECT_EQ(0, touchLog.events); // no touch device on the desktop
  window->GetTouchInput().GetEventSource().RemoveSink(touchLog);
  window->GetAccelerometerInput().GetEventSource().RemoveSink(touchLog);
}

TEST_F(WindowLinuxTest, DesktopDescribesItsDisplays) {
  RefCounterPtr<Monitor> primary;
  Desktop::Instance().GetPrimaryMonitor(primary);
  ASSERT_TRUE(primary);
  EXPECT_TRUE(primary->IsValid());
  EXPECT_EQ(L"0", primary->GetPersistId());
  const VideoMode current = primary->GetCurrentVideoMode();
  EXPECT_EQ(32u, current.GetBitsPerPixel()); // a 24-bit desktop stores 32-bit pixels
  std::vector<VideoMode> modes;
  primary->GetSupportedVideoModes(modes);
  // Equality includes the depth, so the current mode and the list must state it in the same way.
  EXPECT_NE(modes.end(), std::find(modes.begin(), modes.end(), current));
  EXPECT_TRUE(std::is_sorted(modes.begin(), modes.end(), VideoModeLessCompare()));
  RectT<int> area;
  primary->GetAreaAvailableForWindowContents(area);
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Leaves room for a frame: 1920x1080 usable pixels at (0,0) give left 12, top 32, right 1908 and
  // bottom 1068.
  EXPECT_EQ(RectT<int>(usable.x + 12, usable.y + 32, usable.x + usable.w - 12, usable.y + usable.h - 12),
            area);

  std::vector<RefCounterPtr<Monitor>> all;
  Desktop::Instance().GetAllMonitors(all);
  EXPECT_GE(all.size(), 1u);

  // A monitor that did not come from this Desktop has to be refused.
  RefCounterPtr<TestMonitor> foreign(new TestMonitor({}, VideoMode(), RectT<int>()));
  EXPECT_THROW(
      Desktop::Instance().CreateNewWindow(foreign, VideoMode(800, 600, 32), false, false, L"", window),
      Exception);
  EXPECT_THROW(Desktop::Instance().CreateAlienWindow(nullptr, window), Exception);
  // Neither failed call may leave a window in the output argument.
  EXPECT_TRUE(window.IsNull());

  Open();
  RefCounterPtr<Monitor> parent;
  Desktop::Instance().GetWindowParentMonitor(*window, parent);
  EXPECT_EQ(0u, parent->GetHandle());
}

TEST_F(WindowLinuxTest, FullScreenInAModeTheDisplayLacksFailsAndChangesNothing) {
  Open();
  EXPECT_THROW(window->SetVideoMode(VideoMode(801, 601, 32), true), Exception);
  // Both the window's own record and SDL's flag are checked, since a switch that failed halfway
  // could leave them apart.
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(VideoMode(800, 600, 32), window->GetVideoMode());
  EXPECT_FALSE(SDL_GetWindowFlags(Handle()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(windowLog.log.empty());
}

namespace {
// SDL_Rect has no comparison operator; as text, rectangles can be compared and read in a failure
// message.
std::string Str(const SDL_Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}
} // namespace

// A window smaller than its display covers the display once it is full
// screen (there is no window manager to put it there), also when it gets the
// focus back; leaving full screen centres it again in its windowed size.
TEST_F(WindowLinuxTest, AFullScreenWindowCoversItsDisplay) {
  RefCounterPtr<Monitor> primary;
  Desktop::Instance().GetPrimaryMonitor(primary);
  const VideoMode display = primary->GetCurrentVideoMode();
  // Smaller in both directions, so a window that was merely left in place could not pass: a
  // 1920x1080 display gives 1720x930.
  const VideoMode small(display.GetWidth() - 200, display.GetHeight() - 150, 32);
  Open(small);
  const SDL_Rect windowed = XWindowGeometry(Handle());
  // The checks below compare with this geometry, so the test stops if the window did not get its
  // size.
  ASSERT_EQ(small.GetWidth(), windowed.w);
  const SDL_Rect whole{0, 0, display.GetWidth(), display.GetHeight()};

  window->SetVideoMode(display, true);
  Pump(2);
  EXPECT_EQ(Str(whole), Str(XWindowGeometry(Handle())));
  // The first gain makes the window active, so that the loss and the second gain are real changes.
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  Pump(2);
  EXPECT_EQ(Str(whole), Str(XWindowGeometry(Handle())));

  window->SetVideoMode(small, false);
  Pump(2);
  EXPECT_EQ(Str(windowed), Str(XWindowGeometry(Handle())));
}

namespace {
// What the game engine does with Alt+Return.
struct FullScreenKey : KeyboardInputEventSink {
  void OnKeyDown(KeyboardInput& input, e_Key key) override {
    // Works because the window reports Alt from the modifiers before it reports Return.
    if (key == e_Key_Return && input.IsKeyDown(e_Key_Alt))
      results.push_back(controller->ToggleFullScreen());
  }
  WindowModeController* controller = nullptr;
  std::vector<bool> results;
};
} // namespace

TEST_F(WindowLinuxTest, AltReturnTogglesFullScreenThroughTheController) {
  RefCounterPtr<Monitor> primary;
  Desktop::Instance().GetPrimaryMonitor(primary);
  const VideoMode display = primary->GetCurrentVideoMode();
  // The work area is 24 pixels lower than the display, so a fitted window differs in size from the
  // full-screen mode.
  RefCounterPtr<TestMonitor> monitor(
      new TestMonitor({VideoMode(640, 480, 32), display}, display,
                      RectT<int>(0, 0, display.GetWidth(), display.GetHeight() - 24)));
  TestDesktop desktop(*monitor, &Desktop::Instance());
  DesignVideoModes design = ParseResolutionsString(L"", L"", L"", 32);
  design.maxWidth = display.GetWidth();
  design.maxHeight = display.GetHeight();
  RefCounterPtr<WindowModeController> controller(
      new WindowModeController(design, display, *monitor, false, false, &desktop));
  window = &controller->GetWindow();
  Adopt();
  const VideoMode windowed = window->GetVideoMode();
  EXPECT_EQ(display.GetHeight() - 24, windowed.GetHeight()); // fitted to the work area

  FullScreenKey key;
  key.controller = controller.Get();
  window->GetKeyboardInput().GetEventSource().AddSink(key);
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  // Drops the entry of the first activation; the list at the end starts with the first toggle.
  windowLog.log.clear();

  Send(KeyEvent(id, true, SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_TRUE(window->IsFullScreen());
  EXPECT_EQ(display, window->GetVideoMode());
  EXPECT_TRUE(SDL_GetWindowFlags(Handle()) & SDL_WINDOW_FULLSCREEN);

  // Losing the focus gives the desktop back; regaining it the game's mode.
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(SDL_GetWindowFlags(Handle()) & SDL_WINDOW_FULLSCREEN);
  Send(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(SDL_GetWindowFlags(Handle()) & SDL_WINDOW_FULLSCREEN);

  // The release still carries the Alt modifier, so Alt counts as held when Return goes down again.
  Send(KeyEvent(id, false, SDL_SCANCODE_RETURN, KMOD_LALT));
  Send(KeyEvent(id, true, SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(windowed, window->GetVideoMode());
  EXPECT_FALSE(SDL_GetWindowFlags(Handle()) & SDL_WINDOW_FULLSCREEN);

  // A mode the display lacks: the switch fails and the preferred mode stays.
  EXPECT_FALSE(controller->SetPreferredVideoMode(VideoMode(640, 480, 32), true));
  EXPECT_EQ(display, controller->GetPreferredVideoMode());
  EXPECT_FALSE(window->IsFullScreen());

  // Two entries, both true: the handler ran once for each press and both switches worked.
  EXPECT_EQ((std::vector<bool>{true, true}), key.results);
  // The toggles change size and full screen together and give 3. The focus loss and return just
  // leave and re-enter full screen and give 2, in each case after the activity change. The refused
  // switch adds nothing.
  EXPECT_EQ((Log{"mode 3", "inactive", "mode 2", "active", "mode 2", "mode 3"}), windowLog.log);
  // key is local while the window lives on until TearDown, so it has to be taken out here.
  window->GetKeyboardInput().GetEventSource().RemoveSink(key);
}
