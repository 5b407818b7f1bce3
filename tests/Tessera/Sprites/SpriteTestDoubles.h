/*
 * Runs sprite code against a renderer that records its work. SpriteRenderer answers CreateTexture
 * with a FrameTexture, which knows its frame size, frame count and optional mask but refuses image
 * reads and updates, and logs the requested rectangle in created. DrawFrame wraps a body in one 2D
 * scene and returns the draws, which QuadCount turns into a number of quads. ErrorOf turns a
 * thrown Exception into text a test can compare.
 */
#pragma once

#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"

#include <Tessera/Graphics/TextureMask.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <functional>
#include <string>

namespace spritetest {

using namespace tsr;

// A texture of equally sized frames, stored untrimmed at their own size.
class FrameTexture : public Texture {
public:
  FrameTexture(int width, int height, unsigned frames, bool mask = false)
      : Texture(0, PointT<int>(1, 1), e_PixelType_RGBA8), m_width(width), m_height(height), m_frames(frames) {
    if (mask) {
      // The mask has a known shape: columns left of width / 2 get alpha 255, the rest 0. A 64 wide
      // frame is opaque for x 0 to 31 and clear for x 32 to 63.
      RefCounterPtr<Image> opaque = new Image(width, height, e_PixelType_RGBA8);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          opaque->GetPixels(PointT<int>(x, y))[3] = x < width / 2 ? 255 : 0;
      m_mask = new TextureMask(*opaque, RectT<int>(0, 0, width, height));
    }
  }
  unsigned GetFrameCount() const override { return m_frames; }
  PointT<int> GetFrameSize(unsigned) const override { return PointT<int>(m_width, m_height); }
  RectT<int> GetUserFrameRect(unsigned) const override { return RectT<int>(0, 0, m_width, m_height); }
  std::wstring GetTextureName() const override { return L"frames"; }
  void GetTextureSizeInMemory(TextureSizeInfo& info) const override { info = TextureSizeInfo(); }
  void SetTexturePriority(int priority, bool) override { m_priority = priority; }
  int GetTexturePriority() const override { return m_priority; }
  bool UpdateTextureImage(unsigned, Image&) override { return false; }
  bool GetTextureImage(unsigned, RefCounterPtr<Image>&, const RectT<int>&) override { return false; }
  bool GetTexturePixelType(e_PixelType& type) override {
    type = e_PixelType_RGBA8;
    return true;
  }
  PointT<int> GetTextureInMemorySize(unsigned) const override { return PointT<int>(m_width, m_height); }

private:
  int m_width;
  int m_height;
  unsigned m_frames;
  int m_priority = 0;
};

// Counts draws like the render tests' renderer and makes frame textures of
// the requested sizes, remembering every image rectangle asked for.
class SpriteRenderer : public rendertest::FakeRenderer {
public:
  explicit SpriteRenderer(Window& window) : FakeRenderer(window) {}

  int GetMaxTextureSize() const override { return maxTextureSize; }
  // The frames lie side by side in the image, so 120 pixels with 4 frames give frames 30 wide. The
  // frame count must not be 0, as it divides the width.
  void CreateTexture(int traits, Image& image, unsigned int frames,
                     RefCounterPtr<Texture>& texture) const override {
    created.push_back(RectT<int>(0, 0, image.GetWidth(), image.GetHeight()));
    texture = new FrameTexture(image.GetWidth() / static_cast<int>(frames), image.GetHeight(), frames,
                               (traits & e_TextureTrait_Mask) != 0);
  }
  // A part of an image becomes a texture of one frame; its rectangle is logged in request order.
  void CreateTexture(int traits, Image&, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture) const override {
    created.push_back(rect);
    texture = new FrameTexture(rect.GetWidth(), rect.GetHeight(), 1, (traits & e_TextureTrait_Mask) != 0);
  }

  // Tests lower this before they build a sprite, to force a picture into several textures.
  int maxTextureSize = 2048;
  // Mutable because both CreateTexture overloads are const.
  mutable std::vector<RectT<int>> created;
};

// A window and its renderer.
struct SpriteScene {
  // Must stay declared before the renderer, whose initializer dereferences it.
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<SpriteRenderer> renderer = new SpriteRenderer(*window);
};

using rendertest::Draw;

// What one frame drew.
inline std::vector<Draw> DrawFrame(SpriteRenderer& renderer, const std::function<void()>& body) {
  // Draws left from an earlier frame would otherwise be counted again.
  renderer.draws.clear();
  renderer.Begin2DScene();
  body();
  renderer.End2DScene();
  return renderer.draws;
}

inline std::size_t QuadCount(const std::vector<Draw>& draws) {
  std::size_t vertices = 0;
  for (const Draw& d : draws)
    vertices += d.count;
  // Four vertices make one quad.
  return vertices / 4;
}

// The message of the tsr::Exception f throws, "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return CharConv::WToU8(e.GetText());
  }
  // An Exception with an empty text looks the same as no throw; other exception types pass through
  // to the caller.
  return "";
}

} // namespace spritetest
