#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>
#include <Tessera/Window/VideoMode.h>

#include <string>

namespace tsr {

class AccelerometerInput;
class Window;

// Change codes of OnWindowModeChanged.
enum e_WindowModeChange {
  // size or depth changed, windowed or full screen alike
  e_WindowModeChange_VideoMode = 1,
  // a full-screen window was minimised or restored
  e_WindowModeChange_Minimized = 2,
  // the window entered or left full screen
  e_WindowModeChange_FullScreen = 3,
  // the cooperative state changed in full screen
  e_WindowModeChange_Cooperative = 4,
};

class WindowEventSink {
public:
  // No window of this system sends it.
  struct VideoModeEvent {
    VideoMode mode;
    bool fullScreen = false;
  };

  virtual void OnWindowChangeModeRequest(Window& /*window*/, const VideoModeEvent& /*event*/) {}
  virtual void OnWindowModeChanged(Window& /*window*/, int /*change*/) {}
  virtual void OnWindowTitleChanged(Window& /*window*/) {}
  // force: the stop cannot wait for an answer (a signal, the session
  // ending); without it the player closed the window and may be asked.
  virtual void OnWindowWantToClose(Window& /*window*/, bool /*force*/) {}
  virtual void OnWindowWantToMaximize(Window& /*window*/) {}
  virtual void OnWindowActivityChanged(Window& /*window*/) {}
  virtual void OnWindowSuspendedChanged(Window& /*window*/) {}
  virtual void OnWindowDrawContent(Window& /*window*/) {}
  virtual void OnWindowCommandAbout(Window& /*window*/) {}
  virtual void OnWindowLowMemoryWarning(Window& /*window*/) {}
  virtual void OnWindowCustomMessage(Window& /*window*/, const std::wstring& /*message*/) {}

protected:
  ~WindowEventSink() = default;
};

// The one application window: its events, its inputs and what may be asked of it.
class Window : public RefCounter, public EventSourceT<WindowEventSink> {
public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  KeyboardInput& GetKeyboardInput() { return m_keyboardInput; }
  MouseInput& GetMouseInput() { return m_mouseInput; }
  TouchInput& GetTouchInput() { return m_touchInput; }

  virtual AccelerometerInput& GetAccelerometerInput() = 0;
  virtual void* GetHandle() const = 0;
  virtual void SetVideoMode(const VideoMode& mode, bool fullScreen) = 0;
  virtual VideoMode GetVideoMode() const = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void SetCooperativeMode(bool /*on*/) {}
  virtual bool IsCooperativeMode() const { return false; }
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual std::wstring GetTitle() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool IsSuspended() const { return false; }
  virtual void ShowMouseCursor(bool show) = 0;
  virtual bool IsMouseCursorShown() const = 0;
  virtual void SetMouseCursorPosition(const PointT<int>& point) = 0;
  virtual void CloseWindow() = 0;
  virtual void ShowKeyboard(bool show) = 0;
  virtual bool IsKeyboardShown() const = 0;
  virtual void OnContentsFirstReady() {}
  virtual void ShowWaitIndicator(bool /*show*/) {}

private:
  KeyboardInput m_keyboardInput;
  MouseInput m_mouseInput;
  TouchInput m_touchInput;
};

} // namespace tsr
