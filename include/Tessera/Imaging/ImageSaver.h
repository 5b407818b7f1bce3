#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class Image;
class OutputStream;

namespace impl {
class ImageFormatEncoder;
}

enum e_ImageEncoderId : int {
  e_ImageEncoderId_Jpeg = 0,
};

// Writes images in the format of an encoder id.
class ImageSaver : public FrameworkSingleton {
public:
  static ImageSaver& Instance();

  impl::ImageFormatEncoder& FindEncoder(e_ImageEncoderId id) const;
  void SaveImageToStream(OutputStream& stream, const Image& image, e_ImageEncoderId id, int quality) const;
  // The default quality; the file is written only once the image is encoded.
  void SaveImageToFile(const std::wstring& path, const Image& image, e_ImageEncoderId id) const;
};

} // namespace tsr
