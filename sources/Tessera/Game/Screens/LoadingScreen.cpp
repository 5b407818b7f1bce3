/*
 * Draws a progress bar while work goes on elsewhere. SetProgress stores the value and asks the
 * context for a redraw, and CalcScene turns the stored value into the full bar's shape. Once the
 * game loop has ended, CalcScene throws QuitException instead, which unwinds whatever called for
 * the drawing.
 */
#include <Tessera/Game/Screens/LoadingScreen.h>

#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TSpriteBase.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <algorithm>

namespace tsr {

const wchar_t* const c_Xml_LoadingScreenProgressDirection = L"ProgressDirection";
const wchar_t* const c_Xml_LoadingScreenProgressBarEmpty = L"ProgressBarEmpty";
const wchar_t* const c_Xml_LoadingScreenProgressBarFull = L"ProgressBarFull";

namespace {
// The float 0.1, as the redraw period in seconds.
const double c_RedrawPeriod = static_cast<double>(0.1f);
} // namespace

LoadingScreen::LoadingScreen(GameContext& context, ProgressInfo progress, const XmlPath& path)
    : TScreen(context, progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)),
      m_direction(StringToProgressBarDirection(
          GetObjectNode().GetString(c_Xml_LoadingScreenProgressDirection, L""))) {
  GetObjects().GetObject(c_Xml_LoadingScreenProgressBarEmpty, m_emptyBar);
  GetObjects().GetObject(c_Xml_LoadingScreenProgressBarFull, m_fullBar);
  GetObjects().EnsureZOrder(m_emptyBar.Get(), m_fullBar.Get());
  // Black is just the fallback; a background color that is already set stays.
  if (GetBackgroundColor() == Color::NoColor())
    SetBackgroundColor(Color::Black());
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::SetProgress(float progress) {
  m_progress = std::min(1.0f, std::max(0.0f, progress));
  const double now = SystemInfo::Instance().GetSystemTime();
  // Redraws are limited to one per period, except that 0 and 1 pass at once. After a redraw at
  // 5.00 s, a value of 0.35 at 5.05 s is stored without one, and 0.4 at 5.12 s asks for the next.
  if (m_progress != 0 && m_progress != 1 && now - m_lastRedrawTime < c_RedrawPeriod)
    return;
  m_lastRedrawTime = now;
  GetContext().FireRerender();
}

void LoadingScreen::Recreate(ProgressInfo progress) {
  const RefCounterPtr<LoadingScreen> replacement =
      new LoadingScreen(GetContext(), progress, XmlPath(GetObjectNode().GetPath()));
  HandleRecreate(replacement.Get());
}

void LoadingScreen::CalcScene() {
  if (!GetContext().IsGameLoopRunning())
    throw impl::QuitException();
  // Either the bar or its sprite may be missing; the screen then shows without progress.
  if (m_fullBar) {
    if (const RefCounterPtr<Sprite> sprite = m_fullBar->GetSprite())
      MakeProgressBar(m_direction, m_progress, *sprite);
  }
  GetCursorManager().SetCursor(e_Cursor_System);
  TScreen::CalcScene();
}

void LoadingScreen::RenderScene() {
  TScreen::RenderScene();
}

} // namespace tsr
