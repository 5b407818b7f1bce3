/*
 * Turns BMP data into an image in stages that share a BitmapHeader. The header has to be filled
 * first, because the pixel, palette and mask readers and the pixel type choice all take it as
 * constant input. The stages are static and the class declares no fields, so everything passes
 * through arguments.
 */
#pragma once

#include <Tessera/Imaging/ImageFormatDecoder.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <cstdint>
#include <vector>

namespace tsr {
class MemoryInputStream;
}

namespace tsr::impl {

// Uncompressed BMP: 1, 4 and 8-bit palettes, 16-bit 5-6-5, 24 and 32 bits.
class ImageFormatDecoderBMP : public FrameworkSingleton, public ImageFormatDecoder {
public:
  static ImageFormatDecoderBMP& Instance();

  struct BitmapHeader {
    int16_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Row order is kept apart from the height, since BMP files encode it in the sign of that
    // number.
    bool bottomUp = false;
    uint32_t compression = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
    int16_t paletteCount = 0;
  };

  bool IsFormatSupported(const std::wstring& extension) const override;
  void ReadImageFromStream(InputStream& stream, Image& image) const override;

private:
  static void ReadImageHeader(MemoryInputStream& stream, BitmapHeader& header);
  static void ReadImagePixels(MemoryInputStream& stream, const uint8_t* data, const BitmapHeader& header,
                              int& pixelSize, std::vector<uint8_t>& pixels);
  static void ReadImagePalette(MemoryInputStream& stream, const BitmapHeader& header,
                               std::vector<uint8_t>& palette);
  // The pixel size is an output here, whereas ReadImagePixelsMask takes it as an input.
  static void ReadImagePixelsPal(MemoryInputStream& stream, const uint8_t* data, const BitmapHeader& header,
                                 int& pixelSize, std::vector<uint8_t>& pixels);
  static void ReadImagePixelsMask(MemoryInputStream& stream, const uint8_t* data, const BitmapHeader& header,
                                  int pixelSize, std::vector<uint8_t>& pixels);
  // The width comes back separately because the header is constant here.
  static bool GetPixelType(const BitmapHeader& header, int pixelSize, e_PixelType& type, int& width);
};

} // namespace tsr::impl
