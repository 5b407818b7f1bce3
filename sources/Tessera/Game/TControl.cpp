/*
 * Connects a control to its screen's mouse, touch and keyboard input through relays that the
 * constructor registers and the destructor takes out again. A control may outlive its screen, so
 * teardown, hit area and focus calls first ask the shared life record whether the screen still
 * exists.
 */
#include <Tessera/Game/TControl.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControlListEventRelay.h>

#include "Game/ScreenLife.h"

namespace tsr {

TControl::TControl(Screen& screen, SettingsNode& node)
    : TObject(screen, node), m_mouseRelay(this), m_screenLife(impl::GetScreenLife(screen)) {
  m_keyboardRelay.AddSink(*this);
  m_mouseRelay.AddSink(*this);
  m_touchRelay.AddSink(*this);
  m_hitSlot = screen.GetControlHitIndex().Add(m_mouseRelay);
  screen.GetTouchInput().AddSink(m_touchRelay);
}

TControl::~TControl() {
  m_keyboardRelay.RemoveSink(*this);
  m_mouseRelay.RemoveSink(*this);
  m_touchRelay.RemoveSink(*this);
  // The control's own relays are detached in any case; the steps below reach into the screen and
  // must be left out once it is gone.
  if (!ScreenAlive())
    return;
  GetScreen().GetControlHitIndex().Remove(m_hitSlot);
  GetScreen().GetTouchInput().RemoveSink(m_touchRelay);
  // Without this the screen's focus would go on pointing at a relay destroyed with the control.
  // Focus held by another control is not touched.
  if (HasKeyboardFocus())
    GetScreen().GetKeyboardFocus().SetFocus(nullptr);
}

bool TControl::IsMouseInteractive() const {
  if (!m_mouseInteractive)
    return false;
  // A parent that is not interactive switches off its children, whatever their own flags say.
  if (GetParent() && !GetParent()->IsParentInteractive())
    return false;
  if (!IsEnabled())
    return false;
  // Asked for every control on every mouse event: the type check waits until
  // a tutorial is on. Panels (the controls that relay other controls' events)
  // stay usable.
  const TutorialMode& tutor = GetScreen().GetContext().GetTutorialMode();
  if (!tutor.IsEnabled())
    return true;
  const bool panel = dynamic_cast<const TControlListEventRelay*>(this) != nullptr;
  return !tutor.IsDisabledByTutor(GetObjectName(), panel);
}

bool TControl::ScreenAlive() const {
  return m_screenLife->alive;
}

void TControl::SetHitArea(const RectT<float>& worldArea, int frame) {
  if (!ScreenAlive())
    return;
  GetScreen().GetControlHitIndex().SetArea(m_hitSlot, worldArea, frame);
}

void TControl::ClearHitArea() {
  if (!ScreenAlive())
    return;
  GetScreen().GetControlHitIndex().ClearArea(m_hitSlot);
}

void TControl::SetKeyboardFocus() {
  if (!ScreenAlive())
    return;
  GetScreen().GetKeyboardFocus().SetFocus(&m_keyboardRelay);
}

bool TControl::HasKeyboardFocus() const {
  if (!ScreenAlive())
    return false;
  return GetScreen().GetKeyboardFocus().GetFocus() == &m_keyboardRelay;
}

} // namespace tsr
