#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/DesignVideoModes.h>
#include <Tessera/Window/Monitor.h>
#include <Tessera/Window/VideoMode.h>

#include <vector>

namespace tsr {

class Desktop;
class Window;

// Tells whether one full-screen mode is worse than another: the preferred size
// wins, then the aspect nearer the desktop's, then the greater width.
class BestFullScreenModePred {
public:
  struct ModeMark {
    bool matches = false;
    float aspectDeviation = 0.0f;
  };

  BestFullScreenModePred(float targetAspect, const VideoMode* reference)
      : m_targetAspect(targetAspect), m_reference(reference) {}

  void CalcVideoModeMark(const VideoMode& mode, ModeMark& mark) const;
  // True when a is worse than b.
  bool operator()(const VideoMode& a, const VideoMode& b) const;

private:
  float m_targetAspect;
  const VideoMode* m_reference;
};

// Decides the window's video mode from the game's design modes, the display's
// modes and the mode the player prefers, creates the window and switches it.
class WindowModeController : public RefCounter {
public:
  // Creates the window through the desktop (the platform's unless one is given).
  // A full-screen window that cannot be had gives the best windowed one, and
  // full screen is held back.
  WindowModeController(const DesignVideoModes& designModes, const VideoMode& askedMode, Monitor& monitor,
                       bool fullScreen, bool cooperative, Desktop* desktop = nullptr);
  // Adopts an existing window.
  explicit WindowModeController(Window& window, Desktop* desktop = nullptr);
  ~WindowModeController() override;

  Window& GetWindow() const { return *m_window; }
  unsigned int GetBitsPerPixel() const { return m_designModes.bitsPerPixel; }
  float GetMonitorAspectRatio(const Monitor& monitor) const;
  void GetDefaultMode(VideoMode& mode) const;

  std::vector<VideoMode> GetDesignModes() const;
  void GetDesignModes(const Monitor& monitor, std::vector<VideoMode>& modes) const;
  void GetAllModes(const Monitor& monitor, std::vector<VideoMode>& modes) const;
  bool GetBestFullScreenMode(const Monitor& monitor, VideoMode& mode) const;
  void GetBestWindowedMode(const Monitor& monitor, VideoMode& mode) const;
  void FitWindowedMode(const RectT<int>& area, VideoMode& mode) const;
  VideoMode FindPreferredMode(const Monitor& monitor, const VideoMode& mode) const;
  VideoMode GetBestVideoMode(const Monitor& monitor, bool fullScreen) const;
  void GetWindowContentsArea(const Monitor& monitor, RectT<int>& area) const;

  VideoMode GetPreferredVideoMode() const;
  // False when the switch failed; the preferred mode is then the old one.
  bool SetPreferredVideoMode(const VideoMode& mode, bool fullScreen);
  // A switch into full screen that succeeds ends a hold-back of full screen.
  bool SetFullScreen(bool fullScreen);
  bool ToggleFullScreen();
  // Full screen cannot be had: the window takes its best windowed mode (false
  // when even that fails), and the player's choice of full screen is held
  // back for a display that offers it, until a switch into full screen
  // succeeds or the choice is dropped.
  bool HoldBackFullScreen();
  void DropHeldBackFullScreen();
  bool IsFullScreenHeldBack() const { return m_fullScreenHeldBack; }
  void ChangeDesignModes(const DesignVideoModes& designModes);

private:
  RefCounterPtr<Monitor> GetWindowMonitor() const;

  Desktop* m_desktop;
  DesignVideoModes m_designModes;
  VideoMode m_preferredMode;
  RefCounterPtr<Window> m_window;
  VideoMode m_windowedDisplayMode;
  RectT<int> m_workArea;
  bool m_fullScreenHeldBack = false;
};

} // namespace tsr
