#pragma once

#include "Window/Linux/KeyboardInputGenerator.h"
#include "Window/Linux/MonitorSentryLinux.h"
#include "Window/Linux/MouseInputGenerator.h"
#include "Window/Linux/SdlEventHandler.h"

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Window.h>

#include <memory>
#include <vector>

namespace tsr {
namespace impl {

// The application window: one SDL window with an OpenGL context that lives as
// long as the window, shown windowed (centred on its display) or full screen
// in the game's display mode. A full-screen window gives the display its
// desktop mode back while the game has no focus.
class WindowLinux : public Window,
                    private MouseInputEventSink,
                    private KeyboardInputEventSink,
                    private SdlEventHandler {
public:
  WindowLinux(MonitorLinux& monitor, const VideoMode& mode, bool fullScreen, bool cooperative,
              const std::wstring& title);
  ~WindowLinux() override;

  AccelerometerInput& GetAccelerometerInput() override { return m_accelerometerInput; }
  void* GetHandle() const override { return m_window; }
  void SetVideoMode(const VideoMode& mode, bool fullScreen) override;
  VideoMode GetVideoMode() const override { return m_mode; }
  bool IsFullScreen() const override { return m_sentry != nullptr; }
  void SetCooperativeMode(bool on) override;
  bool IsCooperativeMode() const override { return m_cooperativeCount > 0; }
  void SetTitle(const std::wstring& title) override;
  std::wstring GetTitle() const override;
  bool IsActive() const override { return m_active; }
  // From focus lost or minimised until the focus comes back.
  bool IsSuspended() const override { return m_suspended; }
  void ShowMouseCursor(bool show) override;
  bool IsMouseCursorShown() const override { return m_cursorShown; }
  void SetMouseCursorPosition(const PointT<int>& point) override;
  void CloseWindow() override;
  void ShowKeyboard(bool /*show*/) override {}
  bool IsKeyboardShown() const override { return false; }

  // The OpenGL context (an SDL_GLContext) made with the window.
  void* GetGLContext() const { return m_glContext; }
  bool IsCapturedFullScreen() const;
  void UpdateMouseHandler();
  // Before another program takes the focus.
  void BeforeAppSwitch();

  // Window areas that a plug-in draws; kept for the plug-in view.
  void AddQuartzArea(const RectT<int>& area, bool update);
  void RemoveQuartzArea(const RectT<int>& area, bool update);
  const std::vector<RectT<int>>& GetQuartzAreas() const { return m_quartzAreas; }

private:
  // Made at the mode's size, so that the first frame's drawable is whole.
  void CreateSystemWindow(MonitorLinux& monitor, const VideoMode& mode, const std::wstring& title);
  void DestroySystemWindow();
  void ResizeSystemWindow(const VideoMode& mode, bool fullScreen);
  void CheckMinimizedFullscreen(bool active);
  void SetActivityFlag(bool active);
  void SetSuspended(bool suspended);
  void UpdateMouseCursor();

  bool HandleSdlEvent(const SDL_Event& event) override;
  void OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseEnter(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseLeave(MouseInput& input) override;

  SDL_Window* m_window = nullptr;
  void* m_glContext = nullptr;
  VideoMode m_mode;
  std::unique_ptr<MonitorSentryLinux> m_sentry;
  int m_cooperativeCount;
  bool m_active = false;
  bool m_suspended = false;
  bool m_minimizedFullScreen = false;
  bool m_cursorShown = true;
  bool m_activatedBefore = false;
  KeyboardInputGenerator m_keyboardGenerator;
  MouseInputGenerator m_mouseGenerator;
  AccelerometerInput m_accelerometerInput;
  std::vector<RectT<int>> m_quartzAreas;
};

} // namespace impl
} // namespace tsr
