#include "Imaging/EncodedImageCheck.h"

#include <Tessera/Nucleus/Exception.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tsr::impl {

namespace {

// Deflate codes at most 258 bytes in one length/distance pair of 2 bits or more.
constexpr double c_MaxInflateRatio = 1032.0;
// zlib header, final block and checksum.
constexpr double c_ZlibOverhead = 64.0;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t BigEndian16(const uint8_t* p) {
  return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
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

// Baseline and extended sequential Huffman frames: every block costs at least
// a one-bit DC code and a one-bit end of block.
void CheckJpegFrame(const std::wstring& name, const uint8_t* segment, uint32_t length, std::size_t size) {
  const double height = BigEndian16(segment + 1);
  const double width = BigEndian16(segment + 3);
  const uint32_t components = segment[5];
  if (length < 8 + 3 * components)
    return;
  int maxH = 1;
  int maxV = 1;
  for (uint32_t c = 0; c < components; ++c) {
    maxH = std::max(maxH, segment[6 + 3 * c + 1] >> 4);
    maxV = std::max(maxV, segment[6 + 3 * c + 1] & 15);
  }
  double blocks = 0;
  for (uint32_t c = 0; c < components; ++c) {
    const int h = std::max(1, segment[6 + 3 * c + 1] >> 4);
    const int v = std::max(1, segment[6 + 3 * c + 1] & 15);
    blocks += std::ceil(std::ceil(width * h / maxH) / 8) * std::ceil(std::ceil(height * v / maxV) / 8);
  }
  if (blocks * 2 > double(size) * 8)
    Refuse(name, L"JPEG data too short for its size");
}

// A Huffman table holds at most 256 codes. The tables are read as a decoder
// reads them: a segment too short for its last table reads on past its end.
void CheckJpegHuffmanTables(const std::wstring& name, const uint8_t* data, std::size_t size,
                            std::size_t start, uint32_t length) {
  int64_t left = int64_t(length) - 2;
  std::size_t pos = start;
  while (left > 0) {
    uint32_t codes = 0;
    for (std::size_t i = pos + 1; i <= pos + 16 && i < size; ++i)
      codes += data[i];
    if (codes > 256)
      Refuse(name, L"JPEG Huffman table too large");
    pos += 17 + codes;
    left -= 17 + codes;
  }
}

void CheckJpeg(const std::wstring& name, const uint8_t* data, std::size_t size) {
  bool frameSeen = false;
  std::size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) {
      ++pos; // entropy-coded data
      continue;
    }
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {
      ++pos; // fill byte
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += 2; // stuffed byte or a marker without a segment
      continue;
    }
    if (marker == 0xD9)
      return;
    const uint32_t length = BigEndian16(data + pos + 2);
    const uint8_t* segment = data + pos + 4;
    if (length < 2 || length > size - pos - 2)
      return; // the decoder reports it
    if ((marker == 0xC0 || marker == 0xC1) && length >= 8 && !frameSeen)
      CheckJpegFrame(name, segment, length, size);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      frameSeen = true;
    if (marker == 0xC4)
      CheckJpegHuffmanTables(name, data, size, pos + 4, length);
    pos += 2 + length;
  }
}

} // namespace

void CheckEncodedImage(const std::wstring& name, const uint8_t* data, std::size_t size) {
  static const uint8_t c_PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, c_PngSignature, 8) == 0)
    CheckPng(name, data, size);
  else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
    CheckJpeg(name, data, size);
}

} // namespace tsr::impl
