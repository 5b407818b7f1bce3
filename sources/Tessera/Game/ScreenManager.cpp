/*
 * Keeps the main screen, the popups, the overlays and the cursor under one root screen that a game
 * loop runner drives. Screens are not shown directly: each popup or overlay gets a transition
 * sequence of its own, and main screens follow one another in a single shared sequence. Closing
 * only starts the closing transition; the emptied sequence is taken out later by ClearEmptyPopups,
 * which CalcScene calls. A modal popup saves the active screens on a stack, runs a nested loop and
 * then restores them. ReleaseScreens nulls the shared pointers, which is why so many methods test
 * them first.
 */
#include "Game/ModalScreenTransitionTrigger.h"
#include "Game/ScreenShade.h"
#include "Game/SuperScreen.h"

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/CursorScreen.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LoadingScreenProgressIndicator.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/MessageBox.h>

namespace tsr {

namespace {

// A popup or overlay whose sequence has nothing more to show.
class EmptySequencePredicate : public ScreenPredicate {
public:
  // The cast gives null for a null pointer or for another kind of screen, so neither is taken for
  // an empty sequence and removed.
  bool IsPositiveScreen(const Screen* screen) const override {
    const auto* sequence = dynamic_cast<const impl::TransitionSequence*>(screen);
    return sequence && sequence->IsEmpty();
  }
};

// A sequence with a shade anywhere in its chain.
class ShadePredicate : public ScreenPredicate {
public:
  // Matches the shade itself; HoldsShadePredicate passes this predicate to FindScreen to search a
  // sequence's chain.
  bool IsPositiveScreen(const Screen* screen) const override {
    return dynamic_cast<const impl::ScreenShade*>(screen) != nullptr;
  }
};

class HoldsShadePredicate : public ScreenPredicate {
public:
  bool IsPositiveScreen(const Screen* screen) const override {
    const auto* sequence = dynamic_cast<const impl::TransitionSequence*>(screen);
    return sequence && sequence->FindScreen(ShadePredicate()) != nullptr;
  }
};

} // namespace

// The layers come first, then the root, then the runner, because the root is given this manager
// and the runner is given the root. The relay listens to the main sequence and both layers until
// ReleaseScreens, while the context and window sinks stay until the destructor.
ScreenManager::ScreenManager(GameContext& context, ModalLoopFactory* factory) : m_context(&context) {
  m_mainSequence = new impl::TransitionSequence(context, nullptr, nullptr, nullptr);
  m_cursorScreen = new impl::CursorScreen(context);
  m_popups = new CompositeScreen(context);
  m_overlays = new CompositeScreen(context);
  m_root = new impl::SuperScreen(context, *this);
  m_runner = std::make_unique<GameLoopRunner>(*m_root, factory);
  context.AddSink(*this);
  context.GetWindow().AddSink(*this);
  m_mainSequence->GetEvents().AddSink(m_relay);
  m_popups->GetScreens().AddSink(m_relay);
  m_overlays->GetScreens().AddSink(m_relay);
}

ScreenManager::~ScreenManager() {
  m_context->RemoveSink(*this);
  m_context->GetWindow().RemoveSink(*this);
  m_runner.reset();
  m_standardScreens.reset();
  LogStream(e_LogRecord_Info) << L"ScreenManager was destroyed.";
}

// Can be called twice: the relay is removed only from objects that still exist, and the remaining
// steps do nothing to pointers that are already empty.
void ScreenManager::ReleaseScreens() {
  if (m_mainSequence)
    m_mainSequence->GetEvents().RemoveSink(m_relay);
  if (m_popups)
    m_popups->GetScreens().RemoveSink(m_relay);
  if (m_overlays)
    m_overlays->GetScreens().RemoveSink(m_relay);
  // The saved sets hold counted references and would keep their screens alive after the layers are
  // gone.
  m_modalStack.clear();
  m_mainSequence = nullptr;
  m_cursorScreen = nullptr;
  m_popups = nullptr;
  m_overlays = nullptr;
  m_runner.reset();
  m_standardScreens.reset();
  // The root holds this manager: it goes last.
  m_root = nullptr;
}

// Makes the screen the main one and, if asked, runs its loop. A screen that is already the working
// one is not opened again: its popups stay open, and its loop is only continued.
void ScreenManager::ShowMainScreen(Screen& screen, bool run, double timeout) {
  // Once the game loop has stopped nothing more is shown.
  if (!m_runner || !m_context->IsGameLoopRunning())
    return;
  // Keeps the screen alive until its run returns, even if another screen replaces it in the
  // meantime.
  const ScreenRefCounterPtr<Screen> held = &screen;
  bool shown;
  {
    // Not held beyond the check: the screen it replaces goes once its
    // transition is over, not when this run ends.
    ScreenRefCounterPtr<Screen> working;
    shown = m_mainSequence->GetWorkingScreen(working) && working.Get() == &screen;
  }
  if (shown) {
    if (run)
      ContinueMainScreen(timeout);
    return;
  }
  // These sets name screens of the old main screen. With the stack empty, a modal popup that ends
  // later finds nothing of theirs to switch back on.
  m_modalStack.clear();
  CloseAllPopups();
  m_mainSequence->OpenScreen(screen, nullptr, nullptr);
  if (run)
    m_runner->Run(&screen, timeout);
}

void ScreenManager::ContinueMainScreen(double timeout) {
  ScreenRefCounterPtr<Screen> working;
  if (m_runner && m_mainSequence->GetWorkingScreen(working))
    m_runner->ContinueRun(working, timeout);
}

bool ScreenManager::GetMainScreen(ScreenRefCounterPtr<Screen>& screen) const {
  return m_mainSequence && m_mainSequence->GetWorkingScreen(screen);
}

// The id names the wrapping sequence, not the screen, and stays free if the layers have been
// released.
void ScreenManager::ShowPopup(Screen& screen, ScreenId& id) {
  id.SetFree();
  if (!m_popups)
    return;
  const RefCounterPtr<Screen> sequence = new impl::TransitionSequence(*m_context, &screen, nullptr, nullptr);
  id = m_popups->GetScreens().AddScreen(*sequence);
}

// If the sequence still has a closing transition to play it remains in the layer, and a later
// CalcScene removes it.
void ScreenManager::ClosePopup(ScreenId id) {
  if (!m_popups)
    return;
  CloseTransition(m_popups->GetScreens().GetScreen(id));
  ClearEmptyPopups();
}

// Stays true while the popup is closing, until its emptied sequence is removed.
bool ScreenManager::IsPopupShown(ScreenId id) const {
  return m_popups && !id.IsFree() && m_popups->GetScreens().GetScreen(id) != nullptr;
}

// Works like ShowPopup but in a separate layer, which DeactivateScreens and CloseAllPopups do not
// touch: overlays stay active under a modal popup and survive a change of main screen.
void ScreenManager::ShowOverlay(Screen& screen, ScreenId& id) {
  id.SetFree();
  if (!m_overlays)
    return;
  const RefCounterPtr<Screen> sequence = new impl::TransitionSequence(*m_context, &screen, nullptr, nullptr);
  id = m_overlays->GetScreens().AddScreen(*sequence);
}

void ScreenManager::CloseOverlay(ScreenId id) {
  if (!m_overlays)
    return;
  CloseTransition(m_overlays->GetScreens().GetScreen(id));
  ClearEmptyPopups();
}

// The order matters: deactivation comes first so that the new popup is not switched off with the
// others, and the shade joins the layer ahead of the popup it belongs to.
void ScreenManager::ShowPopupModal(Screen& screen, bool shade, double timeout) {
  if (!m_context->IsGameLoopRunning() || !m_runner)
    return;
  const ScreenRefCounterPtr<Screen> held = &screen;
  DeactivateScreens();
  if (shade)
    SetScreenShade(screen);
  ScreenId id;
  ShowPopup(screen, id);
  if (m_runner)
    m_runner->Run(&screen, timeout);
  // A popup ended by its time limit never quit its loop: quitting now ends
  // its shade with it.
  if (screen.IsScreenLoopRunning())
    screen.QuitScreenLoop();
  // Both calls cope with a release during the loop: ClosePopup returns when the layer is gone, and
  // ActivateScreens when the stack is empty.
  ClosePopup(id);
  ActivateScreens();
}

e_ModalResult ScreenManager::ShowMessage(const MessageDefinition& definition, double timeout,
                                         e_ModalResult defaultResult, bool flag) {
  // A message that cannot or may not be shown is logged and answered with
  // the default.
  ScreenRefCounterPtr<MessageScreen> prototype;
  if (MessageBox::AreSuppressed() ||
      !GetStandardScreens().GetScreen(e_StandardScreenType_Message, prototype)) {
    LogStream(e_LogRecord_Info) << L"Message box \"" << definition.header << L"\": " << definition.text;
    return defaultResult;
  }
  // Each call gets its own instance, so nested messages share no result, and the reference held
  // here lets the result be read after the popup has closed.
  const RefCounterPtr<MessageScreen> box = prototype->CreateInstance(definition, false, flag);
  ShowPopupModal(*box, true, timeout);
  return box->GetModalResult().GetCode();
}

void ScreenManager::ShowErrorMessage(const std::wstring& text) {
  const MessageDefinition definition(TextResourceLoader::Current().Framework().GetText(L"Common/Attention"),
                                     text, {e_MessageButton_OK});
  ShowMessage(definition, 0.0, mr_Cancel, true);
}

// Over means that the main sequence is at rest and that no popup matches IsPositiveScreen below,
// where a match is a sequence still worth waiting for. Overlays are not considered, and a released
// manager counts as over.
bool ScreenManager::WaitTransitionsExitCondition::IsModalLoopExitConditionMet() {
  if (!m_manager.m_mainSequence)
    return true;
  if (!m_manager.m_mainSequence->IsTransitionOver())
    return false;
  return !m_manager.m_popups || !m_manager.m_popups->GetScreens().GetScreen(*this);
}

bool ScreenManager::WaitTransitionsExitCondition::IsPositiveScreen(const Screen* screen) const {
  const auto* sequence = dynamic_cast<const impl::TransitionSequence*>(screen);
  if (!sequence || sequence->IsTransitionOver())
    return false;
  // A shade's fade out waits for its modal popup to end: while the popup
  // runs, waiting for the shade would never end.
  const auto* shade = dynamic_cast<const impl::ScreenShade*>(sequence->FindScreen(ShadePredicate()));
  return !shade || !shade->IsPopupRunning();
}

bool ScreenManager::IsTransitionOver() const {
  WaitTransitionsExitCondition condition(*this);
  return condition.IsModalLoopExitConditionMet();
}

// Runs a nested loop until the condition that IsTransitionOver tests once is met.
void ScreenManager::WaitTransitionsEnd() const {
  if (!m_runner)
    return;
  WaitTransitionsExitCondition condition(*this);
  m_runner->Run(condition);
}

// Created on first use, so a call after ReleaseScreens builds a new set.
StandardScreens& ScreenManager::GetStandardScreens() {
  if (!m_standardScreens)
    m_standardScreens = std::make_unique<StandardScreens>(*this);
  return *m_standardScreens;
}

void ScreenManager::CalcScene() {
  // A sink called below may drop the last outside reference to the manager.
  const RefCounterPtr<ScreenManager> self = this;
  ClearEmptyPopups();
  if (m_root)
    m_managerEvents.Signal(&ScreenManagerEventSink::OnSuperCalcScene, *this,
                           m_root->GetClock().GetTimeDelta());
  // Reports the first moment when a main screen has finished opening. The flag is set before the
  // call, so the report is made once even if the window calls back into a frame.
  if (!m_contentsReady && m_mainSequence && m_mainSequence->IsTransitionOver() &&
      !m_mainSequence->IsEmpty()) {
    m_contentsReady = true;
    m_context->GetWindow().OnContentsFirstReady();
  }
}

// Saves only what was active. With main sequence M and popup P, opening P without a shade stores
// {M}; a second modal over P stores {P}, since M is already inactive. Closing them restores P
// first, then M. An empty set is pushed too, so that each ActivateScreens pops the set of its own
// popup.
void ScreenManager::DeactivateScreens() {
  std::vector<ScreenRefCounterPtr<Screen>> set;
  if (m_mainSequence && m_mainSequence->IsActive()) {
    m_mainSequence->SetActive(false);
    set.push_back(m_mainSequence.Get());
  }
  if (m_popups) {
    std::vector<ScreenRefCounterPtr<Screen>> popups;
    m_popups->GetScreens().GetScreenVector(popups);
    for (const ScreenRefCounterPtr<Screen>& popup : popups) {
      if (popup->IsActive()) {
        popup->SetActive(false);
        set.push_back(popup);
      }
    }
  }
  m_modalStack.push_back(set);
}

void ScreenManager::ActivateScreens() {
  if (m_modalStack.empty())
    return;
  // A copy, because pop_back destroys the element; popping before activation leaves the stack
  // consistent for code that SetActive may call.
  const std::vector<ScreenRefCounterPtr<Screen>> set = m_modalStack.back();
  m_modalStack.pop_back();
  for (const ScreenRefCounterPtr<Screen>& screen : set)
    screen->SetActive(true);
}

void ScreenManager::CloseTransition(Screen* screen) {
  auto* sequence = dynamic_cast<impl::TransitionSequence*>(screen);
  if (!sequence)
    return;
  // Closing may release the layer's reference to the sequence while it is still in use here.
  const RefCounterPtr<Screen> held = sequence;
  ScreenRefCounterPtr<Screen> working;
  if (sequence->GetWorkingScreen(working))
    working->SetActive(false);
  sequence->CloseScreen(nullptr, nullptr);
}

void ScreenManager::CloseAllPopups() {
  if (!m_popups)
    return;
  // Works on a copied list, so closing a popup cannot disturb the iteration.
  std::vector<ScreenRefCounterPtr<Screen>> popups;
  m_popups->GetScreens().GetScreenVector(popups);
  for (const ScreenRefCounterPtr<Screen>& popup : popups)
    CloseTransition(popup);
}

void ScreenManager::ClearEmptyPopups() {
  const EmptySequencePredicate empty;
  if (m_popups)
    m_popups->GetScreens().RemoveScreens(empty);
  if (m_overlays)
    m_overlays->GetScreens().RemoveScreens(empty);
}

// Rebuilds only what is in use: the active overlays if there are any, otherwise the main sequence
// if it is active, otherwise the active popups, which is the case while a modal popup has the main
// sequence switched off.
void ScreenManager::Reload() {
  if (!m_mainSequence)
    return;
  bool overlayActive = false;
  std::vector<ScreenRefCounterPtr<Screen>> overlays;
  m_overlays->GetScreens().GetScreenVector(overlays);
  for (const ScreenRefCounterPtr<Screen>& overlay : overlays) {
    if (overlay->IsActive()) {
      overlay->Recreate(ProgressInfo::NoProgress());
      overlayActive = true;
    }
  }
  if (overlayActive)
    return;
  if (m_mainSequence->IsActive()) {
    if (m_cursorScreen)
      m_cursorScreen->Recreate(ProgressInfo::NoProgress());
    // Popups are dropped at once, without closing transitions, and the main sequence is kept
    // inactive and disabled while its screens are replaced.
    m_popups->GetScreens().Clear();
    m_mainSequence->SetActive(false);
    m_mainSequence->SetEnabled(false);
    m_mainSequence->Recreate(LoadingScreenProgress(*this, false, std::string()));
    m_mainSequence->SetEnabled(true);
    m_mainSequence->SetActive(true);
    return;
  }
  std::vector<ScreenRefCounterPtr<Screen>> popups;
  m_popups->GetScreens().GetScreenVector(popups);
  for (const ScreenRefCounterPtr<Screen>& popup : popups) {
    if (popup->IsActive())
      popup->Recreate(ProgressInfo::NoProgress());
  }
}

// Queues both the opening and the closing of the shade now, each waiting for its own trigger on
// the modal screen, so no later call has to remove it. Nothing is added without a main screen to
// cover or in low performance mode.
void ScreenManager::SetScreenShade(Screen& modal) {
  if (GameContext::IsLowPerformanceStatic() || !m_popups)
    return;
  ScreenRefCounterPtr<Screen> covered;
  if (!m_mainSequence->GetWorkingScreen(covered))
    return;
  const RefCounterPtr<impl::ScreenShade> shade = new impl::ScreenShade(*m_context, *covered);
  const RefCounterPtr<impl::TransitionSequence> sequence =
      new impl::TransitionSequence(*m_context, nullptr, nullptr, nullptr);
  sequence->OpenScreen(*shade, &shade->GetTransition(e_Transition_Open),
                       new impl::ModalScreenTransitionTrigger(modal, true));
  const RefCounterPtr<impl::TransitionTrigger> end = new impl::ModalScreenTransitionTrigger(modal, false);
  sequence->CloseScreen(&shade->GetTransition(e_Transition_Close), end);
  // The shade shares the closing trigger, which is how IsPopupRunning can tell that the popup has
  // not ended yet.
  shade->SetEndTrigger(end);
  m_popups->GetScreens().AddScreen(*sequence);
}

// Remains true during the fade out, until the emptied sequence is removed.
bool ScreenManager::IsScreenShadePresent() const {
  if (GameContext::IsLowPerformanceStatic() || !m_popups)
    return false;
  return m_popups->GetScreens().GetScreen(HoldsShadePredicate()) != nullptr;
}

// An active window is left alone. An inactive one is redrawn from the scene as it stands:
// CalcScene is not called, so nothing advances.
void ScreenManager::OnWindowDrawContent(Window& window) {
  if (window.IsActive() || !m_root)
    return;
  Renderer& renderer = m_context->GetRenderer();
  renderer.Begin2DScene();
  m_root->RenderScene();
  renderer.End2DScene();
  renderer.Display();
}

void ScreenManager::OnWindowLowMemoryWarning(Window& /*window*/) {
  m_context->GetFontManager().ClearCache();
  m_context->GetGraphicFactory().GarbageCollect();
  GetStandardScreens().ClearCachedScreens();
}

void ScreenManager::OnRerender(GameContext& /*context*/) {
  if (m_runner)
    m_runner->RenderNow();
}

void ScreenManager::OnProcessMessages(GameContext& /*context*/) {
  if (m_runner)
    m_runner->ProcessMessagesNow();
}

} // namespace tsr
