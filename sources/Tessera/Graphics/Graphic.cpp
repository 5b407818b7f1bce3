/*
 * Gives a graphic the renderer's next z position whenever UpdateZPosition is called.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/Renderer.h>

namespace tsr {

void Graphic::UpdateZPosition(Renderer& renderer) {
  m_zPosition = renderer.NextObjectZPosition();
}

} // namespace tsr
