/*
 * Renders an object tile by tile into a texture and assembles the pixels into one image. The
 * renderer's target and projection are replaced for the duration and put back on leaving. Each
 * pass moves the view to a tile, draws, reads the texture back and copies the part that belongs to
 * the image.
 */
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/SnapShotObject.h>
#include <Tessera/Graphics/SnapShoter.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>

namespace tsr {

namespace {
[[noreturn]] void Fail() {
  ExceptionStream() << L"Failed to create snapshot." << ExceptionEnd;
}
} // namespace

SnapShoter::SnapShoter(Renderer& renderer) : m_renderer(&renderer) {}

RefCounterPtr<Image> SnapShoter::CreateImage(SnapShotObject& object) {
  // The casts cut fractions toward zero, so a world from 0 to 100.7 gives an image 100 pixels
  // wide.
  const RectT<float> world = object.GetWorldProjection().GetWorldRect();
  return CreateImage(object, RectT<int>(static_cast<int>(world.left), static_cast<int>(world.top),
                                        static_cast<int>(world.right), static_cast<int>(world.bottom)));
}

RefCounterPtr<Image> SnapShoter::CreateImage(SnapShotObject& object, const RectT<int>& rect) {
  const int width = rect.GetWidth();
  const int height = rect.GetHeight();
  // Empty and oversized rectangles fail before any renderer state is changed.
  if (width <= 0 || height <= 0 || width > c_MaxSize || height > c_MaxSize)
    Fail();
  const PointT<int> tile(std::min(width, c_TileSize), std::min(height, c_TileSize));
  RefCounterPtr<TextureRenderTarget> target;
  m_renderer->GetGraphicFactory().CreateTextureRenderTarget(true, tile, target);
  if (!target)
    Fail();
  RefCounterPtr<RenderTarget> previousTarget = m_renderer->SetRenderTarget(target);
  RefCounterPtr<WorldProjection> projection = new WorldProjection(object.GetWorldProjection().GetWorldRect());
  // Tiles may be far smaller than the world.
  projection->GetWorldView().SetViewZoomLimits(0);
  RefCounterPtr<WorldProjection> previousProjection = m_renderer->SetWorldProjection(projection);
  // Declared after the two saved references, so it runs before they are released; it also covers
  // the failures inside the loop.
  struct Restore {
    Renderer& renderer;
    RefCounterPtr<WorldProjection>& projection;
    RefCounterPtr<RenderTarget>& target;
    ~Restore() {
      renderer.SetWorldProjection(projection);
      renderer.SetRenderTarget(target);
    }
  } restore{*m_renderer, previousProjection, previousTarget};

  RefCounterPtr<Image> image = new Image(width, height, target->GetPixelType());
  for (int x = rect.left; x < rect.right; x += tile.x) {
    for (int y = rect.top; y < rect.bottom; y += tile.y) {
      projection->GetWorldView().SetViewRect(RectT<float>(static_cast<float>(x), static_cast<float>(y),
                                                          static_cast<float>(x + tile.x),
                                                          static_cast<float>(y + tile.y)));
      m_renderer->Begin2DScene();
      m_renderer->ClearViewport(Color::Black());
      object.RenderSnapShot();
      m_renderer->End2DScene();
      m_renderer->Display();
      RefCounterPtr<Image> pixels;
      if (!target->IsValid() || !target->GetTexture()->GetTextureImage(0, pixels, RectT<int>()))
        Fail();
      // The share is measured from where the view really lies, which may differ from what was
      // asked. With 512 pixel tiles and a right edge of 1000, a second tile whose view was moved
      // back to 488 supplies its columns 24 to 512.
      const RectT<float> view = projection->GetViewRect();
      const int viewLeft = static_cast<int>(view.left);
      const int viewTop = static_cast<int>(view.top);
      const RectT<int> share(x - viewLeft, y - viewTop, std::min(x + tile.x, rect.right) - viewLeft,
                             std::min(y + tile.y, rect.bottom) - viewTop);
      if (!image->CopyPixels(*pixels, share, PointT<int>(x - rect.left, y - rect.top)))
        Fail();
    }
  }
  return image;
}

} // namespace tsr
