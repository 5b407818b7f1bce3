/*
 * Presents a chain of opening and closing screen transitions as a single Screen. Opening a screen
 * first closes the one that is open, and each transition becomes a new newest node that links back
 * to the older ones. Calculation, rendering and activation go to the newest node, and the newest
 * transition alone settles whether there is a working screen. m_relay listens to the sequence's
 * own events and to the nodes.
 */
#include "Game/TransitionNode.h"

#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/TransitionSequence.h>

namespace tsr {
namespace impl {

TransitionSequence::TransitionSequence(GameContext& context, Screen* screen, const TransitionInfo* info,
                                       RefCounterPtr<TransitionTrigger> trigger)
    : Screen(context) {
  Screen::GetEvents().AddSink(m_relay);
  if (screen)
    OpenScreen(*screen, info, trigger);
}

TransitionSequence::~TransitionSequence() {
  Screen::GetEvents().RemoveSink(m_relay);
  // Nodes are reference counted and may outlive the sequence, so each one in the chain has to let
  // go of the relay here.
  for (TransitionNode* node = m_newest; node; node = node->GetPrevious())
    node->RemoveSink(m_relay);
}

void TransitionSequence::OpenScreen(Screen& screen, const TransitionInfo* info,
                                    RefCounterPtr<TransitionTrigger> trigger) {
  // Keeps the new screen alive through CloseScreen, which runs before there is a transition for
  // it.
  const RefCounterPtr<Screen> held = &screen;
  CloseScreen(nullptr, nullptr);
  RefCounterPtr<ScreenTransition> transition;
  CreateTransition(screen, info, true, transition);
  PushBack(*transition, trigger);
}

void TransitionSequence::CloseScreen(const TransitionInfo* info, RefCounterPtr<TransitionTrigger> trigger) {
  // With nothing open, or with a close already newest, there is nothing to close, so a repeated
  // call adds no second node.
  if (!m_newest || !m_newest->GetTransition().IsOpenTransition())
    return;
  RefCounterPtr<ScreenTransition> transition;
  CreateTransition(m_newest->GetTransition().GetScreen(), info, false, transition);
  PushBack(*transition, trigger);
}

void TransitionSequence::PushBack(ScreenTransition& transition, TransitionTrigger* trigger) {
  // The old newest node lives on as the previous one of the new node.
  m_newest = new TransitionNode(transition, m_newest, trigger);
  m_newest->AddSink(m_relay);
}

void TransitionSequence::CreateTransition(Screen& screen, const TransitionInfo* info, bool open,
                                          RefCounterPtr<ScreenTransition>& out) const {
  // An explicit info wins over the screen's own transition for this direction. The first
  // transition of a sequence gets null as its predecessor.
  const TransitionInfo& used =
      info ? *info : screen.GetTransition(open ? e_Transition_Open : e_Transition_Close);
  used.CreateTransition(screen, open, m_newest ? &m_newest->GetTransition() : nullptr, out);
}

bool TransitionSequence::GetWorkingScreen(ScreenRefCounterPtr<Screen>& out) const {
  // A screen stops being the working one as soon as its close is added, even while that close
  // still plays. out is left alone on failure.
  if (!m_newest || !m_newest->GetTransition().IsOpenTransition())
    return false;
  out = &m_newest->GetTransition().GetScreen();
  return true;
}

bool TransitionSequence::IsTransitionOver() const {
  return !m_newest || m_newest->IsTransitionOver();
}

bool TransitionSequence::IsEmpty() const {
  // A finished opening still shows its screen, so only a finished close empties the sequence.
  return !m_newest || (m_newest->GetTransition().IsCloseTransition() && m_newest->IsTransitionOver());
}

ScreenTransition* TransitionSequence::GetStartedTransition() const {
  return m_newest ? m_newest->GetStartedTransition() : nullptr;
}

Screen* TransitionSequence::FindScreen(const ScreenPredicate& predicate) const {
  // Goes from newest to oldest, so the latest match wins, and screens that are closing can be
  // found too.
  for (const TransitionNode* node = m_newest; node; node = node->GetPrevious()) {
    Screen& screen = node->GetTransition().GetScreen();
    if (predicate.IsPositiveScreen(&screen))
      return &screen;
  }
  return nullptr;
}

void TransitionSequence::SetActive(bool active) {
  if (m_newest)
    m_newest->SetScreenActive(active);
  Screen::SetActive(active);
}

bool TransitionSequence::IsActive() const {
  // Reads the newest node only, so an empty sequence is inactive whatever SetActive was told.
  return m_newest && m_newest->IsScreenActive();
}

bool TransitionSequence::IsTransparent() const {
  // Counts as transparent during a transition and with no open screen; only a settled screen
  // answers for itself.
  if (!IsTransitionOver())
    return true;
  ScreenRefCounterPtr<Screen> working;
  return GetWorkingScreen(working) ? working->IsTransparent() : true;
}

void TransitionSequence::Recreate(ProgressInfo progress) {
  ScreenRefCounterPtr<Screen> working;
  if (GetWorkingScreen(working))
    working->Recreate(progress);
}

void TransitionSequence::CalcScene() {
  // The local reference keeps the node alive if the call leads to a new m_newest. The render
  // methods do the same.
  if (const RefCounterPtr<TransitionNode> newest = m_newest)
    newest->CalcScene();
}

void TransitionSequence::RenderOffscreen() {
  if (const RefCounterPtr<TransitionNode> newest = m_newest)
    newest->RenderOffscreen();
}

void TransitionSequence::RenderScene() {
  if (const RefCounterPtr<TransitionNode> newest = m_newest)
    newest->RenderScene();
}

} // namespace impl
} // namespace tsr
