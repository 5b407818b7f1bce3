#pragma once

#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Graphics/VertexFormat.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class PrimitiveRenderer;
class Renderer;

class PrimitiveRendererEventSink {
public:
  virtual void OnBeforeRenderPrimitives(PrimitiveRenderer& /*renderer*/) {}

protected:
  ~PrimitiveRendererEventSink() = default;
};

// Announces every draw of every primitive renderer.
class PrimitiveRendererEvents : public FrameworkSingleton, public EventSourceT<PrimitiveRendererEventSink> {
public:
  static PrimitiveRendererEvents& Instance();
};

// A store of vertices in one format, drawn in runs of quads.
class PrimitiveRenderer : public RefCounter {
public:
  PrimitiveRenderer(Renderer& renderer, unsigned long vertexCount, unsigned long vertexSize,
                    unsigned vertexFormat)
      : m_renderer(renderer), m_vertexCount(vertexCount), m_vertexSize(vertexSize),
        m_vertexFormat(vertexFormat) {}
  ~PrimitiveRenderer() override = default;

  virtual e_VertexColorFormat GetVertexColorFormat() const = 0;
  // Converts the caller's vertices to the store's colour order in place.
  virtual void PrepareVertices(void* vertices, unsigned long count, e_VertexColorFormat format) = 0;
  // Null when the run does not fit the store.
  virtual void* LockVertexBuffer(unsigned long first, unsigned long count, bool noOverwrite) = 0;
  virtual void UnlockVertexBuffer() = 0;
  virtual void RenderPrimitives(e_Primitive primitive, unsigned long first, unsigned long count,
                                const RenderingParams& params) = 0;

  Renderer& GetRenderer() const { return m_renderer; }
  // The vertex store itself when locking and unlocking do nothing (a store
  // in client memory that never moves); null otherwise.
  void* GetDirectStore() const { return m_directStore; }
  unsigned long GetVertexCount() const { return m_vertexCount; }
  unsigned long GetVertexSize() const { return m_vertexSize; }
  unsigned GetVertexFormat() const { return m_vertexFormat; }

  // Two triangles per quad: (3, 1, 0) and (3, 1, 2) from its base.
  template <class Index> static void PrepareQuadsByTrianglesIndexBuffer(Index* indices, unsigned long quads) {
    for (unsigned long q = 0; q < quads; ++q) {
      const Index b = static_cast<Index>(4 * q);
      Index* i = indices + 6 * q;
      i[0] = static_cast<Index>(b + 3);
      i[1] = static_cast<Index>(b + 1);
      i[2] = b;
      i[3] = static_cast<Index>(b + 3);
      i[4] = static_cast<Index>(b + 1);
      i[5] = static_cast<Index>(b + 2);
    }
  }
  // Swaps the first and third colour byte of each vertex.
  void ConvertColorOrder(void* vertices, unsigned long first, unsigned long count) const;
  // Multiplies the vertex colours by the colour unless it is White.
  void ModulateDiffuseColor(const Color& color, void* vertices, unsigned long first,
                            unsigned long count) const;

protected:
  Renderer& m_renderer;
  unsigned long m_vertexCount;
  unsigned long m_vertexSize;
  unsigned m_vertexFormat;
  void* m_directStore = nullptr;
};

} // namespace tsr
