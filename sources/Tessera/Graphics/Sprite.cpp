#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureRenderTarget.h>

#include "SpriteDrawing.h"
#include "SpriteRendererCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsr {

namespace {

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

Sprite::Sprite(Renderer& renderer, Texture& texture) : m_renderer(renderer) {
  m_params.texture0 = &texture;
  const RectT<int> user = texture.GetUserFrameRect(0);
  m_clip = RectT<int>(0, 0, user.GetWidth(), user.GetHeight());
  impl::SpriteRendererCache::GetRenderers(renderer, m_batcher, m_primitiveRenderer);
  UpdateGeometry();
}

Sprite::~Sprite() {
  SpriteDrawLog::Forget(this);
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

namespace {

// 1 / size when that is exact (size a power of two), else 0.
float ExactInverse(int size) {
  return size > 0 && (size & (size - 1)) == 0 ? 1.0f / static_cast<float>(size) : 0.0f;
}

// value / size; a multiplication by an exact inverse gives the same result.
// Exact: the inverse is known to be exact.
template <bool Exact = false> inline float Divide(int value, int size, float inverse) {
  return Exact || inverse != 0 ? static_cast<float>(value) * inverse
                               : static_cast<float>(value) / static_cast<float>(size);
}

// The clip within the frame (user rectangle user, size size, in memory of the
// given size) as drawn and as texture coordinates.
template <bool Exact = false>
inline void ClipRects(const RectT<int>& user, const PointT<int>& size, const PointT<int>& memory,
                      const PointT<float>& inverse, const RectT<int>& clip, RectT<float>& vertexRect,
                      RectT<float>& textureRect) {
  const RectT<int> whole(-user.left, -user.top, size.x - user.left, size.y - user.top);
  RectT<int> area;
  whole.Intersects(clip, &area);
  vertexRect = RectT<float>(static_cast<float>(area.left), static_cast<float>(area.top),
                            static_cast<float>(area.right), static_cast<float>(area.bottom));
  // As Texture::ConvertCoordinates, without asking the texture again.
  textureRect = RectT<float>(Divide<Exact>(area.left + user.left, memory.x, inverse.x),
                             Divide<Exact>(area.top + user.top, memory.y, inverse.y),
                             Divide<Exact>(area.right + user.left, memory.x, inverse.x),
                             Divide<Exact>(area.bottom + user.top, memory.y, inverse.y));
}

// floor(v + 0.5) for both coordinates, as RectPlacement::MaintainPos rounds,
// without the trip through double where they fit an int: a value less its
// truncation is then exact, and so is adding one to a whole number below 2^24.
inline PointT<float> RoundHalfUp(const PointT<float>& p, const RectPlacement& rounding) {
  if (!(std::fabs(p.x) < 2147483648.0f && std::fabs(p.y) < 2147483648.0f))
    return rounding.MaintainPos(p);
#if defined(__SSE2__)
  const __m128 v = _mm_setr_ps(p.x, p.y, 0, 0);
  const __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
  const __m128 fraction = _mm_sub_ps(v, whole);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 up = _mm_and_ps(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)), one);
  const __m128 down = _mm_and_ps(_mm_cmplt_ps(fraction, _mm_set1_ps(-0.5f)), one);
  const __m128 rounded = _mm_sub_ps(_mm_add_ps(whole, up), down);
  return PointT<float>(_mm_cvtss_f32(rounded), _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1)));
#else
  const auto round = [](float v) {
    const float whole = static_cast<float>(static_cast<int32_t>(v));
    const float fraction = v - whole;
    return whole + (fraction >= 0.5f ? 1.0f : 0.0f) - (fraction < -0.5f ? 1.0f : 0.0f);
  };
  return PointT<float>(round(p.x), round(p.y));
#endif
}

