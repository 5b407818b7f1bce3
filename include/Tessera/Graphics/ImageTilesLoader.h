#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Image;
class Renderer;
class Sprite;

// Supplies the tiles of a picture larger than one texture.
class ImageTilesLoader {
public:
  virtual int GetImageWidth() const = 0;
  virtual int GetImageHeight() const = 0;
  virtual void CreateTileSprite(const RectT<int>& rect, int traits, RefCounterPtr<Sprite>& sprite) const = 0;

protected:
  ~ImageTilesLoader() = default;
};

namespace impl {

// Tiles cut from an image in memory.
class ImageTilesLoaderFromImage : public ImageTilesLoader {
public:
  ImageTilesLoaderFromImage(Renderer& renderer, Image& image);
  ~ImageTilesLoaderFromImage();
  int GetImageWidth() const override;
  int GetImageHeight() const override;
  void CreateTileSprite(const RectT<int>& rect, int traits, RefCounterPtr<Sprite>& sprite) const override;

private:
  RefCounterPtr<Renderer> m_renderer;
  RefCounterPtr<Image> m_image;
};

} // namespace impl
} // namespace tsr
