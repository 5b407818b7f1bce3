#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>
#include <vector>

namespace tsr {

class Image;
class InputStream;

namespace impl {
class ImageFormatDecoder;
}

// Decodes a named stream into an image; the decoder is chosen by the
// lower-cased extension of the name.
class ImageLoader : public FrameworkSingleton {
public:
  static ImageLoader& Instance();
  ImageLoader();
  ~ImageLoader() override;

  void LoadImageFromStream(InputStream& stream, Image& image) const;
  void LoadImageFromFile(const std::wstring& path, Image& image) const;
  const impl::ImageFormatDecoder& FindDecoder(const std::wstring& name) const;

private:
  mutable float m_loadingTime = 0.0f;
  std::vector<const impl::ImageFormatDecoder*> m_decoders;
};

} // namespace tsr
