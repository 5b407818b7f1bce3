/*
 * Builds sprites for a layer and its descendants, gives them one common look and draws them when
 * the layer asks. InitializeRendering must supply the screen and pivot first; Load then walks the
 * layer tree, either at once or when a delayed image is shown. Most setters only store a value and
 * mark a change, which CalcScene later copies to the sprites. What the image wants from its layer
 * depends on visibility, render pass and sprites, so changes to these are reported through
 * OnSinkSignalsChanged.
 */
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocResourceName.h>

#include <Tessera/Game/AtlasLoaderFromCache.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ImageTilesLoaderFromCache.h>
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Graphics/PackedSprite.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TiledSprite.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

namespace {

const int c_SmallestTileSize = 256;
const int c_LargestTileSize = 1024;

// The pivot as a fraction of the rectangle; 0 for an empty extent.
float Fraction(float pivot, float from, float to) {
  // With a pivot of 150 in an extent from 100 to 300 the result is 50 / 200 = 0.25; a pivot
  // outside the extent gives a value below 0 or above 1.
  return to != from ? (pivot - from) / (to - from) : 0.0f;
}

} // namespace

// The address of the image's own placement is kept so that CalcScene can tell when an external one
// is in use.
LocImage::LocImage(LocLayer& layer, int style, LocLayerFilter* filter, LocWarningList* /*warnings*/)
    : m_layer(&layer), m_filter(filter), m_style(style), m_ownPlacement(&Graphic::Placement()) {
  layer.GetEvents().AddSink(*this);
}

LocImage::~LocImage() {
  m_layer->GetEvents().RemoveSink(*this);
  LeaveLocale();
}

// The flag mirrors the registration with the locale, so a repeated call does nothing and Load can
// register anew without doubling it.
void LocImage::LeaveLocale() {
  if (m_localized)
    tsr::Locale::Instance().GetEventSource(false).RemoveSink(*this);
  m_localized = false;
}

void LocImage::InitializeRendering(tsr::Screen& screen, const tsr::PointT<float>& pivot) {
  m_screen = &screen;
  ClearSprites();
  m_mask = nullptr;
  m_pivot = pivot;
  // A hidden image can wait for SetVisible, unless it has a hit mask: the mask is built by Load,
  // and HitTest fails without it.
  if (!m_visible && (m_style & LocImageStyleDelayedLoading) && !(m_style & LocImageStyleHitMask)) {
    m_layer->SetLoadingDelayed();
    return;
  }
  Load();
}

void LocImage::ResetRendering() {
  m_screen = nullptr;
  ClearSprites();
  m_mask = nullptr;
  LeaveLocale();
}

void LocImage::Load() {
  ClearSprites();
  m_mask = nullptr;
  LeaveLocale();
  tsr::Screen* screen = m_screen.Get();
  if (!screen)
    tsr::Exception::ThrowInvalidCallException(L"LocImage::Load");
  // Has to exist before LoadImages, which chooses the texture trait by it and adds each sprite's
  // opaque pixels to it.
  if (m_style & LocImageStyleHitMask)
    m_mask = new LocImageMask(*m_layer, m_extraMask.Get());
  bool localized = false;
  LoadImages(*screen, *m_layer, localized);
  m_layer->OnSinkSignalsChanged();
  // Only an image with at least one localized source needs to hear of language changes.
  if (localized) {
    tsr::Locale::Instance().GetEventSource(false).AddSink(*this);
    m_localized = true;
  }
}

void LocImage::ClearSprites() {
  m_sprites.clear();
  // New sprites have not received the look yet; without this CalcScene would find it unchanged and
  // leave them at their defaults.
  m_looked = false;
  SetCalcDue(true);
  m_layer->OnSinkSignalsChanged();
}

// An empty sprite list stands for a load still to be done; without a screen nothing happens, as
// Load would throw.
void LocImage::LoadIfDelayed() {
  if (m_sprites.empty() && m_screen && (m_style & LocImageStyleDelayedLoading))
    Load();
}

void LocImage::LoadImages(tsr::Screen& screen, LocLayer& layer, bool& localized) {
  if (layer.GetType() == e_LocLayerType_Mask)
    return;
  // A rejected layer takes its whole subtree with it, as the return also skips the children.
  if (m_filter && !m_filter->IsLayerProcessed(layer))
    return;
  tsr::RefCounterPtr<tsr::SpriteBase> sprite;
  // The packed source has priority when a layer names both kinds; a layer with neither adds no
  // sprite, but its children are still visited.
  if (!layer.GetPackedImageSource().empty()) {
    const tsr::AtlasLoaderFromCache atlases(screen.GetGraphicFactory(), layer.GetPackedImageSource());
    sprite = new tsr::PackedSprite(screen.GetRenderer(), tsr::PackedImageRects(layer.GetPackedRects()),
                                   atlases, 0);
  } else if (!layer.GetImageSource().empty()) {
    const tsr::ResourceLocator locator = LayerResource(layer, layer.GetImageSource());
    localized = localized || locator.IsLocalized();
    if (!locator.IsLocalized())
      WarnIfMissing(layer, locator);
    const tsr::ImageTilesLoaderFromCache tiles(screen.GetGraphicFactory(), locator, nullptr);
    sprite = new tsr::TiledSprite(screen.GetRenderer(), tiles, m_mask ? tsr::e_TextureTrait_Mask : 0,
                                  c_SmallestTileSize, c_LargestTileSize);
  }
  if (sprite) {
    const tsr::RectT<float>& r = layer.GetPosition();
    // Each sprite is centred on the shared pivot, expressed as a fraction of its own rectangle, so
    // all pictures scale and turn about one point and keep their arrangement.
    const float cx = Fraction(m_pivot.x, r.left, r.right);
    const float cy = Fraction(m_pivot.y, r.top, r.bottom);
    sprite->Placement()
        .SetPositionOrigin(tsr::RelPosOrigin())
        .SetMaintainIntegerPosition(false)
        .SetCenter(cx, cy)
        .SetPosition(m_pivot);
    sprite->SetRotationCenter(cx, cy);
    m_sprites.push_back(sprite.Get());
    // A mask loaded from an image is already complete. Otherwise every sprite must supply its
    // opaque pixels, and a failure throws instead of leaving a gap in the hit area.
    if (m_mask && !m_mask->IsLoadedFromImage()) {
      tsr::RefCounterPtr<tsr::ImageMask> opaque;
      if (!sprite->GetOpaqueMask(opaque) || !opaque)
        tsr::ExceptionStream() << L"Object needs a mask but it does not exist and cannot be created. "
                               << L"Location needs repacking? Layer: '" << layer.GetName(true) << L"'."
                               << tsr::ExceptionEnd;
      m_mask->AddImage(layer, *opaque);
    }
  }
  // Children follow their parent in the sprite list, and Render goes through it in order, so they
  // are drawn after it.
  const LocLayer::Children children = layer.GetChildren();
  for (const tsr::RefCounterPtr<LocLayer>& child : children)
    LoadImages(screen, *child, localized);
}

