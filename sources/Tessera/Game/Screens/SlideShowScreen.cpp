/*
 * Plays slides one after another, moved on by a timer, keys, mouse or touch, and quits with mr_OK
 * when a step forward finds no further slide. Loaders made from the child nodes supply the slides,
 * and one index runs across all of them. Each CalcScene checks the timer, prepares the following
 * slide once the transition is over, and advances the transition. RestartSlideShow has to run
 * first: until it has built the loaders, no slide is computed or drawn.
 */
#include <Tessera/Game/Screens/SlideShowScreen.h>

#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/Screens/SlideScreenLoaders.h>
#include <Tessera/Game/TransitionSequence.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

namespace {

const wchar_t* const c_SlideScreens = L"SlideScreens";

} // namespace

SlideShowScreen::SlideShowScreen(GameContext& context, const XmlPath& path)
    : SlideShowScreen(context, TScreenSettings(path, e_TScreenType_Screen, nullptr)) {}

SlideShowScreen::SlideShowScreen(GameContext& context, const TScreenSettings& settings)
    : TModalScreen(context, ProgressInfo::NoProgress(), settings) {
  m_transition = new impl::TransitionSequence(context, nullptr, nullptr, nullptr);
  // A missing value means one second per slide; zero or less turns the timed advance off, see
  // TimeOutNavigate.
  m_slideSpeed = GetObjectNode().Get(L"Speed", 1.0f);
  LoadSlideTransition();
  // The background is taken out of the object list because it must lie below the slides, while the
  // list is drawn above them. CalcScene and RenderScene therefore handle it separately.
  if (GetObjects().GetObject<TObject>(L"Background", m_background))
    GetObjects().ReleaseObject(m_background.Get());
}

SlideShowScreen::~SlideShowScreen() = default;

int SlideShowScreen::GetSlideCount() const {
  int count = 0;
  for (const auto& loader : m_loaders)
    count += loader->GetSlideCount();
  return count;
}

impl::TransitionSequence& SlideShowScreen::GetTransition() const {
  // The cast holds because the constructor stores a TransitionSequence in m_transition.
  return static_cast<impl::TransitionSequence&>(*m_transition);
}

// Running out of slides ends the show only when going forward; a step back from the first slide is
// ignored.
void SlideShowScreen::Navigate(int step) {
  if (!SelectSlide(step) && step > 0)
    QuitScreenLoop(ModalResult(mr_OK));
}

bool SlideShowScreen::RestartSlideShow() {
  // The loader pointer does not own its target, and CreateSlideLoaders is about to destroy the
  // loaders, so it is cleared first. Index -1 stands before the first slide, which makes
  // Navigate(1) select slide 0. A show without slides quits right there.
  m_currentLoader = nullptr;
  m_currentIndex = -1;
  m_preloadedIndex = -1;
  m_preloadedSlide = nullptr;
  try {
    CreateSlideLoaders();
    Navigate(1);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool SlideShowScreen::FindSlide(int step, impl::SlideScreenLoader*& loader, int& index) const {
  // Turns the overall index into a loader and an index within it. With loaders of 3, 0 and 2
  // slides, current index 2 and step 1, remaining is 3; the first loader takes off 3, the empty
  // one is passed, and the third is returned with index 0.
  int remaining = m_currentIndex + step;
  if (remaining < 0)
    return false;
  // Loaders without slides are walked over, so later slides stay reachable.
  size_t i = 0;
  while (i < m_loaders.size() && remaining >= m_loaders[i]->GetSlideCount()) {
    remaining -= m_loaders[i]->GetSlideCount();
    ++i;
  }
  if (i == m_loaders.size())
    return false;
  loader = m_loaders[i].get();
  index = remaining;
  return true;
}

bool SlideShowScreen::SelectSlide(int step) {
  for (;;) {
    impl::SlideScreenLoader* loader = nullptr;
    int index = 0;
    if (!FindSlide(step, loader, index))
      return false;
    ScreenRefCounterPtr<Screen> slide;
    // A preloaded slide is used once and then forgotten. It may be null if its creation failed,
    // and is then skipped like one that fails here.
    if (m_currentIndex + step == m_preloadedIndex) {
      slide = m_preloadedSlide;
      m_preloadedSlide = nullptr;
      m_preloadedIndex = -1;
    } else {
      loader->CreateSlide(GetContext(), index, slide);
    }
    // Must be read before the index moves. It is true for the first slide after a restart, which
    // then appears without a transition.
    const bool noTransition = m_currentIndex < 0;
    m_currentIndex += step;
    m_currentLoader = loader;
    if (!slide)
      continue; // skipped; the shown slide stays until the next one opens
    const ScreenRefCounterPtr<Screen> previous = m_currentSlide;
    m_currentSlide = slide;
    float closeDuration = 0.0f;
    if (previous) {
      const TransitionInfo close = GetSlideTransition(*previous, noTransition, false);
      GetTransition().CloseScreen(&close, nullptr);
      closeDuration = close.GetDuration();
    }
    const TransitionInfo open = GetSlideTransition(*slide, noTransition, true);
    GetTransition().OpenScreen(*slide, &open, nullptr);
    // The timer covers both transitions, so the slide gets its full time afterwards: closing 0.5,
    // opening 0.5 and a speed of 3 give 4 seconds.
    m_timeLeft = closeDuration + open.GetDuration() + m_slideSpeed;
    return true;
  }
}

TransitionInfo SlideShowScreen::GetSlideTransition(const Screen& slide, bool noTransition,
                                                   bool opening) const {
  if (noTransition)
    return TransitionInfo(e_TransitionEffect_Default, 0.0f);
  const e_Transition which = opening ? e_Transition_Open : e_Transition_Close;
  const TransitionInfo& own = slide.GetTransition(which);
  // A slide's own transition counts only if it names an effect. Otherwise effect and duration both
  // come from the show's setting for that direction.
  return own.GetEffect() != e_TransitionEffect_Default ? own : m_slideTransitions[which];
}

void SlideShowScreen::PreloadNextSlide() {
  if (m_preloadedIndex == m_currentIndex + 1)
    return;
  impl::SlideScreenLoader* loader = nullptr;
  int index = 0;
  if (!FindSlide(1, loader, index))
    return;
  // The index is noted even if creation then fails, so a slide that cannot be made is not tried
  // again on every frame.
  m_preloadedIndex = m_currentIndex + 1;
  m_preloadedSlide = nullptr;
  loader->CreateSlide(GetContext(), index, m_preloadedSlide);
}

void SlideShowScreen::TimeOutNavigate() {
  if (m_slideSpeed <= 0.0f)
    return;
  m_timeLeft -= GetClock().GetTimeDelta();
  if (m_timeLeft > 0.0f)
    return;
  // The time is up, but a playing slide may still hold the show. The remaining time stays at or
  // below zero meanwhile, so the show moves on in the first frame that allows it. Keys, mouse and
  // touch do not wait for this.
  if (m_currentLoader && m_currentSlide && !m_currentLoader->CanQuitSlide(*m_currentSlide))
    return;
  Navigate(1);
}

void SlideShowScreen::CreateSlideLoaders() {
  m_loaders.clear();
  RefCounterPtr<SettingsNode> slides;
  if (!GetObjectNode().GetChild(c_SlideScreens, true, slides))
    return;
  RefCounterPtr<SettingsNodeEnumerator> children;
  slides->EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child)) {
    // Transition settings are kept among the slide nodes; LoadSlideTransition reads them, and they
    // must not become slides.
    if (TransitionInfo::IsTransitionNode(child->GetName()))
      continue;
    if (impl::PureSlideScreenLoader::IsScreenNode(*child))
      m_loaders.emplace_back(new impl::PureSlideScreenLoader(*child));
    else
      m_loaders.emplace_back(new impl::StandardSlideScreenLoader(*child));
  }
}