inline RectT<float> MoveRect(const RectT<float>& r, const PointT<float>& by) {
  return RectT<float>(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

} // namespace

Sprite::FrameGeometry Sprite::GeometryOf(const Texture& texture, unsigned frame) {
  const PointT<int> memory = texture.GetTextureInMemorySize(frame);
  return FrameGeometry{texture.GetUserFrameRect(frame), texture.GetFrameSize(frame), memory,
                       PointT<float>(ExactInverse(memory.x), ExactInverse(memory.y))};
}

inline void Sprite::CalcTextureRects(const FrameGeometry& frame, const RectT<int>& clip,
                                     RectT<float>& vertexRect, RectT<float>& textureRect) {
  ClipRects(frame.user, frame.size, frame.memory, frame.inverseMemory, clip, vertexRect, textureRect);
}

void Sprite::UpdateGeometry() {
  const Texture& texture = *m_params.texture0;
  const RectT<int> user0 = texture.GetUserFrameRect(0);
  m_width = user0.GetWidth();
  m_height = user0.GetHeight();
  m_geometry = GeometryOf(texture, m_frameIndex);
  UpdateTextureRects();
}

inline void Sprite::UpdateTextureRects() {
  CalcTextureRects(m_geometry, m_clip, m_vertexRect, m_textureRect);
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

inline RectT<float> Sprite::PrepareForDrawing(PointT<float>* topLeftOut) {
  const float width = static_cast<float>(GetWidth());
  const float height = static_cast<float>(GetHeight());
  const PointT<float> topLeft =
      impl::PlaceModelView(Placement(), width, height, m_rotationCenter, m_params.modelView);
  if (topLeftOut)
    *topLeftOut = topLeft;
  return MoveRect(m_vertexRect, topLeft);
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
  RectT<float> q;
  if (GetRotationAngle() == 0 && std::fabs(scale.x) == 1 && std::fabs(scale.y) == 1) {
    if (!PrepareUnscaled(visibleWorld, q))
      return;
  } else {
    if (GetRotationAngle() == 0 && !impl::OverlapsWithArea(GetScaledRect(true), visibleWorld))
      return;
    q = PrepareForDrawing();
  }
  if (SpriteDrawLog::IsEnabled())
    SpriteDrawLog::Record(dynamic_cast<const void*>(this), m_renderer, q, m_params.modelView);
  DrawQuad(q);
}

inline bool Sprite::PrepareUnscaled(const RectT<float>& visibleWorld, RectT<float>& q) {
  // Unscaled, the scaled rectangle is the drawn one.
  PointT<float> topLeft;
  q = PrepareForDrawing(&topLeft);
  return impl::OverlapsWithArea(RectT<float>(topLeft.x, topLeft.y, topLeft.x + m_width, topLeft.y + m_height),
                                visibleWorld);
}

#if defined(__SSE2__)
namespace {

// The frame's rectangle relative to its top-left and what turns a clip
// into texture coordinates, in vector form.
struct InsideFrame {
  InsideFrame(const RectT<int>& user, const PointT<int>& size, const PointT<float>& inverse)
      : whole(_mm_setr_epi32(-user.left, -user.top, size.x - user.left, size.y - user.top)),
        user(_mm_setr_epi32(user.left, user.top, user.left, user.top)),
        inverse(_mm_setr_ps(inverse.x, inverse.y, inverse.x, inverse.y)) {}
  __m128i whole;
  __m128i user;
  __m128 inverse;
};

// For a clip that is not empty and lies within the frame, so that it is its
// own clipped area: the quad ClipRects, MoveRect and WriteQuad give (with
// exact inverses), the same operations lane by lane; false for any other clip.
inline bool WriteInsideQuad(const RectT<int>& clip, __m128 corner, const InsideFrame& frame, void* target) {
  static_assert(sizeof(RectT<int>) == 4 * sizeof(int32_t), "a rectangle is four ints");
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&clip));
  // Left and top not before the frame's, right and bottom not past them, right and bottom past left and top.
  const int before = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(frame.whole, c))) & 3;
  const int past = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(c, frame.whole))) & 12;
  const int wide =
      _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_shuffle_epi32(c, _MM_SHUFFLE(3, 2, 3, 2)), c))) &
      3;
  if (before != 0 || past != 0 || wide != 3)
    return false;
  // left, top, right, bottom on screen and in the texture.
  const __m128 q = _mm_add_ps(_mm_cvtepi32_ps(c), corner);
  const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_add_epi32(c, frame.user)), frame.inverse);
  // Corners 0 and 2 take left-bottom and right-top, 1 and 3 left-top and right-bottom.
  const __m128 qCross = _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 2, 3, 0));
  const __m128 tCross = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 2, 3, 0));
  uint8_t* out = static_cast<uint8_t*>(target);
  const float z = 0;
  const auto put = [&out, z](const __m128& position, const __m128& texture, bool high) {
    if (high) {
      _mm_storeh_pi(reinterpret_cast<__m64*>(out), position);
      _mm_storeh_pi(reinterpret_cast<__m64*>(out + 12), texture);
    } else {
      _mm_storel_pi(reinterpret_cast<__m64*>(out), position);
      _mm_storel_pi(reinterpret_cast<__m64*>(out + 12), texture);
    }
    std::memcpy(out + 8, &z, sizeof(float));
    out += 5 * sizeof(float);
  };
  put(qCross, tCross, false);
  put(q, t, false);
  put(qCross, tCross, true);
  put(q, t, true);
  return true;
}

} // namespace
#endif

