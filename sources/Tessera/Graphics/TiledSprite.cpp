/*
 * Shows a picture of any size as a grid of sprites that behaves like one graphic. SetImage cuts
 * the picture into tiles, each positioned at its pixel offset in it. Render copies colour, alpha,
 * angle and scaling to every tile and draws it through RenderTile or, once a scroll offset exists,
 * RenderTileScrolled. Both change the tile's position for drawing and must put it back, since the
 * next Render reads it as the offset. Blend mode and interpolation live only in the tiles, so
 * SetImage does not carry them over.
 */
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/TiledSprite.h>
#include <Tessera/Graphics/TiledSpriteOpaqueMask.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cmath>

namespace tsr {

namespace {

bool IsPowerOfTwo(int v) {
  return v > 0 && (v & (v - 1)) == 0;
}

// The size of the next piece when rest pixels remain: halved until it fits,
// doubled once when that left it below the smallest size.
int FitPiece(int size, int rest, int smallest) {
  // With smallest 64 and size 256, a rest of 100 gives 64. The rest of 36 halves that to 32, which
  // is too short and below 64, so it doubles back to 64. A rest of exactly 32 stays at 32.
  while (size > rest && size > 1)
    size /= 2;
  if (size < rest && size < smallest)
    size *= 2;
  return size;
}

} // namespace

// Rounds the texture limit down and the request up to a power of two, then takes the lesser. With
// a limit of 4000, a request of 100 gives 128, 5000 gives 2048, and zero or less means the
// largest, 2048.
int TiledSprite::CheckTileSize(int requested, int maxTextureSize) {
  int m = std::max(maxTextureSize, 1);
  if (!IsPowerOfTwo(m)) {
    int p = 1;
    while (p <= m / 2)
      p *= 2;
    m = p;
  }
  int s = requested;
  if (s <= 0)
    s = m;
  else if (!IsPowerOfTwo(s)) {
    int p = 1;
    while (p < s && p < (1 << 30))
      p *= 2;
    s = p;
  }
  return std::min(s, m);
}

TiledSprite::TiledSprite(Renderer& renderer, const ImageTilesLoader& loader, int traits, int smallestTileSize,
                         int tileSize)
    : m_renderer(&renderer), m_traits(traits) {
  const int maxSize = renderer.GetGraphicFactory().GetMaxTextureSize();
  m_smallestTileSize = CheckTileSize(smallestTileSize, maxSize);
  m_tileSize = CheckTileSize(tileSize, maxSize);
  // Must come after both tile sizes are set, because CreateTiles steps by them.
  SetImage(loader);
}

// The loader is a temporary that lives until the delegated constructor returns; the sprite keeps
// no reference to it.
TiledSprite::TiledSprite(Renderer& renderer, Image& image, int traits, int smallestTileSize, int tileSize)
    : TiledSprite(renderer, impl::ImageTilesLoaderFromImage(renderer, image), traits, smallestTileSize,
                  tileSize) {}

TiledSprite::~TiledSprite() {
  SpriteDrawLog::Forget(this);
}

void TiledSprite::CreateTiles(const ImageTilesLoader& loader,
                              std::vector<RefCounterPtr<Sprite>>& tiles) const {
  const int width = loader.GetImageWidth();
  const int height = loader.GetImageHeight();
  // The height carries over from row to row and only matters again at the bottom edge, whereas the
  // width starts afresh in each row, so all rows have the same columns.
  int h = m_tileSize;
  for (int y = 0; y < height;) {
    if (y + h > height)
      h = FitPiece(h, height - y, m_smallestTileSize);
    const int bottom = std::min(y + h, height);
    int w = m_tileSize;
    for (int x = 0; x < width;) {
      if (x + w > width)
        w = FitPiece(w, width - x, m_smallestTileSize);
      RefCounterPtr<Sprite> tile;
      // The rectangle is clipped to the picture while x moves on by the full w. A width of 300
      // with tiles of 256 and smallest 64 gives 0 to 256 and 256 to 300, and x ends at 320.
      loader.CreateTileSprite(RectT<int>(x, y, std::min(x + w, width), bottom), m_traits, tile);
      // A tile without a texture (a picture that cannot be loaded) fails the
      // whole picture; the tiles shown so far stay.
      if (!tile)
        ExceptionStream() << L"The tile at " << x << L", " << y << L" of a tiled picture could not be made."
                          << ExceptionEnd;
      tile->Placement().SetPosition(PointT<float>(static_cast<float>(x), static_cast<float>(y)));
      tiles.push_back(tile);
      x += w;
    }
    y += h;
  }
}

void TiledSprite::SetImage(const ImageTilesLoader& loader) {
  // Built aside and swapped in last, so a failing loader leaves the old tiles and size in place.
  std::vector<RefCounterPtr<Sprite>> tiles;
  CreateTiles(loader, tiles);
  m_width = loader.GetImageWidth();
  m_height = loader.GetImageHeight();
  m_tiles.swap(tiles);
}

// Changes only the size used for placement, centres and the scroll period; the tiles are neither
// cut again nor moved.
void TiledSprite::SetSpriteSize(const PointT<int>& size) {
  m_width = size.x;
  m_height = size.y;
}

RectT<float> TiledSprite::GetPlacementRect(bool censored) const {
  return Placement().GetRect(static_cast<float>(m_width), static_cast<float>(m_height), censored);
}

void TiledSprite::SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) {
  for (RefCounterPtr<Sprite>& tile : m_tiles)
    tile->SetDrawBlendMode(blending, source, destination);
}

