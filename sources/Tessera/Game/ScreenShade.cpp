/*
 * Draws a black layer whose strength is the configured opacity times the renderer's current alpha,
 * and listens to the covered screen's events. When a colour fade starts on that screen, the shade
 * passes it the opacity last drawn and stops drawing, so the darkness carries on without a jump.
 */
#include "Game/ScreenShade.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/ScreenTransitionColorFade.h>

namespace tsr {
namespace impl {

ScreenShade::ScreenShade(GameContext& context, Screen& covered)
    : Screen(context), m_covered(&covered), m_subscribed(&covered), m_fill(new WorldRectFill(GetRenderer())),
      m_params(e_Interpolation_Nearest) {
  m_params.color = Color::Black();
  float show = 0.5f, remove = 0.5f;
  RefCounterPtr<SettingsNode> node;
  if (ResourceLoader::Instance().Settings().GetSettingsNodeEx(XmlPath(L"framework/PauseShade"), node)) {
    // The setting is a transparency: 0.3 gives an opacity of 0.7. Without the node, the member's
    // default of 0.5 stays.
    m_opacity = 1.0f - node->Get(L"Transparency", 0.5f);
    show = node->Get(L"ShowDuration", 0.5f);
    remove = node->Get(L"RemoveDuration", 0.5f);
  }
  SetTransition(e_Transition_Open, TransitionInfo(e_TransitionEffect_Fade, show));
  SetTransition(e_Transition_Close, TransitionInfo(e_TransitionEffect_Fade, remove));
  m_subscribed->GetEvents().AddSink(*this);
}

ScreenShade::~ScreenShade() {
  m_subscribed->GetEvents().RemoveSink(*this);
}

void ScreenShade::OnScreenTransitionStarted(Screen& screen, RefCounterPtr<ScreenTransition> transition) {
  if (&screen != m_subscribed)
    return;
  if (auto* fade = dynamic_cast<ScreenTransitionColorFade*>(transition.Get())) {
    fade->SetStartingShadeOpacity(m_currentOpacity);
    m_handedOver = true;
  }
}

void ScreenShade::OnScreenRecreate(Screen& screen, Screen* replacement) {
  if (&screen != m_subscribed || !replacement)
    return;
  // The listener has to move along, or a fade starting on the replacement would go unnoticed.
  m_subscribed->GetEvents().RemoveSink(*this);
  m_subscribed = replacement;
  m_subscribed->GetEvents().AddSink(*this);
}

void ScreenShade::RenderScene() {
  if (m_handedOver)
    return;
  Renderer& renderer = GetRenderer();
  // SetAlpha returns the previous value, so this call reads the alpha of the shade's own fade.
  // With opacity 0.5 and alpha 0.4 the fill is drawn at 0.2.
  const float alpha = renderer.SetAlpha(1.0f);
  m_currentOpacity = m_opacity * alpha;
  if (m_currentOpacity != 0.0f) {
    renderer.SetAlpha(m_currentOpacity);
    m_fill->Fill(renderer, m_params);
  }
  renderer.SetAlpha(alpha);
}

} // namespace impl
} // namespace tsr