void Sprite::RenderPieces(const Piece* pieces, std::size_t count, const RectT<float>& visibleWorld,
                          bool wholePositions) {
  const PointT<float> scale = GetScaling();
  if (count == 0 || GetRotationAngle() != 0 || scale.x != 1 || scale.y != 1 ||
      Placement().GetPositionCensor()) {
    for (std::size_t i = 0; i < count; ++i) {
      SetClipRect(pieces[i].clip);
      Placement().SetPosition(pieces[i].position);
      RenderInWorld(visibleWorld);
    }
    return;
  }
  // RenderInWorld for an untransformed sprite, worked on copies of the state
  // that is written back at the end (or before a quad goes the ordinary way).
  // Quads join the open batch by writing straight into it while it has room.
  const FrameGeometry geometry = m_geometry;
  const int width = GetWidth();
  const int height = GetHeight();
  const PointT<float> rotationCenter = m_rotationCenter;
  // The corner is the placement's top-left without a censor: the position
  // moved by the translation, less the centre's share of the size, rounded
  // in single precision where the placement keeps whole positions
  // (rounding, which keeps them, for values beyond an int).
  const RectPlacement& placement = Placement();
  const PointT<float> translation = placement.GetTranslation();
  const PointT<float> shift(placement.GetCenter().x * static_cast<float>(width),
                            placement.GetCenter().y * static_cast<float>(height));
  // Whole positions moved by a whole translation and shift are whole already.
  const bool maintain =
      placement.GetMaintainIntegerPosition() && !(wholePositions && IsWhole(translation) && IsWhole(shift));
  const RectPlacement rounding;
  unsigned long room = m_batcher->GetAppendRoom(e_Primitive_Quads, m_params);
  uint8_t* target = room != 0 ? m_batcher->GetAppendTarget() : nullptr;
  unsigned long written = 0;
  // The sprite's own rectangles are worked out again when kept, so that the
  // loop's stay in registers.
  const auto keep = [&](const Piece& piece) {
    m_clip = piece.clip;
    UpdateTextureRects();
    Placement().SetPosition(piece.position);
    impl::PlaceModelView(Placement(), static_cast<float>(width), static_cast<float>(height), rotationCenter,
                         m_params.modelView);
  };
  // The world as a local: the quads written through a byte pointer would
  // otherwise make every read of it a load.
  const RectT<float> world = visibleWorld;
#if defined(__SSE2__)
  const InsideFrame inside(geometry.user, geometry.size, geometry.inverseMemory);
  const __m128 translationLanes = _mm_setr_ps(translation.x, translation.y, 0, 0);
  const __m128 shiftLanes = _mm_setr_ps(shift.x, shift.y, 0, 0);
  const __m128 sizeLanes = _mm_setr_ps(static_cast<float>(width), static_cast<float>(height), 0, 0);
  const __m128 worldLanes = _mm_setr_ps(world.left, world.top, world.right, world.bottom);
#endif
  // Twice over, so that with exact inverses (the usual power-of-two pages)
  // no division is tested for.
  const auto draw = [&](auto exact) {
    for (std::size_t i = 0; i < count; ++i) {
      const Piece& piece = pieces[i];
      PointT<float> topLeft;
#if defined(__SSE2__)
      if (decltype(exact)::value && !maintain) {
        // What follows, lane by lane; std::min and std::max keep the same
        // operand on a NaN as these do with the world first.
        const __m128 corner = _mm_sub_ps(
            _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&piece.position)),
                       translationLanes),
            shiftLanes);
        const __m128 frame = _mm_movelh_ps(corner, _mm_add_ps(corner, sizeLanes));
        const __m128 low = _mm_max_ps(worldLanes, frame);
        const __m128 high = _mm_min_ps(worldLanes, frame);
        if ((_mm_movemask_ps(_mm_cmpgt_ps(high, _mm_movelh_ps(low, low))) & 12) != 12)
          continue;
        if (room >= 4 && WriteInsideQuad(piece.clip, _mm_movelh_ps(corner, corner), inside, target)) {
          target += 4 * sizeof(QuadVertex);
          room -= 4;
          written += 4;
          continue;
        }
        topLeft = PointT<float>(_mm_cvtss_f32(corner), _mm_cvtss_f32(_mm_shuffle_ps(corner, corner, 1)));
      } else
