/*
 * Shows remarks in a popup of its own, typing each out, holding it and fading it away. PlayRemark
 * sets the clocks and builds a text object, CalcScene advances it, and clearing m_remark marks its
 * end. Mouse and touch events meet in OnPress and OnRelease, which forward gently, while the
 * buttons forward hard. The disabled template object supplies size and settings for every remark
 * text.
 */
#include <DelveCore/GameUI/StoryUIDefaultImpl.h>

#include <DelveCore/GameUI/StoryDescription.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <algorithm>

namespace DelveCore {

namespace {

const int c_SoundEffectStart = tsr::e_SonoEventType_SoundEffect | tsr::e_SonoEventExecType_Start;

} // namespace

StoryUIDefaultImpl::StoryUIDefaultImpl(tsr::ScreenManager& manager, tsr::ProgressInfo progress)
    : m_manager(&manager), m_projection(new tsr::WorldProjection(manager.GetContext().GetWorldProjection())) {
  m_screen = new tsr::TScreen(
      manager.GetContext(), progress,
      tsr::TScreenSettings(L"project/Screens/GameUI/StoryUI", tsr::e_TScreenType_Popup, nullptr));
  m_projection->GetViewport().SetRatioMode(tsr::e_ViewportRatio_Cut);
  m_screen->SetWorldProjection(m_projection.Get());
  const tsr::TObjectList& objects = m_screen->GetObjects();
  tsr::GetExistingObjectDeep(objects, L"Remark", m_template);
  tsr::GetExistingObjectDeep(objects, L"Caption", m_caption);
  objects.GetExistingObject(L"Skip", m_skip);
  // This button is optional; the pointer is tested before use.
  if (!objects.GetObject(L"Forward", m_forward))
    m_forward = nullptr;
  tsr::RefCounterPtr<tsr::TPanel> panel;
  const float panelHeight =
      objects.GetObject(L"TextPanel", panel) ? panel->GetObjectNode().Get<float>(L"Height{os}", 0.0f) : 0.0f;
  m_template->SetEnabled(false);
  m_remarkHeight = m_template->GetText().GetHeight();
  const float captionTop = m_caption->GetText().GetPlacementRect(true).top;
  const float remarkBottom = m_template->GetText().GetPlacementRect(true).bottom;
  // The height used without a caption is the largest of three. With no panel, a remark height of
  // 60, a caption top at 100 and a remark bottom at 200, it is 100.
  m_fullTextHeight = std::max({panelHeight, m_remarkHeight, remarkBottom - captionTop});
  m_skip->AddSink(*this);
  if (m_forward)
    m_forward->AddSink(*this);
  m_screen->GetMouseInput().AddSink(*this);
  m_screen->GetTouchInput().AddSink(*this);
}

// Undoes the constructor: the popup closes first, then the sinks and the projection are detached.
StoryUIDefaultImpl::~StoryUIDefaultImpl() {
  HideStoryUI();
  m_skip->RemoveSink(*this);
  if (m_forward)
    m_forward->RemoveSink(*this);
  m_screen->GetMouseInput().RemoveSink(*this);
  m_screen->GetTouchInput().RemoveSink(*this);
  m_screen->SetWorldProjection(nullptr);
}

void StoryUIDefaultImpl::Dispose() {
  HideStoryUI();
  m_typed = 0;
  m_remaining = 0.0f;
  m_typingTime = 0.0f;
  m_shownTime = 0.0f;
  m_fading = false;
  m_forwarded = false;
  m_cancelled = false;
  m_pressed = false;
  m_remark = nullptr;
}

void StoryUIDefaultImpl::ShowStoryUI(bool showCaption) {
  HideStoryUI();
  m_typed = 0;
  m_forwarded = false;
  m_cancelled = false;
  m_pressed = false;
  m_fading = false;
  m_typingTime = 0.0f;
  m_shownTime = 0.0f;
  m_caption->SetEnabled(showCaption);
  // The template is resized, not the text on show; MakeRemarkText copies the size to each remark
  // that follows.
  tsr::Text& text = m_template->GetText();
  // Without a caption the remark takes its room.
  text.SetPlacementSize(text.GetWidth(), showCaption ? m_remarkHeight : m_fullTextHeight);
  m_manager->ShowPopup(*m_screen, m_popupId);
}

// A free id means that no popup is open, so repeated calls do nothing. Dispose, the destructor and
// ShowStoryUI rely on that.
void StoryUIDefaultImpl::HideStoryUI() {
  if (m_popupId.IsFree())
    return;
  m_manager->ClosePopup(m_popupId);
  m_popupId.SetFree();
}

void StoryUIDefaultImpl::PlayRemark(StoryRemark& remark, float duration) {
  // A forward belongs to the remark it ended.
  m_forwarded = false;
  m_typed = 0;
  m_fading = false;
  m_typingTime = 0.0f;
  m_shownTime = 0.0f;
  m_remark = &remark;
  // A result of 0 or less means untimed: the remark then stays for the style's show time once
  // typed. A call with 0 for a remark of 4 s gives 4.
  m_remaining = duration > 0.0f ? duration : remark.GetRemarkDuration();
  MakeRemarkText(remark);
}

// Each remark gets a new text object in place of the previous one, so the alpha left by the last
// fade does not carry over.
void StoryUIDefaultImpl::MakeRemarkText(StoryRemark& remark) {
  tsr::TObjectList& objects = m_screen->GetObjects();
  if (m_remarkText)
    objects.ReleaseObject(m_remarkText.Get());
  const StoryRemarkStyle& style = remark.GetStyle();
  m_caption->GetText().SetText(style.GetCaption());
  m_caption->SetDetachedFromXml(true);
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  if (style.CreateTextNode(node)) {
    // The style's font values win over the template's.
    node->AddDataNodes(m_template->GetObjectNode(), true);
    m_remarkText = new tsr::TText(*m_screen, *node);
  } else {
    m_remarkText = static_cast<tsr::TText*>(m_template->Clone());
  }
  tsr::Text& text = m_remarkText->GetText();
  const tsr::Text& sample = m_template->GetText();
  text.SetPlacementSize(sample.GetWidth(), sample.GetHeight());
  text.SetText(remark.GetRemarkText());
  // Starts with no character visible; CalcScene raises the limit as typing goes on.
  text.SetCharCountLimit(0);
  m_remarkText->SetDetachedFromXml(true);
  m_remarkText->SetEnabled(true);
  objects.AddObjects(std::vector<tsr::RefCounterPtr<tsr::TText>>{m_remarkText}, m_template.Get());
  if (!style.GetNewRemarkSound().empty())
    m_screen->GetSound().SonoEngine().SonoEvent(style.GetNewRemarkSound(), c_SoundEffectStart);
}

void StoryUIDefaultImpl::CalcScene(float seconds) {
  if (!m_remark)
    return;
  const StoryRemarkStyle& style = m_remark->GetStyle();
  tsr::Text& text = m_remarkText->GetText();
  if (text.IsCharCountLimited()) {
    m_typingTime += seconds;
    // One frame may type several characters. With a delay of 0.05, a frame of 0.125 s types two
    // and carries 0.025 over. A delay of 0 never uses up the time, so the loop runs until the text
    // is no longer limited.
    while (m_typingTime >= style.GetTypingDelay() && text.IsCharCountLimited()) {
      m_typingTime -= style.GetTypingDelay();
      text.SetCharCountLimit(static_cast<unsigned long>(++m_typed));
    }
  } else if (m_remaining <= 0.0f) {
    m_shownTime += seconds;
    if (m_shownTime >= style.GetShowTime())
      m_fading = true;
  }
  // A timed remark counts from its start, typing included, and the fade is part of its time: 4 s
  // with a fade of 0.5 begins to fade at about 3.5 s, even if typing is unfinished.
  if (m_remaining > 0.0f) {
    m_remaining -= seconds;
    if (m_remaining <= style.GetFadeOutTime())
      m_fading = true;
  }
  if (m_fading) {
    // With a fade time of 0.5, a frame of 0.125 s takes off 0.25, so full alpha is gone after four
    // frames.
    const float alpha = text.GetAlpha() - seconds / style.GetFadeOutTime();
    text.SetAlpha(alpha);
    if (alpha <= 0.0f)
      m_remark = nullptr;
  }
}

// A soft forward during typing only completes the text, and a second one starts the fade. A hard
// forward does both and removes the remark at once. m_forwarded is set in each case, even with no
// remark on show.
void StoryUIDefaultImpl::Forward(bool hard) {
  m_forwarded = true;
  if (!m_remark)
    return;
  tsr::Text& text = m_remarkText->GetText();
  if (text.IsCharCountLimited()) {
    text.SetCharCountLimit(tsr::Text::c_NoLimit);
    if (!hard)
      return;
  }
  m_fading = true;
  if (hard)
    FadeImmediately();
}

void StoryUIDefaultImpl::FadeImmediately() {
  // Needed because CalcScene does nothing without a remark; the text would otherwise stay visible.
  m_remarkText->GetText().SetAlpha(0.0f);
  m_remark = nullptr;
}

// While the popup is open, each tested point is reported as lying on its frame and screen, which
// is what IsOnView compares. A closed popup leaves the result alone.
void StoryUIDefaultImpl::ClaimPoint(tsr::MouseHitTestInfo* info) const {
  if (m_popupId.IsFree())
    return;
  const tsr::ObjectZPosition& z = m_screen->GetZPosition();
  info->SetHitTest(tsr::ObjectZPosition(z.frame, z.screen, 0), std::wstring(), std::wstring());
}

void StoryUIDefaultImpl::OnMouseHitTest(tsr::MouseInput& /*input*/, tsr::MouseHitTestInfo* info) {
  ClaimPoint(info);
}

void StoryUIDefaultImpl::OnTouchHitTest(tsr::TouchInput& /*input*/, tsr::MouseHitTestInfo* info) {
  ClaimPoint(info);
}

void StoryUIDefaultImpl::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                           const tsr::MouseInputButtonEvent& event) {
  OnPress(event.GetHitTestInfo());
}

