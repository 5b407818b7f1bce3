/*
 * Listens to a modal screen's events and latches a flag that starts a shade's transition; once
 * set, the flag is not cleared.
 */
#include "Game/ModalScreenTransitionTrigger.h"

namespace tsr {
namespace impl {

ModalScreenTransitionTrigger::ModalScreenTransitionTrigger(Screen& modal, bool opening)
    : m_modal(&modal), m_subscribed(&modal), m_opening(opening) {
  m_subscribed->GetEvents().AddSink(*this);
}

ModalScreenTransitionTrigger::~ModalScreenTransitionTrigger() {
  m_subscribed->GetEvents().RemoveSink(*this);
}

void ModalScreenTransitionTrigger::OnScreenRecreate(Screen& screen, Screen* replacement) {
  if (&screen != m_subscribed || !replacement)
    return;
  // The subscription moves with the screen when it is recreated. The destructor unsubscribes from
  // the current screen alone, so the old one must be left here.
  m_subscribed->GetEvents().RemoveSink(*this);
  m_subscribed = replacement;
  m_subscribed->GetEvents().AddSink(*this);
}

void ModalScreenTransitionTrigger::OnScreenActivate(Screen& screen) {
  if (&screen == m_subscribed && m_opening)
    m_started = true;
}

void ModalScreenTransitionTrigger::OnQuitScreenLoop(Screen& screen) {
  if (&screen == m_subscribed)
    m_started = true;
}

} // namespace impl
} // namespace tsr
