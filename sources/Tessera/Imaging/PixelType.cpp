/*
 * Maps pixel types to names and back, reads single pixels as colours and converts runs of pixels
 * between formats. ConvertPixelType dispatches on the source type to one function per source,
 * which then dispatches on the target. Pairs without a conversion throw a not-implemented
 * exception.
 */
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstring>

namespace tsr {

namespace {

// The position of a name is the numeric value of its e_PixelType, in both directions of the
// lookup. A new or moved enumerator needs the same change here.
const wchar_t* const c_names[] = {L"RGBA8",          L"RGBX8",     L"RGBA4",    L"RGB8",      L"RGB565",
                                  L"LuminanceAlpha", L"Luminance", L"DXT1",     L"DXT3",      L"DXT5",
                                  L"PVR2_RGB",       L"PVR2_RGBA", L"PVR4_RGB", L"PVR4_RGBA", L"BW1"};
const int c_count = sizeof(c_names) / sizeof(c_names[0]);

// Packed 16-bit pixels are stored low byte first.
uint16_t Unit16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::wstring PixelTypeToString(e_PixelType type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index < c_count ? c_names[index] : L"";
}

// Ignores case by comparing upper-cased text; type is left unchanged when nothing matches.
bool StringToPixelType(const std::wstring& text, e_PixelType& type) {
  const std::wstring upper = CharConv::ToUpper(text);
  for (int i = 0; i < c_count; ++i) {
    if (upper == CharConv::ToUpper(c_names[i])) {
      type = static_cast<e_PixelType>(i);
      return true;
    }
  }
  return false;
}

Color PixelColor(const uint8_t* p, e_PixelType type) {
  switch (type) {
  case e_PixelType_RGBA8:
    return Color(p[0], p[1], p[2], p[3]);
  case e_PixelType_RGBX8:
  case e_PixelType_RGB8:
    return Color(p[0], p[1], p[2], 255);
  case e_PixelType_RGBA4: {
    // Multiplying by 17 spreads 4 bits over the full range, 0 to 0 and 15 to 255. The bytes 0x0A,
    // 0xF8 form 0xF80A, which gives red 255, green 136, blue 0, alpha 170.
    const uint16_t u = Unit16(p);
    return Color(static_cast<uint8_t>(((u >> 12) & 15) * 17), static_cast<uint8_t>(((u >> 8) & 15) * 17),
                 static_cast<uint8_t>(((u >> 4) & 15) * 17), static_cast<uint8_t>((u & 15) * 17));
  }
  case e_PixelType_RGB565: {
    // The fields are only shifted up and their low bits stay zero, so the largest values are 248,
    // 252 and 248.
    const uint16_t u = Unit16(p);
    return Color(static_cast<uint8_t>(((u >> 11) & 31) << 3), static_cast<uint8_t>(((u >> 5) & 63) << 2),
                 static_cast<uint8_t>((u & 31) << 3), 255);
  }
  case e_PixelType_LuminanceAlpha:
    return Color(p[0], p[0], p[0], p[1]);
  case e_PixelType_Luminance:
    return Color(p[0], p[0], p[0], 255);
  // Block-compressed types and BW1 have no pixel that starts at a byte of its own, so they give
  // black.
  default:
    return Color::Black();
  }
}

void ConvertPixelType(const uint8_t* src, e_PixelType srcType, uint8_t* dst, e_PixelType dstType,
                      unsigned count) {
  switch (srcType) {
  case e_PixelType_RGB8:
    ConvertRGB8(src, dst, dstType, count);
    break;
  case e_PixelType_RGBA8:
    ConvertRGBA8(src, dst, dstType, count);
    break;
  default:
    Exception::ThrowNotImplementedException(L"ConvertPixelType");
  }
}

// count is in pixels, not bytes. RGB8 is not among the targets here and throws.
void ConvertRGBA8(const uint8_t* src, uint8_t* dst, e_PixelType dstType, unsigned count) {
  switch (dstType) {
  case e_PixelType_RGBA8:
    if (count)
      std::memcpy(dst, src, 4 * static_cast<std::size_t>(count));
    break;
  case e_PixelType_LuminanceAlpha:
    Convert<PixelConverter_RGBA8ToLuminanceAlpha>(src, e_PixelType_RGBA8, dst, count);
    break;
  case e_PixelType_Luminance:
    Convert<PixelConverter_RGBA8ToLuminance>(src, e_PixelType_RGBA8, dst, count);
    break;
  default:
    Exception::ThrowNotImplementedException(L"ConvertRGBA8");
  }
}

void ConvertRGB8(const uint8_t* src, uint8_t* dst, e_PixelType dstType, unsigned count) {
  switch (dstType) {
  case e_PixelType_RGB8:
    // memcpy needs valid pointers even for zero bytes, so an empty run skips it.
    if (count)
      std::memcpy(dst, src, 3 * static_cast<std::size_t>(count));
    break;
  case e_PixelType_RGBA8:
    Convert<PixelConverter_RGB8ToRGBA8>(src, e_PixelType_RGB8, dst, count);
    break;
  case e_PixelType_LuminanceAlpha:
    Convert<PixelConverter_RGB8ToLuminanceAlpha>(src, e_PixelType_RGB8, dst, count);
    break;
  case e_PixelType_Luminance:
    Convert<PixelConverter_RGB8ToLuminance>(src, e_PixelType_RGB8, dst, count);
    break;
  default:
    Exception::ThrowNotImplementedException(L"ConvertRGB8");
  }
}

} // namespace tsr
