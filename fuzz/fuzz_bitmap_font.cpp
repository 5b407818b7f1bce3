// Arbitrary bytes (UTF-8) as a bitmap font description, read as the font
// loader reads it and packed from a small strip as a font is. Only
// tsr::Exception may leave; a read font has glyphs, and packing keeps them all.
#include "Graphics/BitmapFontLoader.h"
#include "Graphics/BitmapFontPacker.h"

#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16))
    return 0;
  static const tsr::RefCounterPtr<tsr::Image> strip = [] {
    tsr::RefCounterPtr<tsr::Image> image = new tsr::Image(64, 16, tsr::e_PixelType_RGBA8);
    image->FillWithZeroes();
    return image;
  }();
  std::vector<tsr::impl::BitmapChar> chars;
  try {
    const std::wstring text = tsr::CharConv::U8ToW(std::string(reinterpret_cast<const char*>(data), size));
    tsr::impl::BitmapFontLoader::ReadChars(text, L"fuzz", chars);
  } catch (const tsr::Exception&) {
    return 0;
  }
  if (chars.empty())
    std::abort();
  const std::size_t count = chars.size();
  try {
    tsr::impl::BitmapFontPacker packer(chars, *strip, L"fuzz");
    if (packer.GetGlyphs().size() != count)
      std::abort();
  } catch (const tsr::Exception&) {
  }
  return 0;
}
