/*
 * Plays one timeline of an animation object and tracks its run. A start sets m_started and rewinds
 * the timeline; the layer's calc signal then advances it, holds it at the stop frame, sends the
 * sounds and reports the end, and the render signal draws the sprite. The owning LocAnimation
 * supplies the start condition, mask and visibility. m_started means running now, while
 * m_wasStarted remembers an earlier run until a reset or load replaces it.
 */
#include <DelveCore/Location/LocAnimationCase.h>

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationEffect.h>
#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Timeline/TimelineAnimation.h>

#include <utility>

namespace DelveCore {

namespace {
const int c_SoundEffectStart = 5;
const int c_SoundEffectStop = 6;
} // namespace

LocAnimationCase::LocAnimationCase(LocLayer& layer, LocAnimation& animation, LocWarningList* warnings)
    : m_layer(&layer), m_animation(animation), m_sprite(new LocAnimationSprite(animation, warnings)),
      m_effect(new LocAnimationEffect(animation)), m_timeline(new tsr::TimelineAnimation) {
  m_timeline->SetSprite(*m_sprite);
  m_timeline->SetEffect(*m_effect);
  // From here on the layer calls OnCalcScene and OnRenderScene. The destructor must remove the
  // sink again, or the layer would signal an object that is gone.
  m_layer->GetEvents().AddSink(*this);
}

LocAnimationCase::~LocAnimationCase() {
  m_layer->GetEvents().RemoveSink(*this);
}

void LocAnimationCase::SetMelting(bool melting) {
  m_sprite->SetMelting(melting);
}

bool LocAnimationCase::IsMelting() const {
  return m_sprite->IsMelting();
}

void LocAnimationCase::SetSonoEvents(const std::wstring& start, const std::wstring& stop) {
  m_startEvent = start;
  m_stopEvent = stop;
}

void LocAnimationCase::GetSonoEvents(std::wstring* start, std::wstring* stop) const {
  if (start)
    *start = m_startEvent;
  if (stop)
    *stop = m_stopEvent;
}

void LocAnimationCase::SaveSettings(tsr::XmlNode& node) const {
  node.SetString(L"CaseName", m_name, false);
  node.Set(L"Melting", IsMelting());
  node.Set(L"AlwaysRender", m_alwaysRender);
  node.SetString(L"SonoStart", m_startEvent, false);
  node.SetString(L"SonoStop", m_stopEvent, false);
  tsr::RefCounterPtr<tsr::XmlNode> timeline;
  node.AddChild(L"TimelineAnimation", timeline);
  m_timeline->Save(*timeline);
}

void LocAnimationCase::LoadSettings(const tsr::SettingsNode& node) {
  tsr::RefCounterPtr<tsr::SettingsNode> timeline;
  if (node.GetChild(L"TimelineAnimation", false, timeline))
    m_timeline->Load(*timeline);
  // A node without "CaseName" keeps the present name, so the "main" set by LocAnimation survives,
  // whereas flags and sound names fall back to their defaults.
  m_name = node.GetString(L"CaseName", m_name);
  SetMelting(node.Get<bool>(L"Melting", false));
  m_alwaysRender = node.Get<bool>(L"AlwaysRender", false);
  m_startEvent = node.GetString(L"SonoStart", std::wstring());
  m_stopEvent = node.GetString(L"SonoStop", std::wstring());
}

// Starts without regard to condition or earlier runs, which is what passage playback uses. If a
// start sound has been sent, the stop event goes out first and the flag is cleared, so the new run
// sounds again.
void LocAnimationCase::StartAnimation() {
  m_started = true;
  if (m_startSoundSent) {
    m_startSoundSent = false;
    SendSono(m_stopEvent, c_SoundEffectStop);
  }
  m_timeline->RestartAnimation();
}

void LocAnimationCase::StartAnimation(e_AnimationStartCondition condition, const std::wstring& parameter) {
  if (m_started)
    return;
  e_AnimationStartCondition own = e_AnimationStartCondition_OnEnter;
  std::wstring ownParameter;
  bool multiStart = false;
  m_animation.GetStartCondition(&own, &ownParameter, &multiStart);
  // m_wasStarted is set by the first calculated frame of a run, and without multi-start it blocks
  // further requests.
  if (m_wasStarted && !multiStart)
    return;
  if (condition != own)
    return;
  // Only mouseover compares names. With the parameter "lamp", just a request for "lamp" starts the
  // case; with an empty parameter the request must carry the object's own script name.
  if (own == e_AnimationStartCondition_OnMouseover &&
      (ownParameter.empty() ? m_animation.GetScriptName() : ownParameter) != parameter)
    return;
  StartAnimation();
}

void LocAnimationCase::ResetGameState() {
  m_hidden = false;
  m_started = false;
  m_wasStarted = false;
  // A negative value switches the stop frame off.
  m_stopFrame = -1;
  m_startSoundSent = false;
  m_timeline->RestartAnimation();
}

void LocAnimationCase::SaveGameState(tsr::XmlNode& node) const {
  node.Set(L"CaseHidden", IsHidden());
  node.Set(L"Started", m_started);
  node.Set(L"WasStarted", m_wasStarted);
  node.Set(L"StopFrame", m_stopFrame);
  m_timeline->SavePosition(node);
}

void LocAnimationCase::LoadGameState(const tsr::SettingsNode& node) {
  SetHidden(node.Get<bool>(L"CaseHidden", false));
  m_started = node.Get<bool>(L"Started", false);
  m_wasStarted = node.Get<bool>(L"WasStarted", false);
  SetStopFrame(node.Get<float>(L"StopFrame", -1));
  m_timeline->LoadPosition(node);
}

bool LocAnimationCase::IsShown() const {
  return !m_hidden && m_animation.IsExisting() && !m_animation.IsHidden();
}

bool LocAnimationCase::HoldAtStopFrame() {
  // With stop frame 10, a timeline at frame 9 runs on, while one at 12 is set back to 10 and
  // reported as held.
  if (m_stopFrame < 0 || m_stopFrame > m_timeline->GetFrame())
    return false;
  m_timeline->SetFrame(m_stopFrame);
  return true;
}

void LocAnimationCase::SendSono(const std::wstring& name, int flags) const {
  LocationInfoScreen* screen = m_animation.GetScreen();
  if (screen && !name.empty())
    screen->GetSound().SonoEngine().SonoEvent(name, flags);
}

void LocAnimationCase::OnCalcScene(LocLayer& /*layer*/, float elapsed) {
  // A case that isn't shown doesn't advance, so its run pauses and goes on when it is shown again.
  if (!IsShown())
    return;
  // The signal below may release the last outside reference.
  const tsr::RefCounterPtr<LocAnimationCase> self = this;
  if (m_started) {
    m_wasStarted = true;
    // The start sound waits until the timeline has stopped waiting, and the flag limits it to one
    // per run.
    if (!m_startSoundSent && !m_timeline->IsWaiting()) {
      m_startSoundSent = true;
      SendSono(m_startEvent, c_SoundEffectStart);
    }
    // The first check keeps a timeline already at its stop frame from moving; the second pulls it
    // back if this step carried it past.
    if (!HoldAtStopFrame()) {
      m_timeline->Animate(elapsed);
      HoldAtStopFrame();
    }
    if (m_timeline->IsAnimationOver()) {
      // Cleared before the signal, so a receiver can start the case again at once: the conditional
      // start refuses while m_started is set, and clearing it later would undo the restart.
      m_started = false;
      SendSono(m_stopEvent, c_SoundEffectStop);
      m_animation.Events().Signal(&LocObjectEventSink::OnAnimationOver, *this);
    }
  }
  // Done for idle cases too, so the sprite follows the object's image. A position of (100, 50)
  // with a translation of (5, -10) gives (105, 40).
  const tsr::RectPlacement& image = std::as_const(*m_animation.GetImage()).Placement();
  const tsr::PointT<float> position = image.GetPosition(false);
  const tsr::PointT<float> shift = image.GetTranslation();
  m_sprite->FramePlacement().SetTranslation(position.x + shift.x, position.y + shift.y);
  m_sprite->CalcScene();
}

bool LocAnimationCase::IsDrawn() const {
  if (!IsShown())
    return false;
  const bool running = m_started && !m_timeline->IsAnimationOver() && !m_timeline->IsWaiting();
  // Outside editor mode and without "AlwaysRender", a case is visible only while it runs, not
  // during its wait or after its end.
  return m_timeline->IsEditorMode() || m_alwaysRender || running;
}

void LocAnimationCase::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (order == e_RenderZOrder_Layer && IsDrawn())
    m_sprite->Render();
}

bool LocAnimationCase::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason /*reason*/) {
  if (!IsShown())
    return false;
  // The mask is tested relative to the current frame: a point at (120, 80) with the frame at (100,
  // 50) and no translation becomes (20, 30). Being shown is enough here, so a case that isn't
  // drawn can still be hit and started by a click.
  if (LocImageMask* mask = m_animation.GetMask()) {
    const tsr::RectPlacement& placement = m_sprite->GetCurrentFrame().Placement();
    const tsr::PointT<float> position = placement.GetPosition(false);
    const tsr::PointT<float> shift = placement.GetTranslation();
    return mask->HitTest(tsr::PointT<float>(point.x - position.x - shift.x, point.y - position.y - shift.y));
  }
  return m_sprite->HitTestForStart(point);
}

} // namespace DelveCore
