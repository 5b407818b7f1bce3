/*
 * Runs the manager's main sequence, popups, overlays and cursor screen as one tree. The
 * calculating, offscreen and drawing passes take them in that order, so a later layer is drawn
 * over an earlier one. Drawing also leaves out the layers that an opaque one above would hide.
 */
#include "Game/SuperScreen.h"

#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/SystemInfo.h>

namespace tsr {
namespace impl {

namespace {

// Drawing the tree must not allocate; the bracket closes on every way out.
class NoAllocationPhase {
public:
  NoAllocationPhase() { RuntimeEnvironment::BreakOnMemoryAlloc(true); }
  ~NoAllocationPhase() { RuntimeEnvironment::BreakOnMemoryAlloc(false); }
  NoAllocationPhase(const NoAllocationPhase&) = delete;
  NoAllocationPhase& operator=(const NoAllocationPhase&) = delete;
};

void CalcIfEnabled(Screen* screen) {
  if (screen && screen->IsEnabled())
    screen->CalcScene();
}

void RenderOffscreenIfEnabled(Screen* screen) {
  if (screen && screen->IsEnabled())
    screen->RenderOffscreen();
}

} // namespace

SuperScreen::SuperScreen(GameContext& context, ScreenManager& manager)
    : Screen(context), m_manager(&manager) {
  SetActive(true);
}

void SuperScreen::Recreate(ProgressInfo /*progress*/) {
  const RefCounterPtr<Screen> replacement = new SuperScreen(GetContext(), *m_manager);
  HandleRecreate(replacement);
}

void SuperScreen::CalcScene() {
  // The local reference keeps the manager alive to the end of the call, even if a screen being
  // calculated causes this one to be released.
  const RefCounterPtr<ScreenManager> manager = m_manager;
  const double start = SystemInfo::Instance().GetSystemTime();
  // Whatever wants another cursor asks for it while it is calculated.
  GetContext().GetCursorManager().SetCursor(e_Cursor_Standard);
  CalcIfEnabled(manager->m_mainSequence);
  CalcIfEnabled(manager->m_popups);
  CalcIfEnabled(manager->m_overlays);
  manager->CalcScene();
  CalcIfEnabled(manager->m_cursorScreen);
  // The time covers the cursor screen's own calculation too. The cast gives null for a missing
  // cursor screen or one of another type, and the time is then not reported.
  if (auto* cursors = dynamic_cast<CursorScreen*>(manager->m_cursorScreen.Get()))
    cursors->SetCalcSceneTime(SystemInfo::Instance().GetSystemTime() - start);
}

void SuperScreen::RenderOffscreen() {
  RenderOffscreenIfEnabled(m_manager->m_mainSequence);
  RenderOffscreenIfEnabled(m_manager->m_popups);
  RenderOffscreenIfEnabled(m_manager->m_overlays);
  if (m_manager->m_cursorScreen)
    m_manager->m_cursorScreen->RenderOffscreen();
}

void SuperScreen::RenderScene() {
  const NoAllocationPhase phase;
  ScreenManager& manager = *m_manager;
  // A missing layer hides nothing: absent popups count as not opaque, absent overlays as
  // transparent. With opaque popups and transparent overlays the main sequence is skipped; with
  // opaque overlays only the overlays and the cursor are drawn.
  const bool popupsOpaque = manager.m_popups && !manager.m_popups->IsTransparent();
  const bool overlaysTransparent = !manager.m_overlays || manager.m_overlays->IsTransparent();
  if (manager.m_mainSequence && !popupsOpaque && overlaysTransparent)
    manager.m_mainSequence->RenderScene();
  if (manager.m_popups && overlaysTransparent)
    manager.m_popups->RenderScene();
  if (manager.m_overlays)
    manager.m_overlays->RenderScene();
  if (manager.m_cursorScreen)
    manager.m_cursorScreen->RenderScene();
}

} // namespace impl
} // namespace tsr
