/*
 * Keeps a sprite's colour and alpha apart and combines them anew whenever either is set, so that
 * changing one does not lose the other; alpha goes through ClampAlpha before it is stored.
 */
#include <Tessera/Graphics/RenderingParamsSprite.h>

#include "SpriteDrawing.h"

namespace tsr {

void RenderingParamsSprite::UpdateRenderColor() {
  m_params.color = impl::CombineColorAlpha(m_color, m_alpha);
}

void RenderingParamsSprite::SetColor(const Color& color, e_EnvColorMode mode) {
  m_color = color;
  m_params.colorMode = mode;
  UpdateRenderColor();
}

void RenderingParamsSprite::SetAlpha(float alpha) {
  m_alpha = impl::ClampAlpha(alpha);
  UpdateRenderColor();
}

void RenderingParamsSprite::SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) {
  impl::SetBlendMode(m_params, blending, source, destination);
}

} // namespace tsr
