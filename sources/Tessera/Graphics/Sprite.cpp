#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>

#include "SpriteDrawing.h"
#include "SpriteRendererCache.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tsr {

namespace {

struct QuadVertex {
  float x, y, z, s, t;
};

struct BlendVertex {
  float x, y, z;
  uint8_t color[4];
  float s0, t0, s1, t1;
};

} // namespace

e_ProgressBarDirection StringToProgressBarDirection(const std::wstring& word) {
  if (word == L"rightleft")
    return e_ProgressBarDirection_RightLeft;
  if (word == L"topbottom")
    return e_ProgressBarDirection_TopBottom;
  if (word == L"bottomtop")
    return e_ProgressBarDirection_BottomTop;
  return e_ProgressBarDirection_LeftRight;
}

Sprite::Sprite(Renderer& renderer, Texture& texture)
    : m_renderer(renderer), m_params(e_Interpolation_Linear) {
  m_params.texture0 = &texture;
  const RectT<int> user = texture.GetUserFrameRect(0);
  m_clip = RectT<int>(0, 0, user.GetWidth(), user.GetHeight());
  impl::SpriteRendererCache::GetRenderers(renderer, m_batcher, m_primitiveRenderer);
  UpdateGeometry();
}

Sprite::~Sprite() {
  impl::SpriteRendererCache::ReleaseRenderers(m_renderer);
}

RectT<float> Sprite::GetPlacementRect(bool censored) const {
  return Placement().GetRect(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), censored);
}

RectT<float> Sprite::GetScaledRect(bool censored) const {
  const PointT<float> s = GetScaling();
  return Placement().GetRect(static_cast<float>(std::fabs(static_cast<double>(s.x)) * GetWidth()),
                             static_cast<float>(std::fabs(static_cast<double>(s.y)) * GetHeight()), censored);
}

unsigned Sprite::GetFrameCount() const {
  return m_params.texture0->GetFrameCount();
}

void Sprite::SetFrame(float frame) {
  if (frame == m_frame || !std::isfinite(frame))
    return;
  const unsigned count = GetFrameCount();
  if (count == 0)
    return;
  const double n = count;
  float wrapped = static_cast<float>(frame - n * std::floor(frame / n));
  // A value a hair below n rounds to n as a float: it belongs to the last frame.
  if (!(wrapped < static_cast<float>(count)) || wrapped < 0)
    wrapped = std::nextafter(static_cast<float>(count), 0.0f);
  m_frame = wrapped;
  unsigned index = static_cast<unsigned>(wrapped);
  if (index >= count)
    index = count - 1;
  if (index != m_frameIndex) {
    m_frameIndex = index;
    m_params.frame0 = index;
    UpdateGeometry();
  }
}

void Sprite::SetTexture(Texture& texture, bool resetClip) {
  if (&texture == m_params.texture0.Get())
    return;
  m_params.texture0 = &texture;
  if (resetClip) {
    const RectT<int> user = texture.GetUserFrameRect(0);
    m_clip = RectT<int>(0, 0, user.GetWidth(), user.GetHeight());
  }
  UpdateGeometry();
}

void Sprite::SetClipRect(const RectT<int>& clip) {
  m_clip = clip;
  UpdateTextureRects();
}

Sprite::FrameGeometry Sprite::GeometryOf(const Texture& texture, unsigned frame) {
  return FrameGeometry{texture.GetUserFrameRect(frame), texture.GetFrameSize(frame),
                       texture.GetTextureInMemorySize(frame)};
}

void Sprite::CalcTextureRects(const FrameGeometry& frame, RectT<float>& vertexRect,
                              RectT<float>& textureRect) const {
  const RectT<int>& user = frame.user;
  const RectT<int> whole(-user.left, -user.top, frame.size.x - user.left, frame.size.y - user.top);
  RectT<int> area;
  whole.Intersects(m_clip, &area);
  vertexRect = RectT<float>(static_cast<float>(area.left), static_cast<float>(area.top),
                            static_cast<float>(area.right), static_cast<float>(area.bottom));
  // As Texture::ConvertCoordinates, without asking the texture again.
  const float w = static_cast<float>(frame.memory.x);
  const float h = static_cast<float>(frame.memory.y);
  textureRect = RectT<float>((area.left + user.left) / w, (area.top + user.top) / h,
                             (area.right + user.left) / w, (area.bottom + user.top) / h);
}

void Sprite::UpdateGeometry() {
  const Texture& texture = *m_params.texture0;
  const RectT<int> user0 = texture.GetUserFrameRect(0);
  m_width = user0.GetWidth();
  m_height = user0.GetHeight();
  m_geometry = GeometryOf(texture, m_frameIndex);
  UpdateTextureRects();
}

void Sprite::UpdateTextureRects() {
  CalcTextureRects(m_geometry, m_vertexRect, m_textureRect);
}

void Sprite::UpdateRenderColor() {
  m_params.color = impl::CombineColorAlpha(m_color, m_alpha);
}

void Sprite::SetColor(const Color& color, e_EnvColorMode mode) {
  m_color = color;
  m_params.colorMode = mode;
  UpdateRenderColor();
}

void Sprite::SetAlpha(float alpha) {
  m_alpha = impl::ClampAlpha(alpha);
  UpdateRenderColor();
}

void Sprite::SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) {
  impl::SetBlendMode(m_params, blending, source, destination);
}

