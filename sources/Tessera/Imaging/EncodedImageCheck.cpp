#include "Imaging/EncodedImageCheck.h"

#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tsr::impl {

namespace {

// Deflate codes at most 258 bytes in one length/distance pair of 2 bits or more.
constexpr double c_MaxInflateRatio = 1032.0;
// zlib header, final block and checksum.
constexpr double c_ZlibOverhead = 64.0;

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

[[noreturn]] void Refuse(const std::wstring& name, const wchar_t* reason) {
  ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: " << reason << L"."
                    << ExceptionEnd;
}

int PngChannels(uint8_t colourType) {
  switch (colourType) {
  case 0:
  case 3:
    return 1;
  case 2:
    return 3;
  case 4:
    return 2;
  case 6:
    return 4;
  default:
    return 0;
  }
}

void CheckPng(const std::wstring& name, const uint8_t* data, std::size_t size) {
  double pixelBytes = 0;
  double compressed = 0;
  std::size_t pos = 8;
  while (size - pos >= 8) {
    const uint32_t length = BigEndian32(data + pos);
    const uint8_t* type = data + pos + 4;
    pos += 8;
    if (length > size - pos)
      Refuse(name, L"PNG chunk longer than the file");
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      const uint8_t* header = data + pos;
      pixelBytes =
          double(BigEndian32(header)) * BigEndian32(header + 4) * PngChannels(header[9]) * header[8] / 8;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      compressed += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    // The checksum may be missing after the last chunk.
    pos += std::min<std::size_t>(std::size_t(length) + 4, size - pos);
  }
  if (pixelBytes > compressed * c_MaxInflateRatio + c_ZlibOverhead * c_MaxInflateRatio)
    Refuse(name, L"PNG data too short for its size");
}

// The bytes as the JPEG decoder reads them: past the end every byte reads as
// zero and the position stays there.
struct JpegReader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;

  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  uint32_t Word() {
    const uint32_t high = Byte();
    return (high << 8) | Byte();
  }
  void Skip(int64_t n) { pos = n < 0 || uint64_t(n) >= size - pos ? size : pos + std::size_t(n); }
  bool AtEnd() const { return pos >= size; }
  // A marker follows 0xFF and any further 0xFF fill bytes; without the 0xFF
  // there is none.
  uint8_t Marker() {
    uint8_t x = Byte();
    if (x != 0xFF)
      return c_NoMarker;
    while (x == 0xFF)
      x = Byte();
    return x;
  }

  static constexpr uint8_t c_NoMarker = 0xFF;
};

bool IsJpegFrame(uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

// A Huffman table holds at most 256 codes. Returns false where the decoder
// gives up on the segment.
bool ReadJpegHuffmanTables(const std::wstring& name, JpegReader& in) {
  int64_t left = int64_t(in.Word()) - 2;
  while (left > 0) {
    const uint8_t kind = in.Byte();
    if ((kind >> 4) > 1 || (kind & 15) > 3)
      return false;
    uint32_t codes = 0;
    for (int i = 0; i < 16; ++i)
      codes += in.Byte();
    if (codes > 256)
      Refuse(name, L"JPEG Huffman table too large");
    in.Skip(codes);
    left -= 17 + int64_t(codes);
  }
  return left == 0;
}

bool ReadJpegQuantisationTables(JpegReader& in) {
  int64_t left = int64_t(in.Word()) - 2;
  while (left > 0) {
    const uint8_t kind = in.Byte();
    const bool wide = (kind >> 4) != 0;
    if ((kind >> 4) > 1 || (kind & 15) > 3)
      return false;
    in.Skip(wide ? 128 : 64);
    left -= wide ? 129 : 65;
  }
  return left == 0;
}

// One segment other than a frame or scan header. Returns false where the
// decoder stops reading the file.
bool ReadJpegSegment(const std::wstring& name, JpegReader& in, uint8_t marker) {
  if (marker == 0xDD) { // restart interval
    if (in.Word() != 4)
      return false;
    in.Word();
    return true;
  }
  if (marker == 0xDB)
    return ReadJpegQuantisationTables(in);
  if (marker == 0xC4)
    return ReadJpegHuffmanTables(name, in);
  if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
    const int64_t length = in.Word();
    if (length < 2)
      return false;
    in.Skip(length - 2);
    return true;
  }
  return false;
}

