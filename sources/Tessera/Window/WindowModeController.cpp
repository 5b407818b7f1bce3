/*
 * Picks the video mode for a window and applies it, windowed or full screen. The monitor's modes
 * pass through GetAllModes and the design-mode filter; GetBestVideoMode then picks by size match,
 * aspect and width for full screen, or by preferred mode, aspect and usable area for a window. The
 * preferred mode, the monitor's mode read at construction and the stored work area steer these
 * picks. One constructor creates the window, the other adopts one. Later changes go through
 * SetFullScreen, which turns an Exception into false, or ChangeDesignModes, which lets it out.
 */
#include <Tessera/Window/WindowModeController.h>

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <algorithm>
#include <cmath>

namespace tsr {

namespace {
float Aspect(const VideoMode& mode) {
  return float(mode.GetWidth()) / float(mode.GetHeight());
}
const wchar_t* Flag(bool value) {
  return value ? L"1" : L"0";
}
} // namespace

void BestFullScreenModePred::CalcVideoModeMark(const VideoMode& mode, ModeMark& mark) const {
  // Only the size is compared, not the bit depth; without a reference mode nothing matches.
  mark.matches = m_reference && mode.GetWidth() == m_reference->GetWidth() &&
                 mode.GetHeight() == m_reference->GetHeight();
  mark.aspectDeviation = std::fabs(Aspect(mode) - m_targetAspect);
}

// True when a is the worse choice. A size match with the reference beats everything, then the
// smaller aspect deviation, then the greater width.
bool BestFullScreenModePred::operator()(const VideoMode& a, const VideoMode& b) const {
  ModeMark ma;
  ModeMark mb;
  CalcVideoModeMark(a, ma);
  CalcVideoModeMark(b, mb);
  if (mb.matches && !ma.matches)
    return true;
  if (ma.matches && !mb.matches)
    return false;
  const float aMinusB = ma.aspectDeviation - mb.aspectDeviation;
  // Deviations less than 0.01 apart fall through to the width. For a 16:9 target, 1366x768 (about
  // 1.7786) counts as equal to 1280x720 and wins by width, while 1920x1200 (1.6) is off by about
  // 0.178 and loses to both.
  if (double(aMinusB) >= 0.01)
    return true;
  const float bMinusA = mb.aspectDeviation - ma.aspectDeviation;
  if (double(bMinusA) >= 0.01)
    return false;
  return a.GetWidth() < b.GetWidth();
}

WindowModeController::WindowModeController(const DesignVideoModes& designModes, const VideoMode& askedMode,
                                           Monitor& monitor, bool fullScreen, bool cooperative,
                                           Desktop* desktop)
    : m_desktop(desktop ? desktop : &Desktop::Instance()), m_designModes(designModes),
      m_preferredMode(askedMode) {
  // Read before the window exists and not updated later: its aspect stays the target for every
  // full-screen choice.
  m_windowedDisplayMode = monitor.GetCurrentVideoMode();
  if (m_preferredMode.IsEmpty())
    m_preferredMode = m_windowedDisplayMode;
  // Swaps the wish for a mode that the monitor and the design both allow; the result is empty if
  // there is none.
  m_preferredMode = FindPreferredMode(monitor, m_preferredMode);
  monitor.GetAreaAvailableForWindowContents(m_workArea);

  RefCounterPtr<Monitor> primary;
  m_desktop->GetPrimaryMonitor(primary);
  LogStream(e_LogRecord_Info) << L"WindowModeController created." << L" Monitor: " << monitor.GetPersistId()
                              << L" (Primary: " << (primary ? primary->GetPersistId() : std::wstring())
                              << L")" << L" FullScreen: " << Flag(fullScreen) << L" CooperativeMode: "
                              << Flag(cooperative) << L" AskedMode: " << askedMode.CreateDisplayString()
                              << L" PreferredMode: " << m_preferredMode.CreateDisplayString()
                              << L" WindowedDisplayMode: " << m_windowedDisplayMode.CreateDisplayString();

  VideoMode mode;
  if (fullScreen) {
    try {
      // The choice of mode is inside the try as well, so a monitor without a suitable mode also
      // leads to the windowed fallback.
      mode = GetBestVideoMode(monitor, true);
      m_desktop->CreateNewWindow(&monitor, mode, true, cooperative, std::wstring(), m_window);
    } catch (const Exception& error) {
      LogStream(e_LogRecord_Warning) << L"WindowModeController cannot create a full screen window; a window "
                                        L"is opened instead. Error: "
                                     << error.GetText();
      // Cleared so that the windowed branch below runs whatever the failed call left here.
      m_window = nullptr;
      m_fullScreenHeldBack = true;
      fullScreen = false;
    }
  }
  if (!m_window) {
    // An Exception here is not caught: without even a windowed mode, construction fails.
    mode = GetBestVideoMode(monitor, false);
    m_desktop->CreateNewWindow(&monitor, mode, false, cooperative, std::wstring(), m_window);
  }
  LogStream(e_LogRecord_Info) << L"WindowModeController create window." << L" FullScreen: "
                              << Flag(fullScreen) << L" BestMode: " << mode.CreateDisplayString();
}

WindowModeController::WindowModeController(Window& window, Desktop* desktop)
    : m_desktop(desktop ? desktop : &Desktop::Instance()), m_window(&window) {
  RefCounterPtr<Monitor> monitor = GetWindowMonitor();
  m_windowedDisplayMode = monitor->GetCurrentVideoMode();
  // A window adopted in full screen leaves it for the monitor's usable area.
  monitor->GetAreaAvailableForWindowContents(m_workArea);
  RefCounterPtr<Monitor> primary;
  m_desktop->GetPrimaryMonitor(primary);
  LogStream(e_LogRecord_Info) << L"WindowModeController created by existed window." << L" Monitor: "
                              << monitor->GetPersistId() << L" (Primary: "
                              << (primary ? primary->GetPersistId() : std::wstring()) << L")"
                              << L" VideoMode: " << window.GetVideoMode().CreateDisplayString()
                              << L" FullScreen: " << Flag(window.IsFullScreen()) << L" CooperativeMode: "
                              << Flag(window.IsCooperativeMode()) << L" WindowedDisplayMode: "
                              << m_windowedDisplayMode.CreateDisplayString();
}

WindowModeController::~WindowModeController() = default;

// Throws rather than return null, so callers use the result unchecked.
RefCounterPtr<Monitor> WindowModeController::GetWindowMonitor() const {
  RefCounterPtr<Monitor> monitor;
  m_desktop->GetWindowParentMonitor(*m_window, monitor);
  if (!monitor)
    ExceptionStream() << L"Cannot find the monitor of the window." << ExceptionEnd;
  return monitor;
}

float WindowModeController::GetMonitorAspectRatio(const Monitor& /*monitor*/) const {
  return Aspect(m_windowedDisplayMode);
}

void WindowModeController::GetDefaultMode(VideoMode& mode) const {
  mode = VideoMode(800, 600, m_designModes.bitsPerPixel);
}

std::vector<VideoMode> WindowModeController::GetDesignModes() const {
  std::vector<VideoMode> modes;
  GetDesignModes(*GetWindowMonitor(), modes);
  return modes;
}

void WindowModeController::GetAllModes(const Monitor& monitor, std::vector<VideoMode>& modes) const {
  std::vector<VideoMode> supported;
  monitor.GetSupportedVideoModes(supported);
  LogStream(e_LogRecord_Info) << L"WindowModeController enumerate video modes." << L" Monitor: "
                              << monitor.GetPersistId() << L" All Modes: "
                              << VideoMode::CreateDisplayString(supported);
  modes.clear();
  for (const VideoMode& mode : supported) {
    // Keeps landscape modes at least 640 wide: 640x480 stays, 1080x1920 goes.
    if (mode.GetWidth() <= mode.GetHeight() || mode.GetWidth() < 640)
      continue;
    // Drops entries that repeat a size, for instance at another depth. Only the last kept mode is
    // compared, so equal sizes that are not neighbours in the filtered list both stay.
    if (!modes.empty() && modes.back().GetWidth() == mode.GetWidth() &&
        modes.back().GetHeight() == mode.GetHeight())
      continue;
    // The monitor's own depth is replaced by the design's.
    modes.push_back(VideoMode(mode.GetWidth(), mode.GetHeight(), m_designModes.bitsPerPixel));
  }
}

// Keeps the order of the monitor's list, which settles ties in the searches below.
void WindowModeController::GetDesignModes(const Monitor& monitor, std::vector<VideoMode>& modes) const {
  std::vector<VideoMode> all;
  GetAllModes(monitor, all);
  modes.clear();
  for (const VideoMode& mode : all)
    if (m_designModes.IsSupportedMode(mode))
      modes.push_back(mode);
}

bool WindowModeController::GetBestFullScreenMode(const Monitor& monitor, VideoMode& mode) const {
  std::vector<VideoMode> design;
  GetDesignModes(monitor, design);
  if (design.empty())
    return false;
  // A linear search for the best mode: a later one replaces best only when best is worse, so full
  // ties keep the earlier mode.
  const BestFullScreenModePred worse(Aspect(m_windowedDisplayMode), &m_preferredMode);
  VideoMode best = design.front();
  for (std::size_t i = 1; i < design.size(); ++i)
    if (worse(best, design[i]))
      best = design[i];
  mode = best;
  return true;
}

void WindowModeController::GetBestWindowedMode(const Monitor& monitor, VideoMode& mode) const {
  std::vector<VideoMode> design;
  GetDesignModes(monitor, design);
  RectT<int> area;
  GetWindowContentsArea(monitor, area);
  // With no design mode the default is used; a preferred mode on the list is taken as it is;
  // otherwise the closest aspect wins, and the first one on a tie. Whatever is chosen may still be
  // shrunk to the area at the end.
  if (design.empty()) {
    GetDefaultMode(mode);
  } else if (std::find(design.begin(), design.end(), m_preferredMode) != design.end()) {
    mode = m_preferredMode;
  } else {
    // Without a preferred mode to imitate, the shape of the usable area is the target.
    const float target = !m_preferredMode.IsEmpty() ? Aspect(m_preferredMode)
                                                    : float(area.GetWidth()) / float(area.GetHeight());
    // The limit to beat: a candidate counts only if its aspect is off by less than twice the
    // target, so for a target of 1.5 it must stay below 4.5.
    float best = target * 2.0f;
    for (const VideoMode& candidate : design) {
      const float deviation = std::fabs(Aspect(candidate) - target);
      if (deviation < best) {
        best = deviation;
        mode = candidate;
      }
    }
  }
  FitWindowedMode(area, mode);
}

void WindowModeController::FitWindowedMode(const RectT<int>& area, VideoMode& mode) const {
  const int availWidth = area.right - area.left;
  const int availHeight = area.bottom - area.top;
  // A mode exactly as high as the area goes on to the scaling, where the factor comes out as 1 and
  // the size stays the same.
  if (mode.GetWidth() <= availWidth && mode.GetHeight() < availHeight)
    return;
  if (mode.GetWidth() <= 0 || mode.GetHeight() <= 0)
    return;
  // The smaller ratio fits both sides and keeps the aspect: 1600x900 in an area of 1200x800 gives
  // min(0.75, 0.889) = 0.75, so 1200x675. Fractions are cut off, so the result does not outgrow
  // the area.
  const double s = std::min(double(availWidth) / mode.GetWidth(), double(availHeight) / mode.GetHeight());
  mode = VideoMode(int(mode.GetWidth() * s), int(mode.GetHeight() * s), mode.GetBitsPerPixel());
}

// Returns the mode itself if it is on the design list, an empty mode if that list is empty, and
// otherwise the design mode closest in aspect.
VideoMode WindowModeController::FindPreferredMode(const Monitor& monitor, const VideoMode& mode) const {
  std::vector<VideoMode> design;
  GetDesignModes(monitor, design);
  if (std::find(design.begin(), design.end(), mode) != design.end())
    return mode;
  if (design.empty())
    return VideoMode();
  const float target = Aspect(mode);
  VideoMode best = design.front();
  float bestDeviation = std::fabs(Aspect(best) - target);
  for (std::size_t i = 1; i < design.size(); ++i) {
    const float deviation = std::fabs(Aspect(design[i]) - target);
    // Here only exactly equal deviations go to the wider mode: asked for 1600x900 with 1280x720
    // and 1920x1080 on offer, both deviate by the same amount and 1920x1080 is returned.
    if (deviation < bestDeviation || (deviation == bestDeviation && design[i].GetWidth() > best.GetWidth())) {
      best = design[i];
      bestDeviation = deviation;
    }
  }
  return best;
}

VideoMode WindowModeController::GetBestVideoMode(const Monitor& monitor, bool fullScreen) const {
  VideoMode mode;
  if (!fullScreen) {
    GetBestWindowedMode(monitor, mode);
    return mode;
  }
  // Full screen has no default to fall back on, unlike a window, so an empty design list throws.
  if (!GetBestFullScreenMode(monitor, mode))
    ExceptionStream() << L"Cannot find suitable full screen video mode." << ExceptionEnd;
  return mode;
}

void WindowModeController::GetWindowContentsArea(const Monitor& monitor, RectT<int>& area) const {
  // The monitor is asked only while the window is windowed. Before the window exists, or in full
  // screen, the area stored earlier is used.
  if (m_window && !m_window->IsFullScreen())
    monitor.GetAreaAvailableForWindowContents(area);
  else
    area = m_workArea;
}

VideoMode WindowModeController::GetPreferredVideoMode() const {
  if (!m_preferredMode.IsEmpty())
    return m_preferredMode;
  RefCounterPtr<Monitor> monitor = GetWindowMonitor();
  // With no preference stored, the answer is derived from the mode that would be picked for the
  // window's present state.
  return FindPreferredMode(*monitor, GetBestVideoMode(*monitor, m_window->IsFullScreen()));
}

bool WindowModeController::SetPreferredVideoMode(const VideoMode& mode, bool fullScreen) {
  const VideoMode previous = m_preferredMode;
  // The new preference must be in place before SetFullScreen, whose choice of mode reads it; a
  // failed switch restores the old one. A missing monitor throws here, outside SetFullScreen's
  // catch, and leaves the preference unchanged.
  m_preferredMode = FindPreferredMode(*GetWindowMonitor(), mode);
  if (!SetFullScreen(fullScreen)) {
    m_preferredMode = previous;
    return false;
  }
  return true;
}

bool WindowModeController::SetFullScreen(bool fullScreen) {
  try {
    RefCounterPtr<Monitor> monitor = GetWindowMonitor();
    // Stored while the window is still windowed, because the way back from full screen fits the
    // window to this area. A window already in full screen keeps the earlier figure.
    if (fullScreen && !m_window->IsFullScreen())
      monitor->GetAreaAvailableForWindowContents(m_workArea);
    const VideoMode best = GetBestVideoMode(*monitor, fullScreen);
    m_window->SetVideoMode(best, fullScreen);
    LogStream(e_LogRecord_Info) << L"WindowModeController change video mode." << L" FullScreen: "
                                << Flag(fullScreen) << L" PreferredMode: "
                                << m_preferredMode.CreateDisplayString() << L" BestMode: "
                                << best.CreateDisplayString();
  } catch (const Exception&) {
    return false;
  }
  // Only a successful switch to full screen lifts the hold; going windowed leaves it as it is.
  if (fullScreen)
    m_fullScreenHeldBack = false;
  return true;
}

bool WindowModeController::ToggleFullScreen() {
  return SetFullScreen(!m_window->IsFullScreen());
}

void WindowModeController::DropHeldBackFullScreen() {
  m_fullScreenHeldBack = false;
}

bool WindowModeController::HoldBackFullScreen() {
  const bool windowed = SetFullScreen(false);
  // Set whether or not the windowed mode was taken; it lasts until DropHeldBackFullScreen or a
  // successful SetFullScreen(true).
  m_fullScreenHeldBack = true;
  LogStream(e_LogRecord_Warning)
      << L"WindowModeController holds full screen back: the display cannot give it."
      << (windowed ? L"" : L" The window could not take its windowed mode either.");
  return windowed;
}

void WindowModeController::ChangeDesignModes(const DesignVideoModes& designModes) {
  // Replaced first, since the choice below filters by it. The preferred mode is not matched anew:
  // if the new list lacks it, a window goes by its aspect, and full screen by the monitor's
  // aspect.
  m_designModes = designModes;
  RefCounterPtr<Monitor> monitor = GetWindowMonitor();
  const bool fullScreen = m_window->IsFullScreen();
  m_window->SetVideoMode(GetBestVideoMode(*monitor, fullScreen), fullScreen);
}

} // namespace tsr
