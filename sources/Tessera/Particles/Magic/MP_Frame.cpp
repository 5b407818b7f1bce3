/*
 * Registers a kit texture with the atlas of its frame list and draws the particles that use it.
 */
#include <Tessera/Particles/Magic/MP_Frame.h>

#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

void MP_Frame::InitFrame(MAGIC_TEXTURE* texture) {
  m_texture = texture;
  m_list->GetManager().AddFrameToAtlas(m_list->GetAtlasIndex(), texture);
}

int MP_Frame::DrawRemaining(uint32_t index) {
  int drawn = 0;
  // This uses up the kit's walk: particles of other frames are passed over, not left for later.
  while (MAGIC_PARTICLE* particle = Magic_GetNextParticle()) {
    if (particle->frame == index) {
      Draw(particle);
      ++drawn;
    }
  }
  return drawn;
}