void StoryUIDefaultImpl::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                         const tsr::MouseInputButtonEvent& event) {
  OnRelease(event.GetHitTestInfo());
}

void StoryUIDefaultImpl::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  // Of several touches that begin together only the first counts; the end of a touch is handled
  // the same way.
  if (const tsr::TouchInfo* began = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Began))
    OnPress(began->GetHitTestInfo());
}

void StoryUIDefaultImpl::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* ended = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Ended))
    OnRelease(ended->GetHitTestInfo());
}

bool StoryUIDefaultImpl::IsOnView(const tsr::MouseHitTestInfo& hit) const {
  const tsr::ObjectZPosition& z = m_screen->GetZPosition();
  // The object's own position is not compared, so a hit anywhere in the popup passes.
  return hit.GetZPosition().frame == z.frame && hit.GetZPosition().screen == z.screen;
}

void StoryUIDefaultImpl::OnPress(const tsr::MouseHitTestInfo& hit) {
  // A press elsewhere clears the flag, so a release over the popup counts only after a press that
  // began there.
  m_pressed = IsOnView(hit);
}

void StoryUIDefaultImpl::OnRelease(const tsr::MouseHitTestInfo& hit) {
  const bool pressed = m_pressed;
  // Cleared on each release, whether it counts or not, so one press gives at most one forward.
  m_pressed = false;
  if (pressed && IsOnView(hit) && m_remark)
    Forward(false);
}

void StoryUIDefaultImpl::OnButtonClick(tsr::TButton& button) {
  if (&button == m_skip.Get()) {
    // Set besides the forward, so the story can tell a skip from going on. PlayRemark does not
    // clear it, unlike m_forwarded.
    m_cancelled = true;
    Forward(true);
  } else if (&button == m_forward.Get()) {
    Forward(true);
  }
}

} // namespace DelveCore
