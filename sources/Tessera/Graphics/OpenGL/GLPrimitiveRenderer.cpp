/*
 * Draws runs of quads with fixed-function OpenGL from a vertex store in ordinary memory. Callers
 * write vertices into the store through LockVertexBuffer; RenderPrimitives then cuts the run to
 * whole quads, sets blending, texture environment and model-view matrix, points the client arrays
 * at the vertices and issues one indexed draw. The index list is built on first use and kept. The
 * record of the texture environment lives in the GLRenderer and is shared by its primitive
 * renderers, so each textured draw has to leave unit 0 active for the next one.
 */
#include "Graphics/OpenGL/GLPrimitiveRenderer.h"
#include "Graphics/OpenGL/GLTexture.h"

#include <GL/glew.h>

#include <cstring>

namespace tsr {
namespace impl {

namespace {
// A 16-bit index runs from 0 to 65535, so 65536 vertices are the most it can address.
const unsigned long c_MaxShortIndexVertices = 65536;
const int c_EnvModulate = 0;
const int c_EnvAdd = 1;
const int c_EnvTwoTextures = 2;

// The numeric value of e_Blend picks the entry, so the table must stay in the enum's order: value
// 4 gives GL_SRC_ALPHA. A value outside 0 to 10 gives GL_ZERO instead of reading past the table.
GLenum BlendFactor(e_Blend blend) {
  static const GLenum c_Factors[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE,
                                     GL_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_COLOR};
  const int index = static_cast<int>(blend);
  return index >= 0 && index <= 10 ? c_Factors[index] : GL_ZERO;
}

// Gives null both for a null texture and for one that is not a GLTexture; callers treat the two
// alike, as no texture.
GLTexture* AsGL(Texture* texture) {
  return dynamic_cast<GLTexture*>(texture);
}
} // namespace

GLPrimitiveRenderer::GLPrimitiveRenderer(GLRenderer& renderer, unsigned long vertexCount,
                                         unsigned long vertexSize, unsigned vertexFormat)
    : PrimitiveRenderer(renderer, vertexCount, vertexSize, vertexFormat), m_glRenderer(&renderer),
      m_store(vertexCount * vertexSize, 0) {
  // The store keeps its size from here on, so this pointer and those from LockVertexBuffer stay
  // valid as long as the renderer lives.
  m_directStore = m_store.empty() ? nullptr : m_store.data();
}

void GLPrimitiveRenderer::PrepareVertices(void* vertices, unsigned long count, e_VertexColorFormat format) {
  // RenderPrimitives hands the colours to OpenGL as four bytes in R, G, B, A order, so any other
  // order has to be converted first.
  if (format != e_VertexColorFormat_RGBA)
    ConvertColorOrder(vertices, 0, count);
}

void* GLPrimitiveRenderer::LockVertexBuffer(unsigned long first, unsigned long count, bool /*noOverwrite*/) {
  // Comparing count with the room left avoids first + count, which could wrap round. With 100
  // vertices, first 90 and count 10 pass, while count 11 gives null.
  if (first > m_vertexCount || count > m_vertexCount - first)
    return nullptr;
  return m_store.data() + first * m_vertexSize;
}

// Builds the list once for all the quads the store can hold. A quad takes six indices, so 10
// vertices give 2 quads and 12 indices. The width chosen here must match the index type that
// RenderPrimitives passes to glDrawElements.
const void* GLPrimitiveRenderer::BuildIndices() {
  const unsigned long quads = m_vertexCount / 4;
  if (m_vertexCount <= c_MaxShortIndexVertices) {
    if (m_indices16.empty()) {
      m_indices16.resize(quads * 6);
      PrepareQuadsByTrianglesIndexBuffer(m_indices16.data(), quads);
    }
    return m_indices16.data();
  }
  if (m_indices32.empty()) {
    m_indices32.resize(quads * 6);
    PrepareQuadsByTrianglesIndexBuffer(m_indices32.data(), quads);
  }
  return m_indices32.data();
}

// GLEW leaves the glActiveTexture pointer null when the driver has no multitexturing; the draw
// then uses texture0 alone.
bool GLPrimitiveRenderer::UsesTwoTextures(const RenderingParams& params) const {
  return glActiveTexture && (m_vertexFormat & e_VertexFormat_TexCoord0) &&
         (m_vertexFormat & e_VertexFormat_TexCoord1) && params.texture0 && params.texture1;
}

void GLPrimitiveRenderer::SetRenderingParams(const RenderingParams& params, const Color& color) {
  if (params.blending) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(params.sourceFactor), BlendFactor(params.destinationFactor));
  } else {
    glDisable(GL_BLEND);
  }
  glShadeModel((m_vertexFormat & e_VertexFormat_Diffuse) ? GL_SMOOTH : GL_FLAT);

