#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Image;
class Renderer;
class Sprite;

// A sprite over one new texture of the renderer: the image as a strip of
// frames, or one rectangle of it. The path forms load the image file first.
void CreateSprite(Renderer& renderer, int traits, Image& image, RefCounterPtr<Sprite>& sprite);
void CreateSprite(Renderer& renderer, int traits, Image& image, unsigned frames,
                  RefCounterPtr<Sprite>& sprite);
void CreateSprite(Renderer& renderer, int traits, Image& image, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite);
void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, RefCounterPtr<Sprite>& sprite);
void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, unsigned frames,
                  RefCounterPtr<Sprite>& sprite);
void CreateSprite(Renderer& renderer, int traits, const std::wstring& path, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite);

} // namespace tsr
