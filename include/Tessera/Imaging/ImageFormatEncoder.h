#pragma once

namespace tsr {
class OutputStream;
class Image;
} // namespace tsr

namespace tsr::impl {

// One picture format the image saver can write.
class ImageFormatEncoder {
public:
  virtual ~ImageFormatEncoder() = default;
  // A negative quality keeps the format's default.
  virtual void WriteImageToStream(OutputStream& stream, const Image& image, int quality) = 0;
};

} // namespace tsr::impl