void SlideShowScreen::LoadSlideTransition() {
  RefCounterPtr<SettingsNode> slides;
  const bool found = GetObjectNode().GetChild(c_SlideScreens, true, slides);
  for (const e_Transition which : {e_Transition_Open, e_Transition_Close}) {
    // Set before loading, so that a show without a slides node still has defined values.
    m_slideTransitions[which] = TransitionInfo(e_TransitionEffect_Default, 0.0f);
    if (found)
      m_slideTransitions[which].Load(*slides, which);
  }
}

bool SlideShowScreen::IsSlideTransitionOver() const {
  return GetTransition().IsTransitionOver();
}

void SlideShowScreen::SetActive(bool active) {
  TModalScreen::SetActive(active);
  m_transition->SetActive(active);
}

void SlideShowScreen::Recreate(ProgressInfo /*progress*/) {
  const RefCounterPtr<SlideShowScreen> replacement = new SlideShowScreen(GetContext(), CloneScreenSettings());
  HandleRecreate(replacement.Get());
}

void SlideShowScreen::HandleRecreate(Screen* replacement) {
  if (auto* show = dynamic_cast<SlideShowScreen*>(replacement)) {
    // Speed is copied before the restart because the first slide's time is computed from it. The
    // replacement starts at its first slide and already has it when the base class takes over.
    show->m_style = m_style;
    show->m_slideSpeed = m_slideSpeed;
    show->RestartSlideShow();
  }
  TModalScreen::HandleRecreate(replacement);
}

void SlideShowScreen::CalcScene() {
  if (!m_loaders.empty()) {
    TimeOutNavigate();
    // Waiting for the transition keeps the work of creating a slide out of the running animation.
    if (GetTransition().IsTransitionOver())
      PreloadNextSlide();
    m_transition->CalcScene();
  }
  GetObjects().CalcScene();
  if (m_background)
    m_background->CalcScene();
}

void SlideShowScreen::RenderScene() {
  Screen::RenderScene();
  Renderer& renderer = GetRenderer();
  // Drawing goes from back to front: colour, background, slides, then the screen's own objects.
  // The former projection is put back at the end, so later drawing is not affected.
  const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(&GetWorldProjection());
  if (GetBackgroundColor() != Color::NoColor())
    renderer.ClearViewport(GetBackgroundColor());
  if (m_background)
    m_background->Render();
  if (!m_loaders.empty())
    m_transition->RenderScene();
  GetObjects().Render();
  renderer.SetWorldProjection(previous.Get());
}

void SlideShowScreen::OnInitScreenLoop(bool continued) {
  TModalScreen::OnInitScreenLoop(continued);
  // A continued loop keeps the current slide instead of starting over.
  if (!continued)
    RestartSlideShow();
}

void SlideShowScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_Escape)
    QuitScreenLoop(ModalResult(mr_Cancel));
  else if (key == e_Key_F5 || key == e_Key_Control)
    return;
  else if (m_style & c_StyleKeyAdvances)
    Navigate(1);
}

void SlideShowScreen::OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
  if (m_style & c_StyleMouseAdvances)
    Navigate(1);
}

void SlideShowScreen::OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& touches) {
  // Touch follows the mouse setting, and several fingers at once still move on by one slide.
  if ((m_style & c_StyleMouseAdvances) && !touches.empty())
    Navigate(1);
}

} // namespace tsr
