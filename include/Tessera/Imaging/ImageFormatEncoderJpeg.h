#pragma once

#include <Tessera/Imaging/ImageFormatEncoder.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <memory>

namespace tsr::impl {

// Baseline JPEG through libjpeg, compressed in memory. One compression
// record serves every image; after a failure it is reset, so the next
// image is written normally.
class ImageFormatEncoderJpeg : public FrameworkSingleton, public ImageFormatEncoder {
public:
  static ImageFormatEncoderJpeg& Instance();
  ImageFormatEncoderJpeg();
  ~ImageFormatEncoderJpeg() override;

  void WriteImageToStream(OutputStream& stream, const Image& image, int quality) override;

  struct JpegState;

private:
  void SetupCompressionInfo(const Image& image, int quality);
  void WriteImage(OutputStream& stream, const Image& image);

  std::unique_ptr<JpegState> m_state;
};

} // namespace tsr::impl
