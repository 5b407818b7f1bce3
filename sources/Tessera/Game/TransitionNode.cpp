/*
 * Chains screen transitions so that a new one can wait for earlier ones or overlap them. Each node
 * holds its transition and the node before it, and the calls for calculating, drawing and
 * activation walk back along that chain. Drawing begins at the newest node that has started, so
 * waiting nodes stay invisible. A node also listens to its screen's events and moves the
 * subscription when that screen is recreated.
 */
#include "Game/TransitionNode.h"

#include <Tessera/Game/Screen.h>

namespace tsr {
namespace impl {

TransitionNode::TransitionNode(ScreenTransition& transition, TransitionNode* previous,
                               TransitionTrigger* trigger)
    : m_transition(&transition), m_previous(previous), m_trigger(trigger),
      m_subscribed(&transition.GetScreen()) {
  m_subscribed->GetEvents().AddSink(*this);
}

TransitionNode::~TransitionNode() {
  m_subscribed->GetEvents().RemoveSink(*this);
}

void TransitionNode::OnScreenRecreate(Screen& screen, Screen* replacement) {
  ScreenEventRelay::OnScreenRecreate(screen, replacement);
  // m_subscribed names the screen that holds this sink, so the destructor unsubscribes from the
  // right one after a replacement.
  if (!replacement || &screen != m_subscribed)
    return;
  m_subscribed->GetEvents().RemoveSink(*this);
  m_subscribed = replacement;
  m_subscribed->GetEvents().AddSink(*this);
}

// The answer latches: once true it stays true. The trigger is asked first, then the previous node
// must have started.
bool TransitionNode::IsTransitionStarted() const {
  if (m_started)
    return true;
  if (m_trigger && !m_trigger->IsTransitionStarted())
    return false;
  bool started;
  if (!m_previous)
    started = true;
  else if (!m_previous->IsTransitionStarted())
    started = false;
  else if (m_transition->IsWaitForPreviousOver())
    started = m_previous->IsTransitionOver();
  else
    started = m_previous->IsTransitionOver() || m_transition->IsTransparent() ||
              (m_previous->m_transition->IsTransparent() && m_previous->m_transition->IsCloseTransition());
  m_started = started;
  return started;
}

void TransitionNode::CalcScene() {
  // Keeps this node alive if a call below releases the last outside reference to it.
  const RefCounterPtr<TransitionNode> self = this;
  if (m_previous)
    m_previous->CalcScene();
  if (!IsTransitionStarted())
    return;
  m_transition->CalcScene();
  // Once started, an opaque or closing transition lets go of the older chain. A transparent
  // opening one keeps it, as it is still drawn underneath.
  if (m_previous && (!m_transition->IsTransparent() || m_transition->IsCloseTransition()))
    m_previous = nullptr;
}

const TransitionNode* TransitionNode::FirstStarted() const {
  const TransitionNode* node = this;
  while (node && !node->IsTransitionStarted())
    node = node->m_previous;
  return node;
}

void TransitionNode::RenderScene() {
  if (TransitionNode* node = const_cast<TransitionNode*>(FirstStarted()))
    node->RenderFromHere();
}

void TransitionNode::RenderFromHere() {
  const RefCounterPtr<TransitionNode> previous = m_previous;
  if (!previous) {
    m_transition->RenderScene();
  } else if (m_transition->IsTransparent()) {
    previous->RenderScene();
    m_transition->RenderScene();
  } else {
    // An opaque transition is drawn first, so the previous one appears on top instead of being
    // covered.
    m_transition->RenderScene();
    previous->RenderScene();
  }
}

void TransitionNode::RenderOffscreen() {
  const TransitionNode* node = FirstStarted();
  if (!node)
    return;
  // Older screens render first, back to the start of the chain.
  if (node->m_previous)
    node->m_previous->RenderOffscreen();
  node->m_transition->GetScreen().RenderOffscreen();
}

ScreenTransition* TransitionNode::GetStartedTransition() const {
  const TransitionNode* node = FirstStarted();
  return node ? node->m_transition.Get() : nullptr;
}

void TransitionNode::SetScreenActive(bool active) {
  const RefCounterPtr<TransitionNode> self = this;
  if (m_previous)
    m_previous->SetScreenActive(active);
  // Screens that are closing are skipped and keep their current state.
  if (m_transition->IsOpenTransition())
    m_transition->GetScreen().SetActive(active);
}

// The newest opening transition answers, whether or not it has started; a chain with only closing
// ones gives false.
bool TransitionNode::IsScreenActive() const {
  for (const TransitionNode* node = this; node; node = node->m_previous) {
    if (node->m_transition->IsOpenTransition())
      return node->m_transition->GetScreen().IsActive();
  }
  return false;
}

} // namespace impl
} // namespace tsr
