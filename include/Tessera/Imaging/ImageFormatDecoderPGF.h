#pragma once

#include <Tessera/Imaging/ImageFormatDecoder.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr::impl {

class ImageFormatDecoderPGF : public FrameworkSingleton, public ImageFormatDecoder {
public:
  static ImageFormatDecoderPGF& Instance();

  bool IsFormatSupported(const std::wstring& extension) const override;
  void ReadImageFromStream(InputStream& stream, Image& image) const override;
  // Bits per pixel to pixel type and the map from the library's channels to
  // red, green, blue, alpha byte order.
  static bool GetPixelType(int bitsPerPixel, e_PixelType& type, int channelMap[4]);
};

} // namespace tsr::impl