// Returns false where the decoder refuses the frame. Baseline and extended
// sequential Huffman frames: every block costs at least a one-bit DC code and
// a one-bit end of block; progressive frames at least the one-bit DC code of
// their first DC scan.
bool ReadJpegFrame(const std::wstring& name, JpegReader& in, uint8_t marker, uint32_t& height) {
  const uint32_t length = in.Word();
  if (length < 11 || in.Byte() != 8)
    return false;
  height = in.Word();
  const uint32_t width = in.Word();
  const uint32_t components = in.Byte();
  if (height == 0 || width == 0 || (components != 1 && components != 3 && components != 4) ||
      length != 8 + 3 * components)
    return false;
  int factors[4][2] = {};
  int maxH = 1;
  int maxV = 1;
  for (uint32_t c = 0; c < components; ++c) {
    in.Byte(); // id
    const uint8_t sampling = in.Byte();
    factors[c][0] = sampling >> 4;
    factors[c][1] = sampling & 15;
    if (factors[c][0] < 1 || factors[c][0] > 4 || factors[c][1] < 1 || factors[c][1] > 4 || in.Byte() > 3)
      return false;
    maxH = std::max(maxH, factors[c][0]);
    maxV = std::max(maxV, factors[c][1]);
  }
  const double bitsPerBlock = marker == 0xC2 ? 1 : 2;
  double blocks = 0;
  for (uint32_t c = 0; c < components; ++c)
    blocks += std::ceil(std::ceil(double(width) * factors[c][0] / maxH) / 8) *
              std::ceil(std::ceil(double(height) * factors[c][1] / maxV) / 8);
  if (blocks * bitsPerBlock > double(in.size) * 8)
    Refuse(name, L"JPEG data too short for its size");
  return true;
}

// Where the decoder stops inside entropy-coded data depends on the codes, and
// from there it takes the byte after the next 0xFF as a marker: every table
// segment it could reach after the first scan is checked.
void CheckJpegTablesAfterScan(const std::wstring& name, const uint8_t* data, std::size_t size,
                              std::size_t start) {
  for (std::size_t pos = start; pos < size; ++pos) {
    if (data[pos - 1] == 0xFF && data[pos] == 0xC4) {
      JpegReader in{data, size, pos + 1};
      ReadJpegHuffmanTables(name, in);
    }
  }
}

// The start-of-image marker, after any fill bytes, as the decoder looks for it.
bool IsJpeg(const uint8_t* data, std::size_t size) {
  JpegReader in{data, size, 0};
  return in.Marker() == 0xD8;
}

// Walks the markers as the decoder does, up to the first scan.
void CheckJpeg(const std::wstring& name, const uint8_t* data, std::size_t size) {
  JpegReader in{data, size, 0};
  if (in.Marker() != 0xD8)
    return;
  uint8_t marker = in.Marker();
  while (!IsJpegFrame(marker)) {
    if (!ReadJpegSegment(name, in, marker))
      return;
    marker = in.Marker();
    // Padding between segments is skipped.
    while (marker == JpegReader::c_NoMarker) {
      if (in.AtEnd())
        return;
      marker = in.Marker();
    }
  }
  uint32_t height = 0;
  if (!ReadJpegFrame(name, in, marker, height))
    return;
  for (marker = in.Marker(); marker != 0xD9; marker = in.Marker()) {
    if (marker == 0xDA) {
      CheckJpegTablesAfterScan(name, data, size, in.pos);
      return;
    }
    if (marker == 0xDC) { // number of lines
      if (in.Word() != 4 || in.Word() != height)
        return;
    } else if (!ReadJpegSegment(name, in, marker)) {
      return;
    }
  }
}

