#pragma once

#include <Tessera/Imaging/ImageFormatDecoder.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <cstdint>

namespace tsr::impl {

// The 52-byte legacy texture header, every field little-endian.
struct PVRHeader {
  uint32_t headerSize = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t mipMapCount = 0;
  uint32_t pixelFormatFlags = 0;
  uint32_t dataSize = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t tag = 0;
  uint32_t surfaceCount = 0;
};

// Texture files; block-compressed data stays compressed in the image.
class ImageFormatDecoderPVR : public FrameworkSingleton, public ImageFormatDecoder {
public:
  static ImageFormatDecoderPVR& Instance();

  bool IsFormatSupported(const std::wstring& extension) const override;
  void ReadImageFromStream(InputStream& stream, Image& image) const override;
  static void ReadHeader(InputStream& stream, PVRHeader& header);
  // Data size is bytes per block times the number of blocks.
  static bool GetPixelType(const PVRHeader& header, e_PixelType& type, int& dataSize);
};

} // namespace tsr::impl
