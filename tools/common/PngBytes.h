#pragma once
// A picture as the bytes of a PNG file, kept in memory until it is whole.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

namespace detail {

// False when libpng fails; nothing here changes after setjmp.
inline bool WritePng(png_structp png, png_infop info, int width, int height, int channels,
                     const uint8_t* pixels, std::string* bytes) {
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  png_set_write_fn(
      png, bytes,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * stride));
  png_write_end(png, info);
  return true;
}

} // namespace detail

// 8 bits a channel: 1 channel is grey, 4 are RGBA; rows follow each other
// without gaps. Empty when libpng fails.
inline std::string PngBytes(int width, int height, int channels, const uint8_t* pixels) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = png && info && detail::WritePng(png, info, width, height, channels, pixels, &bytes);
  png_destroy_write_struct(&png, &info);
  return ok ? bytes : std::string();
}

} // namespace tools
