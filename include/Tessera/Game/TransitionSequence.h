#pragma once

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenEventRelay.h>
#include <Tessera/Game/ScreenPredicate.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TransitionTrigger.h>

namespace tsr {

class ScreenTransition;

namespace impl {

class TransitionNode;

// A screen that shows a chain of running transitions: the newest decides,
// older ones are calculated first and dropped once the newer ones hide
// them. Its events are its own and those of every screen in the chain.
class TransitionSequence : public Screen {
public:
  TransitionSequence(GameContext& context, Screen* screen, const TransitionInfo* info,
                     RefCounterPtr<TransitionTrigger> trigger);
  ~TransitionSequence() override;

  // Closes the working screen first; null info: the screen's own transition.
  void OpenScreen(Screen& screen, const TransitionInfo* info, RefCounterPtr<TransitionTrigger> trigger);
  // Only when the newest transition opens a screen.
  void CloseScreen(const TransitionInfo* info, RefCounterPtr<TransitionTrigger> trigger);
  void PushBack(ScreenTransition& transition, TransitionTrigger* trigger);
  void CreateTransition(Screen& screen, const TransitionInfo* info, bool open,
                        RefCounterPtr<ScreenTransition>& out) const;

  bool GetWorkingScreen(ScreenRefCounterPtr<Screen>& out) const;
  bool IsTransitionOver() const;
  bool IsEmpty() const;
  // The transition of the newest node that has started; null when none has.
  ScreenTransition* GetStartedTransition() const;
  // The newest screen of the chain that the predicate accepts, else null.
  Screen* FindScreen(const ScreenPredicate& predicate) const;

  void SetActive(bool active) override;
  bool IsActive() const override;
  bool IsTransparent() const override;
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderOffscreen() override;
  void RenderScene() override;
  const EventSourceT<ScreenEventSink>& GetEvents() const override { return m_relay; }

private:
  RefCounterPtr<TransitionNode> m_newest;
  ScreenEventRelay m_relay;
};

} // namespace impl
} // namespace tsr
