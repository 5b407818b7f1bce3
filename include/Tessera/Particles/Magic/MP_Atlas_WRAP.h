#pragma once

#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Particles/Magic/MP_Atlas.h>

namespace tsr {
class Renderer;
class Texture;
} // namespace tsr

// An RGBA image the frames are copied into; it becomes a texture on first
// use and is released then.
class MP_Atlas_WRAP : public MP_Atlas {
public:
  MP_Atlas_WRAP(int width, int height);
  ~MP_Atlas_WRAP() override;

  void LoadFrame(MAGIC_TEXTURE* texture, const char* texturesPath) override;
  tsr::Texture* GetTexture(tsr::Renderer& renderer);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Null once the texture exists.
  const tsr::Image* GetImage() const { return m_image.Get(); }

private:
  int m_width;
  int m_height;
  tsr::RefCounterPtr<tsr::Image> m_image;
  tsr::RefCounterPtr<tsr::Texture> m_texture;
};
