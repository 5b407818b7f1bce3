#pragma once

#include <Tessera/Graphics/Color.h>

#include <cstdint>
#include <string>

namespace tsr {

// The pixel formats of images. 7 to 14 are compressed (block) formats.
enum e_PixelType : int {
  e_PixelType_RGBA8 = 0,
  e_PixelType_RGBX8 = 1,
  e_PixelType_RGBA4 = 2,
  e_PixelType_RGB8 = 3,
  e_PixelType_RGB565 = 4,
  e_PixelType_LuminanceAlpha = 5,
  e_PixelType_Luminance = 6,
  e_PixelType_DXT1 = 7,
  e_PixelType_DXT3 = 8,
  e_PixelType_DXT5 = 9,
  e_PixelType_PVR2_RGB = 10,
  e_PixelType_PVR2_RGBA = 11,
  e_PixelType_PVR4_RGB = 12,
  e_PixelType_PVR4_RGBA = 13,
  e_PixelType_BW1 = 14,
};

// "RGBA8", "LuminanceAlpha", ...; empty for unknown values.
std::wstring PixelTypeToString(e_PixelType type);
// Case-insensitive; false (type unchanged) for an unknown name.
bool StringToPixelType(const std::wstring& text, e_PixelType& type);

// The colour of the pixel starting at the given byte; Black for compressed
// and unknown formats. RGBA4 is read as its 16-bit little-endian unit (red in
// the top nibble), each nibble scaled to 0-255.
Color PixelColor(const uint8_t* pixel, e_PixelType type);

// Converts count pixels; source and destination do not overlap. Unhandled
// pairs throw the not-implemented exception.
void ConvertPixelType(const uint8_t* src, e_PixelType srcType, uint8_t* dst, e_PixelType dstType,
                      unsigned count);
void ConvertRGBA8(const uint8_t* src, uint8_t* dst, e_PixelType dstType, unsigned count);
void ConvertRGB8(const uint8_t* src, uint8_t* dst, e_PixelType dstType, unsigned count);

struct PixelConverter_RGBA8ToLuminanceAlpha {
  static const e_PixelType SourceType = e_PixelType_RGBA8;
  static const unsigned SourceSize = 4, DestinationSize = 2;
  static void Apply(const uint8_t* s, uint8_t* d) {
    d[0] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3);
    d[1] = s[3];
  }
};
struct PixelConverter_RGBA8ToLuminance {
  static const e_PixelType SourceType = e_PixelType_RGBA8;
  static const unsigned SourceSize = 4, DestinationSize = 1;
  static void Apply(const uint8_t* s, uint8_t* d) { d[0] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3); }
};
struct PixelConverter_RGB8ToRGBA8 {
  static const e_PixelType SourceType = e_PixelType_RGB8;
  static const unsigned SourceSize = 3, DestinationSize = 4;
  static void Apply(const uint8_t* s, uint8_t* d) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = 255;
  }
};
struct PixelConverter_RGB8ToLuminanceAlpha {
  static const e_PixelType SourceType = e_PixelType_RGB8;
  static const unsigned SourceSize = 3, DestinationSize = 2;
  static void Apply(const uint8_t* s, uint8_t* d) {
    d[0] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3);
    d[1] = 255;
  }
};
struct PixelConverter_RGB8ToLuminance {
  static const e_PixelType SourceType = e_PixelType_RGB8;
  static const unsigned SourceSize = 3, DestinationSize = 1;
  static void Apply(const uint8_t* s, uint8_t* d) { d[0] = static_cast<uint8_t>((s[0] + s[1] + s[2]) / 3); }
};

// Runs one converter over count pixels; nothing when srcType is not its source.
template <class Converter>
void Convert(const uint8_t* src, e_PixelType srcType, uint8_t* dst, unsigned count) {
  if (srcType != Converter::SourceType)
    return;
  for (unsigned i = 0; i < count; ++i)
    Converter::Apply(src + i * Converter::SourceSize, dst + i * Converter::DestinationSize);
}

} // namespace tsr
