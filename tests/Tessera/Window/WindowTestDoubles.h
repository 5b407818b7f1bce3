/*
 * Replaces the display system in the tests by objects that keep their state in plain fields. A
 * TestDesktop hands out its one TestMonitor and creates TestWindows, so what the tested code asks
 * for ends up in a window's fields and can be read back. Public fields such as refuseFullScreen,
 * area or claim are the switches a test sets, before or between calls, to steer the answers.
 * KeyLog and MouseLog are event sinks that turn each event into a short string, so a whole
 * sequence can be compared at once.
 */
#pragma once

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/Window.h>

#include <ostream>
#include <string>
#include <vector>

namespace tsr {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VideoMode; otherwise a failed comparison would not print as 800x600x32.
inline void PrintTo(const VideoMode& mode, std::ostream* os) {
  *os << mode.GetWidth() << "x" << mode.GetHeight() << "x" << mode.GetBitsPerPixel();
}
} // namespace tsr

namespace wintest {

using tsr::VideoMode;

// A window without a system window; it can refuse full screen.
class TestWindow : public tsr::Window {
public:
  // Sets the fields directly, so setVideoModeCalls stays at zero until somebody really switches
  // the mode.
  TestWindow(const VideoMode& mode, bool fullScreen) : m_mode(mode), m_fullScreen(fullScreen) {}

  tsr::AccelerometerInput& GetAccelerometerInput() override { return m_accelerometer; }
  void* GetHandle() const override { return nullptr; }
  // The call is counted first, so refused attempts count too. The refusal comes before the fields
  // are written, which leaves the old mode in force after a failure, and it concerns full screen
  // only.
  void SetVideoMode(const VideoMode& mode, bool fullScreen) override {
    ++setVideoModeCalls;
    if (fullScreen && refuseFullScreen)
      tsr::ExceptionStream() << L"Specified display mode is not supported. (" << mode.CreateDisplayString()
                             << L")" << tsr::ExceptionEnd;
    m_mode = mode;
    m_fullScreen = fullScreen;
  }
  VideoMode GetVideoMode() const override { return m_mode; }
  bool IsFullScreen() const override { return m_fullScreen; }
  void SetTitle(const std::wstring& title) override { m_title = title; }
  std::wstring GetTitle() const override { return m_title; }
  bool IsActive() const override { return true; }
  void ShowMouseCursor(bool show) override { m_cursorShown = show; }
  bool IsMouseCursorShown() const override { return m_cursorShown; }
  void SetMouseCursorPosition(const tsr::PointT<int>&) override {}
  void CloseWindow() override {}
  void ShowKeyboard(bool show) override { keyboardShown = show; }
  bool IsKeyboardShown() const override { return keyboardShown; }

  bool refuseFullScreen = false;
  bool keyboardShown = false;
  int setVideoModeCalls = 0;

private:
  tsr::AccelerometerInput m_accelerometer;
  VideoMode m_mode;
  bool m_fullScreen;
  std::wstring m_title;
  bool m_cursorShown = true;
};

// A display with given modes and usable area.
class TestMonitor : public tsr::Monitor {
public:
  // In the initialisers the names in parentheses are the parameters, so the vector is moved from
  // the argument and not from the member itself.
  TestMonitor(std::vector<VideoMode> modes, VideoMode current, tsr::RectT<int> area)
      : modes(std::move(modes)), current(current), area(area) {}
  uint32_t GetHandle() const override { return 7; }
  std::wstring GetPersistId() const override { return L"7"; }
  bool IsValid() const override { return true; }
  VideoMode GetCurrentVideoMode() const override { return current; }
  // Replaces what the caller's vector held, while GetAllMonitors below appends to it. The fields
  // are read at each call, so a test may change them at any time.
  void GetSupportedVideoModes(std::vector<VideoMode>& out) const override { out = modes; }
  void GetAreaAvailableForWindowContents(tsr::RectT<int>& out) const override { out = area; }

