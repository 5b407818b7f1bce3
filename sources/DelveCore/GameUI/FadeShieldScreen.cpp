#include <DelveCore/GameUI/FadeShieldScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Over from the first check that finds its shield covered.
class FadeOutWaitedOp : public GameWaitedOp {
public:
  explicit FadeOutWaitedOp(FadeShieldScreen& shield) : m_shield(&shield) {}
  bool IsWaitedOpOver() override {
    m_over = m_over || m_shield->IsCovered();
    return m_over;
  }

private:
  tsr::RefCounterPtr<FadeShieldScreen> m_shield;
  bool m_over = false;
};

} // namespace

FadeShieldScreen::FadeShieldScreen(tsr::Screen& parent)
    : tsr::Screen(parent.GetContext()), m_parent(parent),
      m_rect(new tsr::FillRect(parent.GetRenderer(), 0.0f, 0.0f, tsr::Color::White())) {}

tsr::RefCounterPtr<GameWaitedOp> FadeShieldScreen::FadeOut(const tsr::Color& color, bool showLoadingText,
                                                           float duration) {
  m_color = color;
  m_showLoadingText = showLoadingText;
  m_target = 1.0f;
  if (duration > 0.0f)
    m_rate = 1.0f / duration;
  else
    m_cover = 1.0f;
  return new FadeOutWaitedOp(*this);
}

void FadeShieldScreen::FadeIn(float duration) {
  if (!(duration > 0.0f))
    duration = tsr::EasySettings(L"project/Effects/LocationFade")->Get<float>(L"DefaultFadeDuration", 0.5f);
  m_target = 0.0f;
  m_rate = duration > 0.0f ? 1.0f / duration : 0.0f;
  if (m_rate == 0.0f)
    m_cover = 0.0f;
}

void FadeShieldScreen::CalcScene() {
  const float step = m_rate * m_parent.GetClock().GetTimeDelta();
  if (m_cover < m_target)
    m_cover = std::min(m_target, m_cover + step);
  else if (m_cover > m_target)
    m_cover = std::max(m_target, m_cover - step);
  if (m_cover <= 0.0f)
    m_showLoadingText = false;
}

void FadeShieldScreen::RenderScene() {
  if (m_cover <= 0.0f)
    return;
  const tsr::RectT<float> world = GetWorldProjection().GetWorldRect();
  m_rect->SetSize(world.GetWidth(), world.GetHeight());
  m_rect->Placement().SetPosition(tsr::PointT<float>(world.left, world.top));
  tsr::Color color = m_color;
  color.a = static_cast<uint8_t>(std::min(255.0f, m_color.a * m_cover + 0.5f));
  m_rect->SetColor(color);
  m_rect->Render();
}

} // namespace DelveCore
