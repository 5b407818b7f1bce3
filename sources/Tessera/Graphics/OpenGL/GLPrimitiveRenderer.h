#pragma once

#include "Graphics/OpenGL/GLRenderer.h"

#include <Tessera/Graphics/PrimitiveRenderer.h>

#include <cstdint>
#include <vector>

namespace tsr {
namespace impl {

class GLTexture;

// Draws runs of quads from client-side arrays as indexed triangles.
class GLPrimitiveRenderer : public PrimitiveRenderer {
public:
  GLPrimitiveRenderer(GLRenderer& renderer, unsigned long vertexCount, unsigned long vertexSize,
                      unsigned vertexFormat);
  ~GLPrimitiveRenderer() override = default;

  e_VertexColorFormat GetVertexColorFormat() const override { return e_VertexColorFormat_RGBA; }
  void PrepareVertices(void* vertices, unsigned long count, e_VertexColorFormat format) override;
  void* LockVertexBuffer(unsigned long first, unsigned long count, bool noOverwrite) override;
  void UnlockVertexBuffer() override {}
  void RenderPrimitives(e_Primitive primitive, unsigned long first, unsigned long count,
                        const RenderingParams& params) override;

private:
  void SetRenderingParams(const RenderingParams& params, const Color& color);
  void SetTextureEnvironment(int kind, const float constant[4]);
  void SetupTextureUnit(unsigned unit, Texture* texture, unsigned frame, e_Interpolation interpolation,
                        const void* coords);
  void ReleaseTextureUnit(unsigned unit, Texture* texture);
  const void* BuildIndices();
  bool UsesTwoTextures(const RenderingParams& params) const;

  RefCounterPtr<GLRenderer> m_glRenderer;
  std::vector<uint8_t> m_store;
  // A copy of the run for draws that change its vertices.
  std::vector<uint8_t> m_scratch;
  // 16-bit while every vertex fits, else 32-bit.
  std::vector<uint16_t> m_indices16;
  std::vector<uint32_t> m_indices32;
};

} // namespace impl
} // namespace tsr
