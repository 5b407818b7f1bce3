/*
 * Decodes pictures from a stream or from bytes already in memory, with a mapping from channel
 * count to pixel type.
 */
#pragma once

#include <Tessera/Imaging/ImageFormatDecoder.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <cstddef>
#include <cstdint>

namespace tsr::impl {

// PNG and JPEG.
class ImageFormatDecoderSTBI : public FrameworkSingleton, public ImageFormatDecoder {
public:
  static ImageFormatDecoderSTBI& Instance();

  bool IsFormatSupported(const std::wstring& extension) const override;
  void ReadImageFromStream(InputStream& stream, Image& image) const override;
  // The name is passed separately because a bare byte range, unlike a stream, carries none.
  void ReadImageFromMemory(const std::wstring& name, const uint8_t* data, std::size_t size,
                           Image& image) const;
  // 1 Luminance, 2 LuminanceAlpha, 3 RGB8, 4 RGBA8.
  static bool PixelTypeByChannels(int channels, e_PixelType& type);
};

} // namespace tsr::impl