  // Two textures take precedence over colorMode. The current colour is still needed, because unit
  // 1 multiplies the blended texels by it.
  if (UsesTwoTextures(params)) {
    glColor4ub(color.r, color.g, color.b, color.a);
    const GLfloat constant[4] = {0, 0, 0, params.blendFactor};
    SetTextureEnvironment(c_EnvTwoTextures, constant);
  } else if (params.colorMode != e_EnvColorMode_Modulate) {
    // This mode adds the colour to the texture, so it travels in the environment constant, scaled
    // from 0-255 to 0-1: 51 becomes 0.2.
    const GLfloat constant[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    SetTextureEnvironment(c_EnvAdd, constant);
  } else {
    glColor4ub(color.r, color.g, color.b, color.a);
    const GLfloat none[4] = {0, 0, 0, 0};
    SetTextureEnvironment(c_EnvModulate, none);
  }
}

// Compares the request with the renderer's record and issues only what differs: nothing if kind
// and constant match, the constant alone if just that changed, the whole setup if the kind
// changed. Code that alters unit 0's environment elsewhere must put the record back to kind -1, or
// a later draw would skip calls it needs.
void GLPrimitiveRenderer::SetTextureEnvironment(int kind, const float constant[4]) {
  GLRenderer::TextureEnvironment& current = m_glRenderer->GetTextureEnvironment();
  const bool kindChanged = current.kind != kind;
  // Modulating never reads the constant, so a different one is no reason to call OpenGL.
  const bool constantChanged =
      kind != c_EnvModulate &&
      (kindChanged || std::memcmp(current.constant, constant, sizeof(current.constant)) != 0);
  if (!kindChanged && !constantChanged)
    return;
  current.kind = kind;
  std::memcpy(current.constant, constant, sizeof(current.constant));
  if (kind == c_EnvModulate) {
    // On the active unit, which every textured draw leaves at unit 0.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return;
  }
  if (glActiveTexture)
    glActiveTexture(GL_TEXTURE0);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
  if (!kindChanged)
    return;
  // Colour is texture plus constant, clamped to 1; alpha is the product of both alphas. A texel
  // red of 0.5 with a constant of 0.2 gives 0.7. The primary colour takes no part.
  if (kind == c_EnvAdd) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    return;
  }
  // GL_INTERPOLATE computes arg0 * arg2 + arg1 * (1 - arg2). The third operand is one minus the
  // constant's alpha, so a blendFactor of 0.25 makes arg2 0.75: three quarters of texture0 and one
  // quarter of texture1.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Unit 1 receives the blend as GL_PREVIOUS and multiplies it by the primary colour, which brings
  // in tint and opacity. It uses no constant, so a later change of blendFactor concerns unit 0
  // only.
  glActiveTexture(GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

// Binding and enabling a texture follow glActiveTexture, while the coordinate array follows
// glClientActiveTexture, so both selectors have to be moved to the unit.
void GLPrimitiveRenderer::SetupTextureUnit(unsigned unit, Texture* texture, unsigned frame,
                                           e_Interpolation interpolation, const void* coords) {
  GLTexture* glTexture = AsGL(texture);
  if (!glTexture || (unit == 1 && !glActiveTexture))
    return;
  const GLenum target = glTexture->GetTarget().target;
  if (glActiveTexture)
    glActiveTexture(GL_TEXTURE0 + unit);
  glEnable(target);
  glTexture->BindForDrawing(frame, interpolation == e_Interpolation_Linear);
  if (glClientActiveTexture)
    glClientActiveTexture(GL_TEXTURE0 + unit);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(m_vertexSize), coords);
}

// Undoes SetupTextureUnit under the same conditions, so that a later untextured draw neither
// samples this texture nor reads its coordinate pointer.
void GLPrimitiveRenderer::ReleaseTextureUnit(unsigned unit, Texture* texture) {
  GLTexture* glTexture = AsGL(texture);
  if (!glTexture || (unit == 1 && !glActiveTexture))
    return;
  if (glActiveTexture)
    glActiveTexture(GL_TEXTURE0 + unit);
  if (glClientActiveTexture)
    glClientActiveTexture(GL_TEXTURE0 + unit);
  glDisable(glTexture->GetTarget().target);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GLPrimitiveRenderer::RenderPrimitives(e_Primitive /*primitive*/, unsigned long first,
                                           unsigned long count, const RenderingParams& params) {
  if (count == 0 || params.color.a == 0)
    return;
  // Only whole quads inside the store are drawn.
  if (first >= m_vertexCount)
    return;
  // With 10 vertices in the store, first 4 and count 8, count drops to 6 here and to 4 below: one
  // quad is drawn.
  if (count > m_vertexCount - first)
    count = m_vertexCount - first;
  count -= count % 4;
  if (count == 0)
    return;

  // Listeners run before the context is made current and before any state is set, so drawing they
  // do cannot disturb the state of this draw.
  PrimitiveRendererEvents::Instance().Signal(&PrimitiveRendererEventSink::OnBeforeRenderPrimitives,
                                             static_cast<PrimitiveRenderer&>(*this));
  if (!m_glRenderer->ActivateContext())
    return;

  Color color = params.color;
  // The fraction is dropped: 255 at a renderer alpha of 0.5 gives 127.
  color.a = static_cast<uint8_t>(color.a * m_glRenderer->GetAlpha());
  SetRenderingParams(params, color);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const ModelView& mv = params.modelView;
  // OpenGL applies the last call first: a vertex is translated, scaled about scaleOrigin, then
  // rotated about rotationOrigin. Without rotation, x = 15 with translation 10, scaleOrigin 20 and
  // scale 2 goes to 5, 10 and finally 30. The negated angle turns +x towards -y.
  if (!mv.IsUnity()) {
    glTranslatef(mv.rotationOrigin.x, mv.rotationOrigin.y, 0);
    glRotatef(-mv.angle, 0, 0, 1);
    glTranslatef(mv.scaleOrigin.x - mv.rotationOrigin.x, mv.scaleOrigin.y - mv.rotationOrigin.y, 0);
    glScalef(mv.scale.x, mv.scale.y, 1);
    glTranslatef(mv.translation.x - mv.scaleOrigin.x, mv.translation.y - mv.scaleOrigin.y, 0);
  }

  Texture* textures[2] = {nullptr, nullptr};
  const unsigned texFlags[2] = {e_VertexFormat_TexCoord0, e_VertexFormat_TexCoord1};
  const unsigned frames[2] = {params.frame0, params.frame1};
  if (m_vertexFormat & e_VertexFormat_TexCoord0)
    textures[0] = params.texture0;
  if (UsesTwoTextures(params))
    textures[1] = params.texture1;
  // Drawn straight from the store unless the run's vertices have to be
  // changed for this draw: a copy then takes the changes.
  uint8_t* base = m_store.data() + first * m_vertexSize;
  bool texels = false;
  for (Texture* texture : textures) {
    if (GLTexture* t = AsGL(texture))
      texels = texels || t->IsAddressedInTexels();
  }
  // An enabled colour array overrides glColor4ub, so a tint other than white has to be worked into
  // the vertex colours themselves.
  const bool tinted = (m_vertexFormat & e_VertexFormat_Diffuse) && !(color == Color::White());
  if (texels || tinted) {
    // Changing the store in place would scale and tint the same vertices again on every draw.
    m_scratch.assign(base, base + count * m_vertexSize);
    base = m_scratch.data();
    for (int u = 0; u < 2; ++u) {
      if (GLTexture* t = AsGL(textures[u]))
        t->PrepareVertexTexCoord(frames[u],
                                 static_cast<float*>(VertexStructOffset(base, m_vertexFormat, texFlags[u])),
                                 count, m_vertexSize);
    }
    ModulateDiffuseColor(color, base, 0, count);
  }

  // The pointer calls below only record addresses; OpenGL reads the memory during glDrawElements,
  // so base must stay valid until then.
  const GLsizei stride = static_cast<GLsizei>(m_vertexSize);
  if (m_vertexFormat & e_VertexFormat_Position) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, VertexStructOffset(base, m_vertexFormat, e_VertexFormat_Position));
  }
  if (m_vertexFormat & e_VertexFormat_Normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, VertexStructOffset(base, m_vertexFormat, e_VertexFormat_Normal));
  }
  if (m_vertexFormat & e_VertexFormat_Diffuse) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                   VertexStructOffset(base, m_vertexFormat, e_VertexFormat_Diffuse));
  }
  for (unsigned u = 0; u < 2; ++u)
    SetupTextureUnit(u, textures[u], frames[u], params.interpolation,
                     VertexStructOffset(base, m_vertexFormat, texFlags[u]));

  // The arrays start at the run's first vertex, so the indices begin at 0 wherever the run lies in
  // the store. A count of 8 draws 12 indices.
  const void* indices = BuildIndices();
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6),
                 m_vertexCount <= c_MaxShortIndexVertices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  // Unit 1 is released first so that unit 0 is the one left active.
  ReleaseTextureUnit(1, textures[1]);
  ReleaseTextureUnit(0, textures[0]);
}

} // namespace impl
} // namespace tsr
