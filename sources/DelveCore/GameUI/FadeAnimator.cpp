#include <DelveCore/GameUI/FadeAnimator.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <algorithm>

namespace DelveCore {

FadeAnimator::FadeAnimator(tsr::Screen& shield, float defaultDuration)
    : m_shield(shield), m_rect(new tsr::FillRect(shield.GetRenderer(), 0.0f, 0.0f, tsr::Color::White())),
      m_defaultDuration(defaultDuration > 0.0f ? defaultDuration : 1.0f) {
  m_rect->Placement().SetMaintainIntegerPosition(false);
  tsr::RefCounterPtr<tsr::SettingsNode> text;
  if (tsr::EasySettings(L"project/Screens/GameUI")->GetChild(L"LoadingText", true, text))
    m_text = new tsr::TText(shield, *text);
}

FadeAnimator::~FadeAnimator() = default;

float FadeAnimator::Rate(float duration) const {
  return 1.0f / (duration > 0.0f ? duration : m_defaultDuration);
}

void FadeAnimator::FadeOut(const tsr::Color& color, bool showText, float duration) {
  m_color = color;
  m_level = 0.0f;
  m_direction = 1;
  m_rate = Rate(duration);
  m_showText = showText;
}

void FadeAnimator::FadeIn(float duration) {
  m_direction = -1;
  m_rate = Rate(duration);
}

void FadeAnimator::CalcScene(float seconds) {
  if (m_direction != 0) {
    m_level += static_cast<float>(m_direction) * seconds * m_rate;
    if (m_direction < 0 && m_level <= 0.0f) {
      m_level = 0.0f;
      m_direction = 0;
    } else if (m_direction > 0 && m_level >= 1.0f) {
      m_level = 1.0f;
      m_direction = 0;
    }
  }
  m_color.a = static_cast<uint8_t>(m_level * 255.0f);
  m_rect->SetColor(m_color);
  const tsr::RectT<float> view = m_shield.GetWorldProjection().GetWorldRect();
  m_rect->SetSize(view.GetWidth(), view.GetHeight());
  m_rect->Placement().SetPosition(tsr::PointT<float>(view.left, view.top));
  if (m_text) {
    m_text->GetText().SetAlpha(m_level * m_level * m_level);
    m_text->CalcScene();
  }
}

void FadeAnimator::Render() {
  if (m_level <= 0.0f)
    return;
  m_rect->Render();
  if (m_showText && m_text)
    m_text->Render();
}

} // namespace DelveCore
