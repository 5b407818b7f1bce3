#pragma once

#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Particles/Magic/MP_Frame.h>

#include <cstdint>

namespace tsr {
class Texture;
}

struct Vertex_XYZ_DiffuseColor_Texture0 {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};

// A frame drawn through the renderer's batcher: its quads queue in a fixed
// buffer and go to the batcher when it is full, when texture or blending
// change, and at EndDraw.
class MP_Frame_WRAP : public MP_Frame {
public:
  static const int c_Vertices = 256;
  static const unsigned c_VertexFormat = 11;

  explicit MP_Frame_WRAP(MP_FrameList* list);
  ~MP_Frame_WRAP() override = default;

  void BeginDraw() override;
  void EndDraw() override;
  void Draw(MAGIC_PARTICLE* particle) override;
  // Writes straight into the open batch while the quads join it.
  int DrawRemaining(uint32_t index) override;
  void SetIntense(bool intense) override {
    m_intense = intense ? tsr::e_Blend_One : tsr::e_Blend_OneMinusSrcAlpha;
  }

  tsr::Texture* GetTexture() const;
  int GetQueuedVertices() const { return m_queued; }

private:
  void FlushBatched();
  struct TextureRect {
    float left, top, right, bottom;
  };
  TextureRect GetTextureRect() const;
  template <class Vertex>
  static void WriteQuad(const MAGIC_PARTICLE& particle, const MAGIC_TEXTURE* texture, const TextureRect& t,
                        Vertex* v);

  tsr::impl::CachedPrimitiveBatcher m_batcher;
  tsr::Texture* m_current = nullptr;
  tsr::e_Blend m_intense = tsr::e_Blend_OneMinusSrcAlpha;
  Vertex_XYZ_DiffuseColor_Texture0 m_vertices[c_Vertices];
  int m_queued = 0;
  tsr::RenderingParams m_params;
};