  std::vector<VideoMode> modes;
  VideoMode current;
  tsr::RectT<int> area;
};

// One test monitor; windows are test windows, or made by another desktop.
class TestDesktop final : public tsr::Desktop {
public:
  // The window maker is not owned and has to outlive this desktop; the monitor is held by a
  // counted reference.
  explicit TestDesktop(TestMonitor& monitor, tsr::Desktop* windowMaker = nullptr)
      : m_monitor(&monitor), m_windowMaker(windowMaker) {}

  void GetPrimaryMonitor(tsr::RefCounterPtr<tsr::Monitor>& monitor) const override { monitor = m_monitor; }
  void GetAllMonitors(std::vector<tsr::RefCounterPtr<tsr::Monitor>>& monitors) const override {
    monitors.push_back(m_monitor);
  }
  void GetWindowParentMonitor(tsr::Window&, tsr::RefCounterPtr<tsr::Monitor>& monitor) const override {
    monitor = m_monitor;
  }
  // The monitor argument is dropped, and a window maker gets null in its place. A TestWindow made
  // here also ignores the cooperative flag and the title.
  void CreateNewWindow(tsr::Monitor*, const VideoMode& mode, bool fullScreen, bool cooperative,
                       const std::wstring& title, tsr::RefCounterPtr<tsr::Window>& window) override {
    if (m_windowMaker)
      m_windowMaker->CreateNewWindow(nullptr, mode, fullScreen, cooperative, title, window);
    else
      window = new TestWindow(mode, fullScreen);
  }
  // Leaves the caller's pointer as it was, so no window comes out of this call.
  void CreateAlienWindow(void*, tsr::RefCounterPtr<tsr::Window>&) override {}

private:
  tsr::RefCounterPtr<TestMonitor> m_monitor;
  tsr::Desktop* m_windowMaker;
};

inline std::string Pt(const tsr::PointT<int>& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Writes every keyboard event as text: "down 48", "up 93", "text 65".
struct KeyLog : tsr::KeyboardInputEventSink {
  void OnKeyDown(tsr::KeyboardInput&, tsr::e_Key key) override {
    log.push_back("down " + std::to_string(key));
  }
  void OnKeyUp(tsr::KeyboardInput&, tsr::e_Key key) override { log.push_back("up " + std::to_string(key)); }
  // The character is logged as its numeric code, which keeps the log readable for characters that
  // cannot be printed.
  void OnInputText(tsr::KeyboardInput&, wchar_t c) override {
    log.push_back("text " + std::to_string(int(c)));
  }
  std::vector<std::string> log;
};

// Writes every mouse event with the position its hit test was made at.
struct MouseLog : tsr::MouseInputEventSink {
  // The button number and the position are joined without a space: button 1 at (30, 40) gives
  // "down 1(30,40)".
  void OnMouseButtonDown(tsr::MouseInput&, const tsr::MouseInputButtonEvent& e) override {
    log.push_back("down " + std::to_string(e.GetButton()) + Pt(e.GetHitTestInfo().GetMousePosition()));
  }
  void OnMouseButtonUp(tsr::MouseInput&, const tsr::MouseInputButtonEvent& e) override {
    log.push_back("up " + std::to_string(e.GetButton()) + Pt(e.GetHitTestInfo().GetMousePosition()));
  }
  void OnMouseMove(tsr::MouseInput&, const tsr::MouseHitTestInfo& info) override {
    log.push_back("move" + Pt(info.GetMousePosition()));
  }
  void OnMouseEnter(tsr::MouseInput&, const tsr::MouseHitTestInfo& info) override {
    log.push_back("enter" + Pt(info.GetMousePosition()));
  }
  void OnMouseLeave(tsr::MouseInput&) override { log.push_back("leave"); }
  // Each hit test is counted, claimed or not. With claim set, the sink offers itself at claimZ
  // under claimName, so a test fills in those two before the event; otherwise info is left
  // untouched.
  void OnMouseHitTest(tsr::MouseInput&, tsr::MouseHitTestInfo* info) override {
    ++hitTests;
    if (claim)
      info->SetHitTest(claimZ, claimName, L"test");
  }
  std::vector<std::string> log;
  int hitTests = 0;
  bool claim = false;
  tsr::ObjectZPosition claimZ{0, 0, 0};
  std::wstring claimName;
};

} // namespace wintest
