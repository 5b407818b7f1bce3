#pragma once

#include <Tessera/Game/CompositeScreen.h>
#include <Tessera/Game/GameContextEventSink.h>
#include <Tessera/Game/GameLoopRunner.h>
#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/ModalLoopExitCondition.h>
#include <Tessera/Game/ModalResult.h>
#include <Tessera/Game/ScreenEventRelay.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Game/ScreenPredicate.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Game/TransitionSequence.h>
#include <Tessera/Window/Window.h>

#include <memory>
#include <vector>

namespace tsr {

namespace impl {
class SuperScreen;
}

// The one tree of screens of a run: a root that calculates and draws the
// main screen (in a transition sequence), the popups, the overlays and the
// cursor screen; modal popups in nested frame loops; the message box.
class ScreenManager : public RefCounter, private WindowEventSink, private GameContextEventSink {
public:
  // A null factory runs the system's frame loop.
  ScreenManager(GameContext& context, ModalLoopFactory* factory);
  ~ScreenManager() override;
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  // Closes the old main screen while it opens the new one; with run, runs
  // its loop until it quits, the game loop stops or a non-zero timeout passes.
  void ShowMainScreen(Screen& screen, bool run, double timeout);
  void ContinueMainScreen(double timeout);
  bool GetMainScreen(ScreenRefCounterPtr<Screen>& screen) const;

  void ShowPopup(Screen& screen, ScreenId& id);
  void ClosePopup(ScreenId id);
  // Until its close transition is over and it has been cleared.
  bool IsPopupShown(ScreenId id) const;
  void ShowOverlay(Screen& screen, ScreenId& id);
  void CloseOverlay(ScreenId id);
  // Runs a nested loop until the popup quits; what was active under it is
  // inactive meanwhile. Nothing when the game loop is not running.
  void ShowPopupModal(Screen& screen, bool shade, double timeout);
  e_ModalResult ShowMessage(const MessageDefinition& definition, double timeout, e_ModalResult defaultResult,
                            bool flag);
  // The text under the header "Common/Attention", with the button OK.
  void ShowErrorMessage(const std::wstring& text);

  // The main transition is over and no popup is opening or closing.
  bool IsTransitionOver() const;
  void WaitTransitionsEnd() const;

  StandardScreens& GetStandardScreens();
  GameContext& GetContext() const { return *m_context; }
  // The events of every screen shown as main screen, popup or overlay.
  const EventSourceT<ScreenEventSink>& GetScreenEvents() const { return m_relay; }
  const EventSourceT<ScreenManagerEventSink>& GetManagerEvents() const { return m_managerEvents; }

  void Reload();
  // Breaks the cycle between the manager and its root; afterwards nothing
  // can be shown.
  void ReleaseScreens();

  // A darkening layer under the modal popup, above the main screen.
  void SetScreenShade(Screen& modal);
  bool IsScreenShadePresent() const;

  Screen* GetRootScreen() const { return m_root; }

  // Called by the root once a frame.
  void CalcScene();

private:
  friend class impl::SuperScreen;

  class WaitTransitionsExitCondition : public ModalLoopExitCondition, public ScreenPredicate {
  public:
    explicit WaitTransitionsExitCondition(const ScreenManager& manager) : m_manager(manager) {}
    bool IsModalLoopExitConditionMet() override;
    bool IsPositiveScreen(const Screen* screen) const override;

  private:
    const ScreenManager& m_manager;
  };

  void OnWindowDrawContent(Window& window) override;
  void OnWindowLowMemoryWarning(Window& window) override;
  void OnRerender(GameContext& context) override;
  void OnProcessMessages(GameContext& context) override;

  void DeactivateScreens();
  void ActivateScreens();
  static void CloseTransition(Screen* screen);
  void CloseAllPopups();
  void ClearEmptyPopups();

  RefCounterPtr<GameContext> m_context;
  std::unique_ptr<GameLoopRunner> m_runner;
  ScreenRefCounterPtr<impl::TransitionSequence> m_mainSequence;
  // The drawn cursors, calculated and drawn after every other screen.
  ScreenRefCounterPtr<Screen> m_cursorScreen;
  ScreenRefCounterPtr<Screen> m_root;
  ScreenRefCounterPtr<CompositeScreen> m_popups;
  ScreenRefCounterPtr<CompositeScreen> m_overlays;
  std::unique_ptr<StandardScreens> m_standardScreens;
  ScreenEventRelay m_relay;
  EventSourceT<ScreenManagerEventSink> m_managerEvents;
  std::vector<std::vector<ScreenRefCounterPtr<Screen>>> m_modalStack;
  bool m_contentsReady = false;
};

} // namespace tsr
