#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>

#include <KilnParticles/KilnGraphics.h>

namespace tsr {
namespace impl {

// A framework texture made from an engine bitmap of RGBA pixels.
class KilnTextureImpl : public KilnParticles::KilnGraphics::ITexture {
public:
  KilnTextureImpl(Renderer& renderer, KilnParticles::KilnGraphics::CBitmap* bitmap, unsigned flags);
  ~KilnTextureImpl() override = default;

  Texture* GetTexture() const { return m_texture.Get(); }

private:
  RefCounterPtr<Texture> m_texture;
};

} // namespace impl
} // namespace tsr