void TiledSprite::SetInterpolation(e_Interpolation interpolation) {
  for (RefCounterPtr<Sprite>& tile : m_tiles)
    tile->SetInterpolation(interpolation);
}

e_Interpolation TiledSprite::GetInterpolation() const {
  // The first tile speaks for all, as the setter gives them the same value.
  return m_tiles.empty() ? e_Interpolation_Linear : m_tiles.front()->GetInterpolation();
}

void TiledSprite::SetTexturePriority(int priority, bool onlyRaise) {
  for (RefCounterPtr<Sprite>& tile : m_tiles)
    tile->GetTexture().SetTexturePriority(priority, onlyRaise);
}

int TiledSprite::GetTexturePriority() const {
  return m_tiles.empty() ? 0 : m_tiles.front()->GetTexture().GetTexturePriority();
}

// Adds up in double because the offset is never wrapped, and small steps would get lost in a large
// float.
void TiledSprite::AnimateScroll(float speedX, float speedY, float seconds) {
  m_scrollX += static_cast<double>(speedX) * seconds;
  m_scrollY += static_cast<double>(speedY) * seconds;
}

bool TiledSprite::GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const {
  // The mask is handed out even if it is incomplete; the return value tells which.
  RefCounterPtr<TiledSpriteOpaqueMask> tiled = new TiledSpriteOpaqueMask(m_tiles);
  mask = tiled.Get();
  return tiled->IsComplete();
}

void TiledSprite::Render() {
  // While the log is on, the tiles' drawings are filed under this graphic until the function
  // returns. The cast gives the address of the most derived object, so lookups must use that one.
  const SpriteDrawLog::Owner owner(SpriteDrawLog::IsEnabled() ? dynamic_cast<const void*>(this) : nullptr);
  const PointT<float> topLeft =
      Placement().GetTopLeft(static_cast<float>(m_width), static_cast<float>(m_height), true);
  const bool scrolled = m_scrollX != 0 || m_scrollY != 0;
  for (RefCounterPtr<Sprite>& tile : m_tiles) {
    tile->Placement().SetMaintainIntegerPosition(Placement().GetMaintainIntegerPosition());
    tile->SetAlpha(m_alpha);
    tile->SetColor(m_color, m_colorMode);
    tile->SetRotationAngle(m_angle);
    tile->SetScaling(m_scaling.x, m_scaling.y);
    if (scrolled)
      RenderTileScrolled(*tile, topLeft);
    else
      RenderTile(*tile, topLeft);
  }
  UpdateZPosition(*m_renderer);
}