#endif
      {
        // The corner PlaceModelView gives; the transform origins are only kept.
        const PointT<float> position = piece.position + translation;
        topLeft = PointT<float>(position.x - shift.x, position.y - shift.y);
        if (maintain)
          topLeft = RoundHalfUp(topLeft, rounding);
        // The whole frame is culled, as RenderInWorld does, before its clip is worked out.
        if (!impl::OverlapsWithArea(RectT<float>(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height),
                                    world))
          continue;
      }
      RectT<float> vertexRect, textureRect;
      ClipRects<decltype(exact)::value>(geometry.user, geometry.size, geometry.memory, geometry.inverseMemory,
                                        piece.clip, vertexRect, textureRect);
      if (room >= 4) {
        WriteQuad(MoveRect(vertexRect, topLeft), textureRect, target);
        target += 4 * sizeof(QuadVertex);
        room -= 4;
        written += 4;
        continue;
      }
      m_batcher->AppendWritten(written);
      written = 0;
      keep(piece);
      DrawQuad(MoveRect(vertexRect, topLeft));
      room = m_batcher->GetAppendRoom(e_Primitive_Quads, m_params);
      target = room != 0 ? m_batcher->GetAppendTarget() : nullptr;
    }
  };
  if (geometry.inverseMemory.x != 0 && geometry.inverseMemory.y != 0)
    draw(std::true_type());
  else
    draw(std::false_type());
  m_batcher->AppendWritten(written);
  // One depth per piece, as each RenderInWorld takes; only the last is kept.
  for (std::size_t i = 1; i < count; ++i)
    m_renderer.NextObjectZPosition();
  UpdateZPosition(m_renderer);
  keep(pieces[count - 1]);
}

inline void Sprite::WriteQuad(const RectT<float>& q, const RectT<float>& t, void* target) {
  // Field by field, straight into the target: staging the quad in a local
  // array first made the compiler copy it through the stack with loads that
  // wait for the smaller stores before them.
  static_assert(sizeof(QuadVertex) == 5 * sizeof(float), "a vertex is five floats");
  uint8_t* out = static_cast<uint8_t*>(target);
  const auto put = [&out](float x, float y, float s, float u) {
    const float z = 0;
    std::memcpy(out, &x, sizeof(float));
    std::memcpy(out + 4, &y, sizeof(float));
    std::memcpy(out + 8, &z, sizeof(float));
    std::memcpy(out + 12, &s, sizeof(float));
    std::memcpy(out + 16, &u, sizeof(float));
    out += sizeof(QuadVertex);
  };
  put(q.left, q.bottom, t.left, t.bottom);
  put(q.left, q.top, t.left, t.top);
  put(q.right, q.top, t.right, t.top);
  put(q.right, q.bottom, t.right, t.bottom);
}

inline void Sprite::DrawQuad(const RectT<float>& q) {
  // Straight into the open batch when the quad joins it, else through a copy.
  if (void* place = m_batcher->ReserveVertices(e_Primitive_Quads, 4, m_params)) {
    WriteQuad(q, m_textureRect, place);
    return;
  }
  QuadVertex v[4];
  WriteQuad(q, m_textureRect, v);
  m_batcher->RenderPrimitives(e_Primitive_Quads, v, 0, 4, m_params);
}

void Sprite::RenderTwoSpritesBlend(Sprite& other, float factor) {
  UpdateZPosition(m_renderer);
  if (!IsInViewArea())
    return;
  const RectT<float> q = PrepareForDrawing();
  // The other frame under this sprite's clip rectangle.
  RectT<float> otherVertices, o;
  CalcTextureRects(other.m_geometry, m_clip, otherVertices, o);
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