tsr::ObjectZPosition LocImage::GetZPosition() const {
  return m_sprites.empty() ? LocGraphic::GetZPosition() : m_sprites.back()->GetZPosition();
}

tsr::RectT<float> LocImage::GetPosition() const {
  return m_layer->GetRecursivePosition();
}

tsr::RectT<float> LocImage::GetPlacementRect(bool censored) const {
  const tsr::RectT<float> r = GetPosition();
  return Placement().GetRect(r.right - r.left, r.bottom - r.top, censored);
}

void LocImage::SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) {
  m_color = color;
  m_colorMode = mode;
  LookChanged();
}

void LocImage::Render() {
  for (const tsr::RefCounterPtr<tsr::CapableGraphic>& sprite : m_sprites)
    sprite->Render();
}

void LocImage::SetVisible(bool visible) {
  // GetSignals depends on the visibility, so the layer is told only when that really changes.
  if (visible != m_visible) {
    m_visible = visible;
    m_layer->OnSinkSignalsChanged();
  }
  // Loading comes first so that the CalcScene below also reaches the sprites just created.
  if (visible)
    LoadIfDelayed();
  CalcScene();
}

void LocImage::SetVisibilityCheck(LocImageVisibilityCheck* check) {
  if (check == m_visibilityCheck)
    return;
  m_visibilityCheck = check;
  m_layer->OnSinkSignalsChanged();
}

void LocImage::SetRenderZOrder(e_RenderZOrder order) {
  if (order == m_order)
    return;
  m_order = order;
  m_layer->OnSinkSignalsChanged();
}

void LocImage::SetImageStyle(int bits, bool on) {
  // Only the flags change here: a hit mask switched on now is built by the next Load.
  m_style = on ? (m_style | bits) : (m_style & ~bits);
}

bool LocImage::HitTest(const tsr::PointT<float>& p) const {
  if (!m_mask)
    return false;
  const tsr::PointT<float> shift = Placement().GetTranslation();
  // The mask stays at the layer's place, so the point is moved back instead: with a translation of
  // 10, a point at x 110 is tested at 100.
  return m_mask->HitTest(tsr::PointT<float>(p.x - shift.x, p.y - shift.y));
}

void LocImage::CalcScene() {
  const tsr::RectPlacement& own = Graphic::Placement();
  // Stays due while an external placement is in use, since that one can move without any setter
  // being called.
  SetCalcDue(&own != m_ownPlacement);
  if (m_looked && !m_lookChanged && &own == m_ownPlacement)
    return;
  m_lookChanged = false;
  const tsr::PointT<float> position = own.GetPosition(false);
  const tsr::PointT<float> shift = own.GetTranslation();
  // Position and translation are added into one shift, because the sprites' own position is
  // already taken by the pivot.
  const Look look{tsr::PointT<float>(position.x + shift.x, position.y + shift.y),
                  m_interpolation,
                  m_scaling,
                  m_angle,
                  m_alpha,
                  m_color,
                  m_colorMode};
  // Only this image sets its sprites: they keep the look until it changes.
  if (m_looked && look == m_look)
    return;
  for (const tsr::RefCounterPtr<tsr::CapableGraphic>& sprite : m_sprites) {
    sprite->Placement().SetTranslation(look.translation.x, look.translation.y);
    sprite->SetInterpolation(look.interpolation);
    sprite->SetScaling(look.scaling.x, look.scaling.y);
    sprite->SetRotationAngle(look.angle);
    sprite->SetAlpha(look.alpha);
    sprite->SetColor(look.color, look.colorMode);
  }
  m_look = look;
  m_looked = true;
}

void LocImage::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  // A hidden image needs no update per frame, as SetVisible calculates the look itself.
  if (m_visible)
    CalcScene();
}

void LocImage::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  if (m_visible && m_order == order && (!m_visibilityCheck || m_visibilityCheck->IsLocImageVisible(*this)))
    Render();
}

void LocImage::OnLanguageChange(tsr::Locale& /*locale*/, bool temporary) {
  // A temporary switch keeps the current pictures, and so does an image without localized sources.
  if (temporary || !m_localized)
    return;
  try {
    Load();
  } catch (const tsr::Exception&) {
    // The pictures loaded so far stay; the next load registers again.
  }
}

} // namespace DelveCore
