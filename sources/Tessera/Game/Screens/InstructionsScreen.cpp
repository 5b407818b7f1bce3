/*
 * Shows a slide show with menu, back, forward and play buttons and horizontal swipes. CalcScene
 * sets the buttons from the style flags and the slide position, while clicks and swipes move
 * through the slides with Navigate. The touch handlers pass the first touch to OnClick, OnMove and
 * OnRelease, which share the swipe's start, last point and press time.
 */
#include <Tessera/Game/Screens/InstructionsScreen.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/TransitionSequence.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <cmath>

namespace tsr {

namespace {

int Sign(float value) {
  const float deadBand = 1e-5f;
  return value > deadBand ? 1 : value < -deadBand ? -1 : 0;
}

} // namespace

InstructionsScreen::InstructionsScreen(GameContext& context, const XmlPath& path)
    : InstructionsScreen(context, TScreenSettings(path, e_TScreenType_Screen, nullptr)) {}

InstructionsScreen::InstructionsScreen(GameContext& context, const TScreenSettings& settings)
    : SlideShowScreen(context, settings) {
  SetSlideShowScreenStyle(c_StyleKeyAdvances);
  FindButtons();
}

InstructionsScreen::~InstructionsScreen() {
  LogStream(e_LogRecord_Info) << L"InstructionsScreen destroyed.";
}

void InstructionsScreen::FindButtons() {
  GetObjects().GetObject(L"Menu", m_menu);
  GetObjects().GetObject(L"Back", m_back);
  GetObjects().GetObject(L"Forward", m_forward);
  GetObjects().GetObject(L"Play", m_play);
}

void InstructionsScreen::Recreate(ProgressInfo /*progress*/) {
  const RefCounterPtr<InstructionsScreen> replacement =
      new InstructionsScreen(GetContext(), CloneScreenSettings());
  HandleRecreate(replacement.Get());
}

void InstructionsScreen::HandleRecreate(Screen* replacement) {
  // The constructor arguments don't carry the style flags, so they are copied before the base
  // class takes the replacement over. A replacement of another type is passed on unchanged.
  if (auto* instructions = dynamic_cast<InstructionsScreen*>(replacement))
    instructions->m_instructionsStyle = m_instructionsStyle;
  SlideShowScreen::HandleRecreate(replacement);
}

void InstructionsScreen::CalcScene() {
  SlideShowScreen::CalcScene();
  const bool first = IsFirstSlide();
  const bool last = IsLastSlide();
  // Menu takes the place of Back on the first slide, and Play that of Forward on the last. The
  // swap needs both the flag and the button: without a Menu object, Back stays enabled.
  const bool menuEnabled = (m_instructionsStyle & c_StyleMenuOnFirst) && first;
  const bool playEnabled = (m_instructionsStyle & c_StylePlayOnLast) && last;
  if (m_menu)
    m_menu->SetEnabled(menuEnabled);
  if (m_back) {
    m_back->SetGrayed((m_instructionsStyle & c_StyleGrayBackOnFirst) && first);
    m_back->SetEnabled(!(m_menu && menuEnabled));
  }
  if (m_play)
    m_play->SetEnabled(playEnabled);
  if (m_forward) {
    m_forward->SetGrayed((m_instructionsStyle & c_StyleGrayForwardOnLast) && last);
    m_forward->SetEnabled(!(m_play && playEnabled));
  }
}

void InstructionsScreen::OnButtonClick(TButton& button) {
  // Clicks during a slide change are dropped, including those that would leave the screen.
  if (!IsSlideTransitionOver())
    return;
  if (m_back && &button == m_back.Get()) {
    if (IsFirstSlide())
      QuitScreenLoop(ModalResult(button.GetObjectName()));
    else
      Navigate(-1);
  } else if (m_forward && &button == m_forward.Get()) {
    if (IsLastSlide())
      QuitScreenLoop(ModalResult(button.GetObjectName()));
    else
      Navigate(1);
  } else {
    QuitScreenLoop(ModalResult(button.GetObjectName()));
  }
}

void InstructionsScreen::OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& touches) {
  if (!touches.empty())
    OnClick(touches.front().GetHitTestInfo().GetMousePosition());
}

void InstructionsScreen::OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& touches) {
  if (!touches.empty())
    OnMove(touches.front().GetHitTestInfo().GetMousePosition());
}

void InstructionsScreen::OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& touches) {
  if (touches.empty())
    return;
  OnMove(touches.front().GetHitTestInfo().GetMousePosition());
  OnRelease();
}

void InstructionsScreen::OnClick(const PointT<int>& point) {
  m_swipeStart = point;
  m_lastPoint = point;
  m_pressTime = GetClock().GetTime();
}

// With a start at x 100 and a last point at 150, a move to 140 gives the signs -1 and 1, so the
// start becomes 150 and the distance -10. A finger at rest gives 0 and keeps the start.
void InstructionsScreen::OnMove(const PointT<int>& point) {
  // A turn restarts the swipe at the turning point.
  if (Sign(static_cast<float>(point.x - m_lastPoint.x)) *
          Sign(static_cast<float>(m_lastPoint.x - m_swipeStart.x)) <
      0)
    m_swipeStart = m_lastPoint;
  m_lastPoint = point;
}

void InstructionsScreen::OnRelease() {
  // The point (-1, -1) marks that no swipe is in progress; the method's last line sets it again.
  const bool pressed = m_swipeStart.x != -1 || m_swipeStart.y != -1;
  const int distance = m_lastPoint.x - m_swipeStart.x;
  // The time runs from the press, even if a turn has moved the start. A leftward swipe goes to the
  // next slide. At either end a swipe outward does nothing, whereas the buttons leave the screen
  // there.
  if (pressed && std::abs(distance) > m_minSwipeDistance &&
      GetClock().GetTime() - m_pressTime < m_maxSwipeTime) {
    if (distance < 0 && !IsLastSlide())
      Navigate(1);
    else if (distance > 0 && !IsFirstSlide())
      Navigate(-1);
  }
  m_swipeStart = PointT<int>(-1, -1);
}

} // namespace tsr
