#pragma once

#include <string>

namespace tsr {
class InputStream;
class Image;
} // namespace tsr

namespace tsr::impl {

// One picture format the image loader can read.
class ImageFormatDecoder {
public:
  virtual ~ImageFormatDecoder() = default;
  // The extension is lower-case, without the dot.
  virtual bool IsFormatSupported(const std::wstring& extension) const = 0;
  // Fills the image or throws tsr::Exception naming the stream.
  virtual void ReadImageFromStream(InputStream& stream, Image& image) const = 0;
};

} // namespace tsr::impl