bool Sprite::GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const {
  TextureMask* textureMask = m_params.texture0->GetTextureMask();
  if (!textureMask)
    return false;
  ImageMask* frameMask = textureMask->GetImageMask(m_frameIndex);
  if (!frameMask)
    return false;
  mask = frameMask;
  return true;
}

bool Sprite::IsInViewArea() const {
  if (GetRotationAngle() != 0)
    return true;
  RectT<float> world;
  if (!m_renderer.GetMapRects(&world, nullptr))
    world = RectT<float>();
  return impl::OverlapsWithArea(GetScaledRect(true), world);
}

RectT<float> Sprite::PrepareForDrawing(PointT<float>* topLeftOut) {
  const float width = static_cast<float>(GetWidth());
  const float height = static_cast<float>(GetHeight());
  const PointT<float> topLeft =
      impl::PlaceModelView(Placement(), width, height, m_rotationCenter, m_params.modelView);
  if (topLeftOut)
    *topLeftOut = topLeft;
  return RectT<float>(m_vertexRect.left + topLeft.x, m_vertexRect.top + topLeft.y,
                      m_vertexRect.right + topLeft.x, m_vertexRect.bottom + topLeft.y);
}

void Sprite::Render() {
  RectT<float> world;
  if (!m_renderer.GetMapRects(&world, nullptr))
    world = RectT<float>();
  RenderInWorld(world);
}

void Sprite::RenderInWorld(const RectT<float>& visibleWorld) {
  UpdateZPosition(m_renderer);
  const PointT<float> scale = GetScaling();
  if (GetRotationAngle() == 0 && std::fabs(scale.x) == 1 && std::fabs(scale.y) == 1) {
    // Unscaled, the scaled rectangle is the drawn one.
    PointT<float> topLeft;
    const RectT<float> q = PrepareForDrawing(&topLeft);
    if (!impl::OverlapsWithArea(RectT<float>(topLeft.x, topLeft.y, topLeft.x + m_width, topLeft.y + m_height),
                                visibleWorld))
      return;
    DrawQuad(q);
    return;
  }
  if (GetRotationAngle() == 0 && !impl::OverlapsWithArea(GetScaledRect(true), visibleWorld))
    return;
  DrawQuad(PrepareForDrawing());
}

void Sprite::DrawQuad(const RectT<float>& q) {
  const RectT<float>& t = m_textureRect;
  QuadVertex v[4] = {{q.left, q.bottom, 0, t.left, t.bottom},
                     {q.left, q.top, 0, t.left, t.top},
                     {q.right, q.top, 0, t.right, t.top},
                     {q.right, q.bottom, 0, t.right, t.bottom}};
  m_batcher->RenderPrimitives(e_Primitive_Quads, v, 0, 4, m_params);
}

void Sprite::RenderTwoSpritesBlend(Sprite& other, float factor) {
  UpdateZPosition(m_renderer);
  if (!IsInViewArea())
    return;
  const RectT<float> q = PrepareForDrawing();
  // The other frame under this sprite's clip rectangle.
  RectT<float> otherVertices, o;
  CalcTextureRects(other.m_geometry, otherVertices, o);
  const RectT<float>& t = m_textureRect;
  BlendVertex v[4] = {{q.left, q.bottom, 0, {255, 255, 255, 255}, t.left, t.bottom, o.left, o.bottom},
                      {q.left, q.top, 0, {255, 255, 255, 255}, t.left, t.top, o.left, o.top},
                      {q.right, q.top, 0, {255, 255, 255, 255}, t.right, t.top, o.right, o.top},
                      {q.right, q.bottom, 0, {255, 255, 255, 255}, t.right, t.bottom, o.right, o.bottom}};
  m_primitiveRenderer->PrepareVertices(v, 4, e_VertexColorFormat_RGBA);
  void* store = m_primitiveRenderer->LockVertexBuffer(0, 4, false);
  if (!store)
    return;
  std::memcpy(store, v, sizeof(v));
  m_primitiveRenderer->UnlockVertexBuffer();
  m_params.texture1 = other.m_params.texture0;
  m_params.frame1 = other.m_frameIndex;
  m_params.blendFactor = factor;
  m_primitiveRenderer->RenderPrimitives(e_Primitive_Quads, 0, 4, m_params);
  m_params.texture1 = nullptr;
}

void MakeProgressBarEx(e_ProgressBarDirection direction, int k, float fraction, Sprite& sprite) {
  const int width = sprite.GetWidth();
  const int height = sprite.GetHeight();
  const int w = static_cast<int>(width * fraction);
  const int h = static_cast<int>(height * fraction);
  RectT<int> clip(0, 0, width, height);
  switch (direction) {
  case e_ProgressBarDirection_LeftRight:
    clip = RectT<int>(0, 0, k * width + w, height);
    break;
  case e_ProgressBarDirection_RightLeft:
    clip = RectT<int>(width - k * width - w, 0, width, height);
    break;
  case e_ProgressBarDirection_TopBottom:
    clip = RectT<int>(0, 0, width, k * height + h);
    break;
  case e_ProgressBarDirection_BottomTop:
    clip = RectT<int>(0, height - k * height - h, width, height);
    break;
  }
  sprite.SetClipRect(clip);
}

void MakeProgressBar(e_ProgressBarDirection direction, float fraction, Sprite& sprite) {
  MakeProgressBarEx(direction, 0, fraction, sprite);
}

} // namespace tsr
