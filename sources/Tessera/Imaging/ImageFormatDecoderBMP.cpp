/*
 * Decodes BMP data held in memory into an Image. The header is read first and steers everything
 * after it: depths up to 15 bits go through the palette reader, higher ones through the mask
 * reader. Both write rows without padding in file order, and bottom-up pictures are flipped
 * afterwards. The stream position carries on from header to palette to pixels, so these steps must
 * keep their order. Helpers throw a bare reason, to which ReadImageFromStream adds the stream's
 * name.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderBMP.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/Stream.h>

#include "Imaging/ImageLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tsr::impl {

namespace {

[[noreturn]] void Fail(const wchar_t* reason) {
  throw Exception(reason);
}

uint32_t Remaining(const MemoryInputStream& stream) {
  // The comparison keeps the unsigned subtraction from wrapping when the position lies past the
  // end.
  return stream.GetSize() > stream.GetPosition() ? stream.GetSize() - stream.GetPosition() : 0;
}

void SkipBytes(MemoryInputStream& stream, int64_t count) {
  if (count < 0 || count > Remaining(stream))
    Fail(L"Corrupt BMP");
  stream.SetPosition(static_cast<int32_t>(count), e_RandomAccessOrigin_Current);
}

// Rows of stride bytes, the last one possibly without its padding.
void CheckRows(const MemoryInputStream& stream, int64_t rowBytes, int64_t stride, int64_t height) {
  // For example, two rows of 9 bytes with a stride of 12 need 12 + 9 = 21 bytes. The pixel loops
  // read through a raw pointer, so this check is what bounds them.
  if (height > 0 && stride * (height - 1) + rowBytes > Remaining(stream))
    Fail(L"Corrupt BMP");
}

void Allocate(std::vector<uint8_t>& pixels, int64_t size) {
  // Turned into an Exception so that ReadImageFromStream catches it and reports it with the
  // stream's name.
  try {
    pixels.assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    Fail(L"Out of memory");
  }
}

// Index of the highest set bit, or -1 for zero.
int HighBit(uint32_t v) {
  int bit = -1;
  while (v) {
    ++bit;
    v >>= 1;
  }
  return bit;
}

int BitCount(uint32_t v) {
  int count = 0;
  while (v) {
    count += static_cast<int>(v & 1);
    v >>= 1;
  }
  return count;
}

// The masked channel scaled to 8 bits, low bits filled by repetition.
uint8_t Expand(uint32_t value, uint32_t mask) {
  // Moves the mask's top bit to bit 7, then adds copies of the value shifted down by the mask's
  // width. With mask 0xF000 and value 0xA000 the shift is 8, giving 0xA0, and the fill adds 0x0A,
  // so the result is 0xAA. The mask must not be zero: the fill loop would then step by zero and
  // never end.
  const int shift = HighBit(mask) - 7;
  const int bits = BitCount(mask);
  int32_t v = static_cast<int32_t>(value & mask);
  if (shift < 0)
    v = static_cast<int32_t>(static_cast<uint32_t>(v) << -shift);
  else
    v >>= shift;
  int32_t result = v;
  if (shift != 0) {
    for (int z = bits; z < 8; z += bits)
      result += v >> z;
  }
  return static_cast<uint8_t>(result & 0xFF);
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of the pointer
// matters.
uint32_t LE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ImageFormatDecoderBMP)

bool ImageFormatDecoderBMP::IsFormatSupported(const std::wstring& extension) const {
  // The comparison is exact, so an upper-case extension does not match.
  return extension == L"bmp";
}

void ImageFormatDecoderBMP::ReadImageFromStream(InputStream& stream, Image& image) const {
  const std::wstring name = stream.GetName();
  BitmapHeader header;
  int pixelSize = 0;
  std::vector<uint8_t> pixels;
  try {
    std::vector<uint8_t> bytes;
    stream.ReadAll(bytes);
    // The stream tracks the position while the pixel loops index the bytes directly, so both must
    // refer to the same data.
    MemoryInputStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), name);
    ReadImageHeader(memory, header);
    ReadImagePixels(memory, bytes.data(), header, pixelSize, pixels);
  } catch (const Exception& error) {
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: " << error.GetText() << L"."
                      << ExceptionEnd;
  }
  e_PixelType type;
  int width = header.width;
  if (!GetPixelType(header, pixelSize, type, width))
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Unsupported pixel size: " << pixelSize
                      << L"." << ExceptionEnd;
  // The image is first changed here, after decoding has succeeded. The width may be larger than
  // the header's, because GetPixelType rounds it up for 1-bit pictures.
  image.Realloc(width, header.height, type, pixels.size());
  if (!pixels.empty())
    std::memcpy(image.GetPixels(), pixels.data(), pixels.size());
}

void ImageFormatDecoderBMP::ReadImageHeader(MemoryInputStream& stream, BitmapHeader& header) {
  if (stream.ReadByte() != 0x42 || stream.ReadByte() != 0x4D)
    Fail(L"Corrupt BMP");
  stream.Skip(8);
  header.dataOffset = stream.ReadLE<uint32_t>();
  header.headerSize = stream.ReadLE<uint32_t>();
  // Held in 64 bits so that the lowest 32-bit value can be negated without overflow.
  int64_t height = 0;
  if (header.headerSize == 12) {
    header.width = stream.ReadLE<int16_t>();
    height = stream.ReadLE<int16_t>();
  } else if (header.headerSize == 40 || header.headerSize == 56 || header.headerSize == 108) {
    header.width = stream.ReadLE<int32_t>();
    height = stream.ReadLE<int32_t>();
  } else {
    Fail(L"BMP type not supported: unknown");
  }
  if (stream.ReadLE<uint16_t>() != 1)
    Fail(L"bad BMP");
  header.bitsPerPixel = static_cast<int16_t>(stream.ReadLE<uint16_t>());
  // A positive height means that the bottom row is stored first, a negative one that the top row
  // is.
  header.bottomUp = height > 0;
  height = height < 0 ? -height : height;
  if (header.width < 0)
    Fail(L"Corrupt BMP");
  if (header.width > c_MaxImageSide || height > c_MaxImageSide)
    Fail(L"Unsupported image size");
  header.height = static_cast<int32_t>(height);
  if (header.headerSize == 12) {
    // The palette fills the space between the headers (14 + 12 = 26 bytes) and the pixel data, at
    // 3 bytes an entry: an offset of 794 gives 256 colours.
    if (header.bitsPerPixel < 24)
      header.paletteCount = static_cast<int16_t>((static_cast<int64_t>(header.dataOffset) - 26) / 3);
    return;
  }
  header.compression = stream.ReadLE<uint32_t>();
  if (header.compression == 1 || header.compression == 2)
    Fail(L"BMP type not supported: RLE");
  // Skips the last five 4-byte fields of the 40-byte header. The colour count among them is not
  // used; it is derived from the data offset below.
  stream.Skip(20);
  if (header.headerSize == 40 || header.headerSize == 56) {
    if (header.bitsPerPixel == 16 || header.bitsPerPixel == 32) {
      if (header.compression == 3) {
        header.redMask = stream.ReadLE<uint32_t>();
        header.greenMask = stream.ReadLE<uint32_t>();
        header.blueMask = stream.ReadLE<uint32_t>();
        if (header.headerSize == 56)
          header.alphaMask = stream.ReadLE<uint32_t>();
        if (header.redMask == header.greenMask && header.greenMask == header.blueMask)
          Fail(L"bad BMP");
      } else if (header.compression == 0) {
        // Without bit fields the file states no masks that count, so the standard layouts are
        // filled in: 8 bits a channel for 32-bit pixels, 5 bits for 16-bit ones.
        if (header.bitsPerPixel == 32) {
          header.redMask = 0x00FF0000;
          header.greenMask = 0x0000FF00;
          header.blueMask = 0x000000FF;
        } else {
          header.redMask = 0x7C00;
          header.greenMask = 0x03E0;
          header.blueMask = 0x001F;
        }
        header.alphaMask = 0;
        if (header.headerSize == 56)
          stream.Skip(16);
      } else {
        Fail(L"bad BMP");
      }
    } else if (header.headerSize == 56) {
      // Passes over the four masks, which mean nothing at this depth, so that the stream stands at
      // the palette.
      stream.Skip(16);
    }
  } else {
    header.redMask = stream.ReadLE<uint32_t>();
    header.greenMask = stream.ReadLE<uint32_t>();
    header.blueMask = stream.ReadLE<uint32_t>();
    header.alphaMask = stream.ReadLE<uint32_t>();
    // The rest of the 108-byte header: 108 - 40 - 16 bytes of masks.
    stream.Skip(52);
  }
  // Entries take 4 bytes here: with a 40-byte header and an offset of 1078, (1078 - 40 - 14) / 4
  // gives 256 colours.
  if (header.blueMask <= 15)
    header.paletteCount = static_cast<int16_t>(
        (static_cast<int64_t>(header.dataOffset) - static_cast<int64_t>(header.headerSize) - 14) / 4);
}

void ImageFormatDecoderBMP::ReadImagePixels(MemoryInputStream& stream, const uint8_t* data,
                                            const BitmapHeader& header, int& pixelSize,
                                            std::vector<uint8_t>& pixels) {
  // Bytes per output pixel; 24-bit pixels are widened to 4. For 1-bit pictures the unit is a byte
  // of eight pixels. The palette reader may still lower the value to 1.
  pixelSize = header.bitsPerPixel == 16 ? 2 : header.bitsPerPixel == 1 ? 1 : 4;
  if (header.bitsPerPixel > 15)
    ReadImagePixelsMask(stream, data, header, pixelSize, pixels);
  else
    ReadImagePixelsPal(stream, data, header, pixelSize, pixels);
  // Swaps rows from the outside in; with five rows, 0 and 4 then 1 and 3 trade places and row 2
  // stays. It must follow the readers, since the row size depends on the final pixelSize.
  if (header.bottomUp && header.height >= 2) {
    const std::size_t row =
        static_cast<std::size_t>(header.bitsPerPixel == 1 ? (header.width + 7) / 8 : header.width) *
        pixelSize;
    for (int y = 0; y < header.height / 2; ++y)
      std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
                       pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                       pixels.begin() + static_cast<std::ptrdiff_t>(row * (header.height - 1 - y)));
  }
}

void ImageFormatDecoderBMP::ReadImagePalette(MemoryInputStream& stream, const BitmapHeader& header,
                                             std::vector<uint8_t>& palette) {
  if (header.paletteCount <= 0)
    Fail(L"Corrupt BMP");
  const bool small = header.headerSize == 12;
  const uint32_t entrySize = small ? 3 : 4;
  // Checked before the palette is sized and read, so a count larger than the file can back fails
  // early.
  if (static_cast<uint64_t>(header.paletteCount) * entrySize > Remaining(stream))
    Fail(L"Corrupt BMP");
  palette.resize(static_cast<std::size_t>(header.paletteCount) * 4);
  for (int i = 0; i < header.paletteCount; ++i) {
    // File entries are ordered blue, green, red. A fourth byte, where there is one, is read but
    // ignored, and alpha is set to opaque.
    uint8_t entry[4] = {0, 0, 0, 0};
    stream.Read(entry, entrySize);
    palette[i * 4 + 0] = entry[2];
    palette[i * 4 + 1] = entry[1];
    palette[i * 4 + 2] = entry[0];
    palette[i * 4 + 3] = 255;
  }
}

void ImageFormatDecoderBMP::ReadImagePixelsPal(MemoryInputStream& stream, const uint8_t* data,
                                               const BitmapHeader& header, int& pixelSize,
                                               std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> palette;
  const uint32_t paletteStart = stream.GetPosition();
  ReadImagePalette(stream, header, palette);
  const int64_t paletteBytes = stream.GetPosition() - paletteStart;
  const int count = header.paletteCount;
  // If all palette entries are grey, one byte per pixel is enough and the picture becomes
  // luminance. A single coloured entry, even one that no pixel uses, keeps 4 bytes.
  bool grey = true;
  for (int i = 0; i < count && grey; ++i)
    grey = palette[i * 4] == palette[i * 4 + 1] && palette[i * 4 + 1] == palette[i * 4 + 2];
  if (grey)
    pixelSize = 1;
  // Moves over any gap between palette and pixels. The 14 bytes are the file header; an offset
  // that points inside the palette gives a negative count and fails.
  SkipBytes(stream, static_cast<int64_t>(header.dataOffset) - header.headerSize - paletteBytes - 14);

  const int64_t width = header.width;
  const int64_t height = header.height;
  int64_t fileRow = 0;
  switch (header.bitsPerPixel) {
  case 8:
    fileRow = width;
    break;
  case 4:
    fileRow = (width + 1) / 2;
    break;
  case 1:
    fileRow = (width + 7) / 8;
    break;
  default:
    Fail(L"Corrupt BMP");
  }
  // File rows are padded to multiples of 4 bytes: a 4-bit picture 9 pixels wide uses 5 bytes and
  // has a stride of 8.
  const int64_t stride = (fileRow + 3) / 4 * 4;
  CheckRows(stream, fileRow, stride, height);
  const int64_t outRow = (header.bitsPerPixel == 1 ? (width + 7) / 8 : width) * pixelSize;
  Allocate(pixels, outRow * height);

  // Indices beyond the palette read as black.
  auto entry = [&](int index) -> const uint8_t* {
    // Static because the lambda returns a pointer to it.
    static const uint8_t black[4] = {0, 0, 0, 255};
    return index < count ? &palette[static_cast<std::size_t>(index) * 4] : black;
  };
  // Writes one pixel and advances the caller's pointer by pixelSize. In the grey case the three
  // colours are equal, so the first one stands for all.
  auto put = [&](uint8_t*& out, int index) {
    const uint8_t* colour = entry(index);
    if (pixelSize == 1) {
      *out++ = colour[0];
    } else {
      std::memcpy(out, colour, 4);
      out += 4;
    }
  };
  const uint8_t* row = data + stream.GetPosition();
  for (int64_t y = 0; y < height; ++y, row += stride) {
    uint8_t* out = pixels.data() + y * outRow;
    if (header.bitsPerPixel == 1) {
      for (int64_t i = 0; i < fileRow; ++i) {
        // The output bit is set where the palette colour is not black, whichever index that is.
        // With white at 0 and black at 1, the byte 0xF0 becomes 0x0F. Padding bits in the last
        // byte of a row are translated as well.
        uint8_t bits = 0;
        for (int b = 0; b < 8; ++b) {
          const uint8_t* colour = entry((row[i] >> (7 - b)) & 1);
          if (colour[0] || colour[1] || colour[2])
            bits = static_cast<uint8_t>(bits | (0x80 >> b));
        }
        *out++ = bits;
      }
    } else if (header.bitsPerPixel == 4) {
      // The left pixel of each pair sits in the high four bits.
      for (int64_t x = 0; x < width; ++x)
        put(out, (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4));
    } else {
      for (int64_t x = 0; x < width; ++x)
        put(out, row[x]);
    }
  }
}

void ImageFormatDecoderBMP::ReadImagePixelsMask(MemoryInputStream& stream, const uint8_t* data,
                                                const BitmapHeader& header, int pixelSize,
                                                std::vector<uint8_t>& pixels) {
  // Must come before the subtraction below, which is unsigned and would wrap for an offset inside
  // the headers.
  if (header.dataOffset < stream.GetPosition())
    Fail(L"Corrupt BMP");
  SkipBytes(stream, header.dataOffset - stream.GetPosition());
  const int bpp = header.bitsPerPixel;
  if (bpp != 16 && bpp != 24 && bpp != 32)
    Fail(L"Corrupt BMP");
  const int64_t width = header.width;
  const int64_t height = header.height;
  const int64_t fileRow = width * (bpp / 8);
  const int64_t stride = bpp == 32 ? fileRow : (fileRow + 3) / 4 * 4;
  CheckRows(stream, fileRow, stride, height);
  Allocate(pixels, pixelSize * width * height);

  const bool standard =
      header.redMask == 0x00FF0000 && header.greenMask == 0x0000FF00 && header.blueMask == 0x000000FF;
  // Such pixels already have whole bytes in a known order, so they are copied without applying the
  // masks.
  const bool plain32 = bpp == 32 && standard && (header.alphaMask == 0xFF000000 || header.compression == 0);
  // Expand cannot take a zero mask, so these pictures are refused before the loop.
  if (bpp != 24 && !plain32 && (!header.redMask || !header.greenMask || !header.blueMask))
    Fail(L"Corrupt BMP");
  const uint8_t* row = data + stream.GetPosition();
  uint8_t* out = pixels.data();
  for (int64_t y = 0; y < height; ++y, row += stride) {
    const uint8_t* in = row;
    for (int64_t x = 0; x < width; ++x) {
      if (bpp == 24) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
        in += 3;
        out += 4;
      } else if (plain32) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
        // Without a full alpha mask, a zero fourth byte is replaced by the colour bytes ORed
        // together: 0x10, 0x20 and 0x40 give 0x70, while pure black stays at 0.
        if (header.alphaMask != 0xFF000000 && out[3] == 0)
          out[3] = static_cast<uint8_t>(in[0] | in[1] | in[2]);
        in += 4;
        out += 4;
      } else if (bpp == 16) {
        // Copied as stored, since GetPixelType accepts only the 5-6-5 layout, which needs no
        // conversion.
        out[0] = in[0];
        out[1] = in[1];
        in += 2;
        out += 2;
      } else {
        const uint32_t v = LE32(in);
        out[0] = Expand(v, header.redMask);
        out[1] = Expand(v, header.greenMask);
        out[2] = Expand(v, header.blueMask);
        // The alpha mask may be zero, unlike the others, and the pixel is then opaque.
        if (pixelSize == 4)
          out[3] = header.alphaMask ? Expand(v, header.alphaMask) : 255;
        in += 4;
        out += 4;
      }
    }
  }
}

bool ImageFormatDecoderBMP::GetPixelType(const BitmapHeader& header, int pixelSize, e_PixelType& type,
                                         int& width) {
  switch (pixelSize) {
  case 1:
    if (header.bitsPerPixel == 1) {
      type = e_PixelType_BW1;
      // Rows are whole bytes, so the width grows to match: 10 pixels become 16, with padding bits
      // as the extra columns.
      width = (header.width + 7) / 8 * 8;
    } else {
      type = e_PixelType_Luminance;
    }
    return true;
  case 2:
    // Other 16-bit layouts, including the 5-5-5 one of uncompressed files, return false, which the
    // caller reports as an unsupported pixel size.
    if (header.compression == 3 && header.redMask == 0xF800 && header.greenMask == 0x07E0 &&
        header.blueMask == 0x001F) {
      type = e_PixelType_RGB565;
      return true;
    }
    return false;
  case 4:
    // Bit-field files may carry alpha.
    type = header.compression == 0 ? e_PixelType_RGBX8 : e_PixelType_RGBA8;
    return true;
  default:
    return false;
  }
}

} // namespace tsr::impl
