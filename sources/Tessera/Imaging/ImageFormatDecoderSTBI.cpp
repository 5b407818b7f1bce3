/*
 * Decodes PNG and JPEG data with stb_image. The stream is read completely into memory and passed
 * to ReadImageFromMemory, which checks sizes in stages, from the encoded length to the declared
 * dimensions, before the full decode. The decoded block is then handed to the image without a
 * copy.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderSTBI.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include "Imaging/EncodedImageCheck.h"
#include "Imaging/ImageLimits.h"

#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(ImageFormatDecoderSTBI)

bool ImageFormatDecoderSTBI::IsFormatSupported(const std::wstring& extension) const {
  return extension == L"png" || extension == L"jpg" || extension == L"jpeg";
}

bool ImageFormatDecoderSTBI::PixelTypeByChannels(int channels, e_PixelType& type) {
  switch (channels) {
  case 1:
    type = e_PixelType_Luminance;
    return true;
  case 2:
    type = e_PixelType_LuminanceAlpha;
    return true;
  case 3:
    type = e_PixelType_RGB8;
    return true;
  case 4:
    type = e_PixelType_RGBA8;
    return true;
  default:
    return false;
  }
}

void ImageFormatDecoderSTBI::ReadImageFromStream(InputStream& stream, Image& image) const {
  std::vector<uint8_t> bytes;
  stream.ReadAll(bytes);
  ReadImageFromMemory(stream.GetName(), bytes.data(), bytes.size(), image);
}

void ImageFormatDecoderSTBI::ReadImageFromMemory(const std::wstring& name, const uint8_t* data,
                                                 std::size_t size, Image& image) const {
  // stb_image keeps its last error in a global that may be null, hence the fallback text.
  // ExceptionEnd throws, so code after a call to fail is reached only on success.
  auto fail = [&name]() {
    const char* reason = stbi_failure_reason();
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: "
                      << CharConv::AToW(reason ? reason : "unknown") << L"." << ExceptionEnd;
  };
  static const uint8_t c_nothing = 0;
  if (!data)
    data = &c_nothing; // an empty file: the decoder must not offset a null pointer
  // stb_image takes lengths as int, so a larger size would be cut by the casts below.
  if (size > static_cast<std::size_t>(INT_MAX))
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: too large." << ExceptionEnd;
  int width = 0;
  int height = 0;
  int channels = 0;
  // The declared size is checked before the decoder allocates for it.
  CheckEncodedImage(name, data, size);
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
    fail();
  CheckImageSize(name, width, height);
  // The final 0 keeps the channel count of the file, which channels then reports. The guard frees
  // the pixels if a later check throws; std::free matches the malloc that stb_image uses by
  // default.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 0), std::free);
  if (!pixels)
    fail();
  e_PixelType type;
  if (!PixelTypeByChannels(channels, type))
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Unsupported channels: " << channels
                      << L"." << ExceptionEnd;
  // release gives up ownership here, so the guard must not free the block afterwards.
  image.AdoptPixels(width, height, type, pixels.release());
}

} // namespace tsr::impl
