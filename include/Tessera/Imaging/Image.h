#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/PixelBuffer.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsr {

// A picture in memory: size, pixel format and the pixel bytes, rows top to
// bottom without gaps (compressed formats: blocks row by row).
class Image : public RefCounter {
public:
  Image();
  Image(int width, int height, e_PixelType type);
  Image(int width, int height, e_PixelType type, std::size_t bufferSize);
  ~Image() override;

  // Negative sizes become 0; kept bytes keep their values, new ones are 0.
  void Realloc(int width, int height, e_PixelType type);
  void Realloc(int width, int height, e_PixelType type, std::size_t bufferSize);
  // Takes over pixels of the C allocator (malloc) holding the plain size of
  // an uncompressed format; they are freed with the image.
  void AdoptPixels(int width, int height, e_PixelType type, uint8_t* pixels);

  e_PixelType GetPixelType() const { return m_pixelType; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPitch() const { return m_width * GetPixelSize(m_pixelType); }
  std::wstring GetImageName() const { return m_imageName; }
  void SetImageName(const std::wstring& name) { m_imageName = name; }
  std::size_t GetPixelsBufferSize() const { return m_pixels.size(); }

  // Null while the buffer is empty; coordinates are not range checked.
  uint8_t* GetPixels();
  const uint8_t* GetPixels() const;
  uint8_t* GetPixels(const PointT<int>& point);
  const uint8_t* GetPixels(const PointT<int>& point) const;
  uint8_t* GetPixelBlock(const PointT<int>& block);
  const uint8_t* GetPixelBlock(const PointT<int>& block) const;
  // NoColor while the buffer is empty.
  Color GetPixelColor(const PointT<int>& point) const;

  void FillWithZeroes();
  void FillRandom();
  // False (nothing copied) for compressed or differing formats, or when either
  // rectangle does not lie inside its image.
  bool CopyPixels(const Image& source, const RectT<int>& sourceRect, const PointT<int>& target);
  void FlipVertical(const RectT<int>& rect);
  void FlipVertical();
  // Swaps red and blue in place (RGBA8, RGBX8, RGB8, RGBA4).
  void ConvertRGBtoBGR(const RectT<int>& rect) const;

  // Alpha trimming: only RGBA8 and LuminanceAlpha have an alpha byte last.
  bool IsEmptyLine(const RectT<int>& rect, int y) const;
  bool IsEmptyColumn(const RectT<int>& rect, int x) const;
  RectT<int> FindNonEmptyPixels(const RectT<int>& rect) const;

  // Uncompressed formats give the image itself; compressed ones a copy made
  // once (RGBA8 for DXT and PVRTC, Luminance for BW1).
  void GetDecompressedImage(RefCounterPtr<Image>& out);
  void GetDecompressedImage(RefCounterPtr<const Image>& out) const;

  static int GetPixelSize(e_PixelType type);
  static int GetPixelBlockSize(e_PixelType type);
  static int GetPixelBlockWidth(e_PixelType type);
  static int GetPixelBlockHeight(e_PixelType type);
  static bool IsCompressedPixelType(e_PixelType type);

private:
  Image* Decompressed() const;

  e_PixelType m_pixelType = e_PixelType_RGBA8;
  int m_width = 0;
  int m_height = 0;
  PixelBuffer m_pixels;
  std::wstring m_imageName;
  mutable RefCounterPtr<Image> m_decompressed;
};

// One byte per pixel (255 set, 0 clear) from rows of (width + 7) / 8 bytes,
// most significant bit first.
void BW1Decompress(const uint8_t* source, int width, int height, uint8_t* destination);

// A new image of the rectangle in the requested format; unhandled pairs throw.
void ConvertPixelType(const Image& source, const RectT<int>& rect, e_PixelType type,
                      RefCounterPtr<Image>& out);

} // namespace tsr
