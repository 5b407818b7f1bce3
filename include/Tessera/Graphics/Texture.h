#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/TextureMask.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

enum e_TextureTrait {
  // stored compressed; frames padded to multiples of 4
  e_TextureTrait_Compression = 1,
  // frames are not trimmed
  e_TextureTrait_KeepRect = 2,
  // a texture mask is built for pixel hit tests
  e_TextureTrait_Mask = 4,
  // the texture of a render target
  e_TextureTrait_RenderTarget = 8,
};

int MakeTextureTraits(bool compression, bool keepRect, bool mask);

struct TextureSizeInfo {
  unsigned totalBytes = 0;
  // of the last piece measured; 0 when compressed
  unsigned texelSize = 0;
  bool compressed = false;
  std::vector<PointT<int>> pieceSizes;
  // bytes per pixel of the pixel type; 0 for compressed types
  unsigned pixelSize = 0;
};

// Bytes per pixel of a pixel type as texture memory counts it.
unsigned TexturePixelSize(e_PixelType type);

// A picture in graphics memory, cut into frames.
class Texture : public RefCounter {
public:
  Texture(int traits, Image& image, const RectT<int>& rect);
  Texture(int traits, Image& image, unsigned int frames);
  // Keeps only the render-target bit; no mask.
  Texture(int traits, const PointT<int>& size, e_PixelType type);
  ~Texture() override = default;

  virtual unsigned GetFrameCount() const = 0;
  // The stored content of the frame after trimming.
  virtual PointT<int> GetFrameSize(unsigned frame) const = 0;
  // The frame's full rectangle relative to the top-left of its content.
  virtual RectT<int> GetUserFrameRect(unsigned frame) const = 0;
  virtual std::wstring GetTextureName() const = 0;
  virtual void GetTextureSizeInMemory(TextureSizeInfo& info) const = 0;
  virtual void SetTexturePriority(int priority, bool onlyRaise) = 0;
  virtual int GetTexturePriority() const = 0;
  virtual bool UpdateTextureImage(unsigned frame, Image& image) = 0;
  virtual bool GetTextureImage(unsigned frame, RefCounterPtr<Image>& image, const RectT<int>& rect) = 0;
  virtual bool GetTexturePixelType(e_PixelType& type) = 0;
  // The stored (padded) size of the piece that holds the frame.
  virtual PointT<int> GetTextureInMemorySize(unsigned frame) const = 0;

  int GetTraits() const { return m_traits; }
  TextureMask* GetTextureMask() const { return m_mask; }
  int GetUserWidth() const { return GetUserFrameRect(0).GetWidth(); }
  int GetUserHeight() const { return GetUserFrameRect(0).GetHeight(); }
  // Pixels of the frame's piece to texture coordinates 0..1.
  void ConvertCoordinates(unsigned frame, const RectT<int>& pixels, RectT<float>& coords) const;

protected:
  int m_traits;
  RefCounterPtr<TextureMask> m_mask;
};

} // namespace tsr