void TiledSprite::RenderTile(Sprite& tile, const PointT<float>& topLeft) {
  RectPlacement& placement = tile.Placement();
  const PointT<float> p = placement.GetPosition(false);
  const float tw = static_cast<float>(tile.GetWidth());
  const float th = static_cast<float>(tile.GetHeight());
  const float w = static_cast<float>(m_width);
  const float h = static_cast<float>(m_height);
  placement.SetTranslation(topLeft);
  if (m_scaling.x != 1 || m_scaling.y != 1) {
    const PointT<float> c = Placement().GetCenter();
    // Expresses the picture's centre as a fraction of this tile, so that all tiles scale about one
    // point and stay joined. For a picture 256 wide with centre 0.5, the tile at 0 of width 128
    // gets 1 and the one at 128 gets 0.
    placement.SetCenter((c.x * w - p.x) / tw, (c.y * h - p.y) / th);
    placement.SetPosition(PointT<float>(c.x * w, c.y * h));
  }
  // The same conversion for turning: each tile needs the picture's rotation centre in its own
  // fractions, or it would spin in place.
  if (m_angle != 0)
    tile.SetRotationCenter((w * m_rotationCenter.x - p.x) / tw, (h * m_rotationCenter.y - p.y) / th);
  tile.Render();
  placement.SetCenter(0, 0);
  placement.SetPosition(p);
}

void TiledSprite::RenderTileScrolled(Sprite& tile, const PointT<float>& topLeft) {
  // An empty picture has no period to repeat in.
  if (m_width <= 0 || m_height <= 0 || !std::isfinite(m_scrollX) || !std::isfinite(m_scrollY))
    return;
  RectPlacement& placement = tile.Placement();
  const PointT<float> p = placement.GetPosition(false);
  const double w = m_width;
  const double h = m_height;
  const double rw = std::fabs(static_cast<double>(m_scaling.x)) * tile.GetWidth();
  const double rh = std::fabs(static_cast<double>(m_scaling.y)) * tile.GetHeight();
  // Where copy 0 of the tile lands; a positive scroll moves it left or up. Worked out in double,
  // since the offset can grow large.
  const double baseX = static_cast<double>(p.x) + topLeft.x - m_scrollX;
  const double baseY = static_cast<double>(p.y) + topLeft.y - m_scrollY;
  // An axis without scrolling keeps this range and draws the single copy 0.
  long i0 = 0, i1 = 1, j0 = 0, j1 = 1;
  if (m_scrollX != 0) {
    // The first copy whose right edge passes the picture's left edge, up to but not including the
    // first that starts at its right edge. With w 100, a tile 50 wide at 0 and a scroll of 30,
    // baseX is -30 and the range 0 to 2, giving copies at -30 and 70.
    i0 = static_cast<long>(std::floor((topLeft.x - (rw + baseX)) / w)) + 1;
    i1 = static_cast<long>(std::ceil((topLeft.x + w - baseX) / w));
  }
  if (m_scrollY != 0) {
    j0 = static_cast<long>(std::floor((topLeft.y - (rh + baseY)) / h)) + 1;
    j1 = static_cast<long>(std::ceil((topLeft.y + h - baseY) / h));
  }
  // The positions below already include topLeft, so a translation left by RenderTile would count
  // it twice.
  placement.SetTranslation(0, 0);
  for (long i = i0; i < i1; ++i)
    for (long j = j0; j < j1; ++j) {
      placement.SetPosition(
          PointT<float>(static_cast<float>(baseX + i * w), static_cast<float>(baseY + j * h)));
      tile.Render();
    }
  placement.SetCenter(0, 0);
  placement.SetPosition(p);
}

void CreateTiledSprite(Renderer& renderer, const std::wstring& path, int traits,
                       RefCounterPtr<TiledSprite>& sprite) {
  RefCounterPtr<Image> image = new Image;
  ImageLoader::Instance().LoadImageFromFile(path, *image);
  // A tile size of 0 lets CheckTileSize choose the largest the renderer allows, with 64 as the
  // smallest piece to aim for.
  sprite = new TiledSprite(renderer, *image, traits, 64, 0);
}

} // namespace tsr
