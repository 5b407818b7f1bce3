#pragma once

#include <Tessera/Game/ScreenEventRelay.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/TransitionTrigger.h>

namespace tsr {
namespace impl {

// One element of a chain of transitions, newest first: it decides when its
// transition may start and passes on the events of its transition's screen.
class TransitionNode : public RefCounter, public ScreenEventRelay {
public:
  TransitionNode(ScreenTransition& transition, TransitionNode* previous, TransitionTrigger* trigger);
  ~TransitionNode() override;
  TransitionNode(const TransitionNode&) = delete;
  TransitionNode& operator=(const TransitionNode&) = delete;

  ScreenTransition& GetTransition() const { return *m_transition; }
  TransitionNode* GetPrevious() const { return m_previous; }

  // Once started, a node stays started. It is over once its screen has
  // been told so, which needs one calculation even for an instant one.
  bool IsTransitionStarted() const;
  bool IsTransitionOver() const { return IsTransitionStarted() && m_transition->IsOverSignalled(); }

  void CalcScene();
  void RenderScene();
  void RenderOffscreen();
  ScreenTransition* GetStartedTransition() const;
  void SetScreenActive(bool active);
  bool IsScreenActive() const;

  // The subscription follows a recreated screen.
  void OnScreenRecreate(Screen& screen, Screen* replacement) override;

private:
  const TransitionNode* FirstStarted() const;
  void RenderFromHere();

  RefCounterPtr<ScreenTransition> m_transition;
  RefCounterPtr<TransitionNode> m_previous;
  RefCounterPtr<TransitionTrigger> m_trigger;
  Screen* m_subscribed;
  mutable bool m_started = false;
};

} // namespace impl
} // namespace tsr
