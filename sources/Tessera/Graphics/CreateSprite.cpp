/*
 * Builds sprites from an image in memory or from an image file. The path overloads load the file
 * and pass the image on to the overloads that take one; these ask the renderer's graphic factory
 * for a texture and wrap it in a new Sprite. The texture covers either a number of frames or one
 * rectangle of the image.
 */
#include <Tessera/Graphics/CreateSprite.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>

namespace tsr {

namespace {

RefCounterPtr<Image> LoadFile(const std::wstring& path) {
  RefCounterPtr<Image> image = new Image;
  ImageLoader::Instance().LoadImageFromFile(path, *image);
  return image;
}

} // namespace

// A plain image is a texture with a single frame.
void CreateSprite(Renderer& renderer, int traits, Image& image, RefCounterPtr<Sprite>& sprite) {
  CreateSprite(renderer, traits, image, 1u, sprite);
}

void CreateSprite(Renderer& renderer, int traits, Image& image, unsigned frames,
                  RefCounterPtr<Sprite>& sprite) {
  // This local reference to the texture ends when the function returns.
  RefCounterPtr<Texture> texture;
  renderer.GetGraphicFactory().CreateTexture(traits, image, frames, texture);
  sprite = new Sprite(renderer, *texture);
}

void CreateSprite(Renderer& renderer, int traits, Image& image, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite) {
  RefCounterPtr<Texture> texture;
  renderer.GetGraphicFactory().CreateTexture(traits, image, rect, texture);
  sprite = new Sprite(renderer, *texture);
}

void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, RefCounterPtr<Sprite>& sprite) {
  // The temporary pointer from LoadFile holds its reference until the whole call has finished, so
  // the image stays alive while the texture is created.
  CreateSprite(renderer, traits, *LoadFile(path), 1u, sprite);
}

void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, unsigned frames,
                  RefCounterPtr<Sprite>& sprite) {
  CreateSprite(renderer, traits, *LoadFile(path), frames, sprite);
}

void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite) {
  CreateSprite(renderer, traits, *LoadFile(path), rect, sprite);
}

} // namespace tsr
