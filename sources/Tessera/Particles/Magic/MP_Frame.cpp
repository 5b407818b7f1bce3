#include <Tessera/Particles/Magic/MP_Frame.h>

#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MP_Manager.h>

void MP_Frame::InitFrame(MAGIC_TEXTURE* texture) {
  m_texture = texture;
  m_list->GetManager().AddFrameToAtlas(m_list->GetAtlasIndex(), texture);
}
