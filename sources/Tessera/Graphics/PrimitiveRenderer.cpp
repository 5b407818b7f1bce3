/*
 * Changes the diffuse colours of raw vertices in place, finding them by byte offset because the
 * vertex format is known only at run time. Formats without a diffuse colour are left untouched.
 */
#include <Tessera/Graphics/PrimitiveRenderer.h>

#include <cstdint>
#include <utility>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PrimitiveRendererEvents)

void PrimitiveRenderer::ConvertColorOrder(void* vertices, unsigned long first, unsigned long count) const {
  if (!(m_vertexFormat & e_VertexFormat_Diffuse))
    return;
  uint8_t* v = static_cast<uint8_t*>(vertices) + first * m_vertexSize;
  for (unsigned long i = 0; i < count; ++i, v += m_vertexSize) {
    uint8_t* c = static_cast<uint8_t*>(VertexStructOffset(v, m_vertexFormat, e_VertexFormat_Diffuse));
    // Exchanges red and blue: 10 20 30 255 becomes 30 20 10 255. A second call would undo the
    // first.
    std::swap(c[0], c[2]);
  }
}

void PrimitiveRenderer::ModulateDiffuseColor(const Color& color, void* vertices, unsigned long first,
                                             unsigned long count) const {
  if (!(m_vertexFormat & e_VertexFormat_Diffuse) || color == Color::White())
    return;
  uint8_t* v = static_cast<uint8_t*>(vertices) + first * m_vertexSize;
  for (unsigned long i = 0; i < count; ++i, v += m_vertexSize) {
    uint8_t* c = static_cast<uint8_t*>(VertexStructOffset(v, m_vertexFormat, e_VertexFormat_Diffuse));
    // The bytes are read as red, green, blue, alpha, so modulation has to come before
    // ConvertColorOrder.
    Color vc(c[0], c[1], c[2], c[3]);
    vc *= color;
    c[0] = vc.r;
    c[1] = vc.g;
    c[2] = vc.b;
    c[3] = vc.a;
  }
}

} // namespace tsr
