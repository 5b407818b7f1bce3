// Arbitrary bytes as a picture: the first byte picks the format (png, jpg,
// pgf, bmp, pvr), the rest is the file. Compressed results are decompressed.
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24))
    return 0;
  static const wchar_t* const c_names[] = {L"fuzz.png", L"fuzz.jpg", L"fuzz.pgf", L"fuzz.bmp", L"fuzz.pvr"};
  const wchar_t* name = c_names[data[0] % 5];
  try {
    tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
        new tsr::MemoryInputStream(data + 1, static_cast<uint32_t>(size - 1), name);
    tsr::RefCounterPtr<tsr::Image> image = new tsr::Image();
    tsr::ImageLoader::Instance().LoadImageFromStream(*stream, *image);
    if (image->GetWidth() > 16384 || image->GetHeight() > 16384)
      std::abort();
    if (!tsr::Image::IsCompressedPixelType(image->GetPixelType()) &&
        image->GetPixelsBufferSize() < static_cast<std::size_t>(image->GetPitch()) * image->GetHeight())
      std::abort();
    tsr::RefCounterPtr<tsr::Image> plain;
    image->GetDecompressedImage(plain);
  } catch (const tsr::Exception&) {
  }
  return 0;
}