// Uncompressed rows of a BMP as the decoder reads them: padded to four bytes
// (the last one may lack its padding), 32-bit and unknown deep formats four
// bytes a pixel without padding. Run-length data has no bound (one escape
// ends the picture), and the decoder refuses it before it allocates.
void CheckBmp(const std::wstring& name, const uint8_t* bytes, std::size_t size) {
  // Past the end the decoder reads zeros, so a cut header still counts.
  uint8_t data[34] = {};
  std::memcpy(data, bytes, std::min(size, sizeof data));
  const uint32_t headerSize = LittleEndian32(data + 14);
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bits = 0;
  if (headerSize == 12) {
    width = data[18] | (data[19] << 8);
    height = data[20] | (data[21] << 8);
    bits = data[24] | (data[25] << 8);
  } else if (headerSize == 40 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    width = LittleEndian32(data + 18);
    height = std::abs(int64_t(int32_t(LittleEndian32(data + 22))));
    bits = data[28] | (data[29] << 8);
    // The decoder refuses 1, 2 and 4 or more before it allocates, and reads the
    // rest (negative values too) as uncompressed.
    const int32_t compression = int32_t(LittleEndian32(data + 30));
    if (compression == 1 || compression == 2 || compression >= 4)
      return;
  } else {
    return;
  }
  if (width == 0 || height == 0)
    return;
  int64_t rowBytes = 0;
  int64_t stride = 0;
  if (bits >= 16 && bits != 16 && bits != 24) {
    rowBytes = stride = width * 4;
  } else {
    rowBytes = (width * std::max<uint32_t>(bits, 1) + 7) / 8;
    stride = (rowBytes + 3) / 4 * 4;
  }
  const int64_t pixelsStart = 14 + int64_t(headerSize);
  const int64_t available = int64_t(size) > pixelsStart ? int64_t(size) - pixelsStart : 0;
  // Declared sizes reach 2^32 x 2^31 pixels: the product is taken in floating point.
  if (double(height - 1) * double(stride) + double(rowBytes) > double(available))
    Refuse(name, L"BMP data too short for its size");
}

// A TGA as the stb decoder recognises it (it has no signature). Uncompressed
// pixels take their bytes; a run-length packet of 1 + pixel bytes gives at
// most 128 pixels. Past the end the decoder reads zeros, so a header alone
// would otherwise make a picture of any size.
void CheckTga(const std::wstring& name, const uint8_t* data, std::size_t size) {
  // Without the bits per pixel (byte 16) the decoder refuses the file; the
  // descriptor after it may be missing.
  if (size < 17)
    return;
  const uint8_t colourMapType = data[1];
  const uint8_t imageType = data[2];
  if (colourMapType > 1)
    return;
  if (colourMapType == 1) {
    const uint8_t entryBits = data[7];
    if ((imageType != 1 && imageType != 9) ||
        (entryBits != 8 && entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32))
      return;
  } else if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11) {
    return;
  }
  const uint32_t width = data[12] | (data[13] << 8);
  const uint32_t height = data[14] | (data[15] << 8);
  const uint8_t bits = data[16];
  if (width < 1 || height < 1 || (colourMapType == 1 && bits != 8 && bits != 16) ||
      (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32))
    return;
  const double pixels = double(width) * height;
  const double pixelBytes = (bits + 7) / 8;
  const double available = size > 18 ? double(size - 18) : 0.0;
  const bool runLength = imageType >= 9;
  const double most = runLength ? std::ceil(available / (1 + pixelBytes)) * 128 : available / pixelBytes;
  if (pixels > most)
    Refuse(name, L"TGA data too short for its size");
}

// A binary PNM ("P5" grey, "P6" colour) as the stb decoder reads its header:
// numbers after blanks and comments. A number past what an int holds is
// refused (the decoder would overflow on it), and so are pixels the bytes
// after the header cannot hold.
void CheckPnm(const std::wstring& name, const uint8_t* data, std::size_t size) {
  std::size_t pos = 2;
  auto number = [&]() -> double {
    while (pos < size && (std::isspace(data[pos]) || data[pos] == '#')) {
      if (data[pos] == '#')
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
          ++pos;
      else
        ++pos;
    }
    double value = 0;
    int digits = 0;
    for (; pos < size && data[pos] >= '0' && data[pos] <= '9'; ++pos, ++digits)
      value = value * 10 + (data[pos] - '0');
    if (digits > 9)
      Refuse(name, L"PNM number too large");
    return value;
  };
  const double width = number();
  const double height = number();
  const double maxValue = number();
  const double channels = data[1] == '6' ? 3 : 1;
  const double available = pos + 1 < size ? double(size - pos - 1) : 0.0;
  if (width * height * channels * (maxValue > 255 ? 2 : 1) > available)
    Refuse(name, L"PNM data too short for its size");
}

} // namespace

void CheckEncodedImage(const std::wstring& name, const uint8_t* data, std::size_t size) {
  static const uint8_t c_PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, c_PngSignature, 8) == 0)
    CheckPng(name, data, size);
  else if (size >= 2 && data[0] == 0xFF && IsJpeg(data, size))
    CheckJpeg(name, data, size);
  else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    CheckBmp(name, data, size);
  else if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6'))
    CheckPnm(name, data, size);
  else
    CheckTga(name, data, size);
}

} // namespace tsr::impl
