// DirectDraw Surface reader: the top-level image, DXT1 to DXT5 or uncompressed.
#include <cstring>
#include <vector>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"
#include "DxtAlphaPalette.h"

using namespace BitmapIOInternal;

namespace {

const uint32_t kFlagPitch = 0x8;
const uint32_t kFlagLinearSize = 0x80000;
const uint32_t kPixelAlpha = 0x1;
const uint32_t kPixelFourCC = 0x4;
const uint32_t kCapsComplex = 0x8;
const uint32_t kCaps2Volume = 0x200000;

// The low bits stay zero, so full white 0xFFFF becomes 248, 252, 248 and not 255.
void Expand565(unsigned c, int* rgb) {
  rgb[0] = static_cast<int>((c >> 11) & 31) << 3;
  rgb[1] = static_cast<int>((c >> 5) & 63) << 2;
  rgb[2] = static_cast<int>(c & 31) << 3;
}

// Decodes one 8-byte colour block into 16 RGBA texels.
void DecodeColourBlock(const unsigned char* block, bool dxt1, unsigned char texels[16][4]) {
  // A block is two 5-6-5 end colours of two bytes each, then four bytes holding a 2-bit index per
  // texel.
  unsigned c0 = LE16(block), c1 = LE16(block + 2);
  int colours[4][4];
  Expand565(c0, colours[0]);
  Expand565(c1, colours[1]);
  colours[0][3] = colours[1][3] = colours[2][3] = colours[3][3] = 255;
  for (int ch = 0; ch < 3; ++ch) {
    int a = colours[0][ch], b = colours[1][ch];
    // In DXT1 the order of the end colours selects the mode: c0 > c1 gives four opaque colours,
    // otherwise there are three and a transparent one. The other formats take the four-colour
    // branch whatever the order.
    if (!dxt1 || c0 > c1) {
      // With channel values 248 and 0 the two steps between are 165 and 83.
      colours[2][ch] = (2 * a + b + 1) / 3;
      colours[3][ch] = (a + 2 * b + 1) / 3;
    } else {
      colours[2][ch] = (a + b) >> 1;
      colours[3][ch] = (a + 2 * b + 1) / 3;
    }
  }
  // Equal end colours count as the transparent mode too. Only alpha is cleared; the entry keeps
  // its interpolated colour.
  if (dxt1 && c0 <= c1)
    colours[3][3] = 0;
  // Texels run row by row from the top left, lowest bits first: texel 5, second row and second
  // column, uses bits 10 and 11.
  uint32_t indices = LE32(block + 4);
  for (int k = 0; k < 16; ++k) {
    const int* c = colours[(indices >> (2 * k)) & 3];
    for (int ch = 0; ch < 4; ++ch)
      texels[k][ch] = static_cast<unsigned char>(c[ch]);
  }
}

// Must run after DecodeColourBlock, which sets the same alpha bytes to 255. Each texel has four
// bits, low half of the byte first, and repeating them spans the full range: 15 becomes 255 and 8
// becomes 136.
void DecodeExplicitAlpha(const unsigned char* block, unsigned char texels[16][4]) {
  for (int k = 0; k < 16; ++k) {
    unsigned v = (block[k / 2] >> ((k & 1) * 4)) & 15;
    texels[k][3] = static_cast<unsigned char>((v << 4) | v);
  }
}

// Also has to follow DecodeColourBlock. Two alpha end values are followed by 48 bits of 3-bit
// indices into an eight-entry palette.
void DecodeInterpolatedAlpha(const unsigned char* block, unsigned char texels[16][4]) {
  int a0 = block[0], a1 = block[1];
  int values[8];
  DxtAlphaPalette(a0, a1, values);
  // The six bytes are joined first because an index can straddle two of them: texel 5 uses bits 15
  // to 17.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i)
    bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
  for (int k = 0; k < 16; ++k)
    texels[k][3] = static_cast<unsigned char>(values[(bits >> (3 * k)) & 7]);
}

// Gives 32 for an empty mask, an invalid shift for a 32-bit value, which is why MaskChannel
// returns early on 0.
int CountTrailingZeros(uint32_t mask) {
  int n = 0;
  while (n < 32 && !(mask & (1u << n)))
    ++n;
  return n;
}

int CountBits(uint32_t mask) {
  int n = 0;
  // Each turn clears the lowest set bit, so the loop runs once per set bit.
  for (; mask; mask &= mask - 1)
    ++n;
  return n;
}

// A channel of a packed pixel scaled to 8 bits.
unsigned char MaskChannel(uint32_t v, uint32_t mask) {
  if (mask == 0)
    return 0;
  int shift = CountTrailingZeros(mask);
  int bits = CountBits(mask);
  // Relies on the mask being one unbroken run of bits. Mask 0xF800 has shift 11 and 5 bits, so a
  // full channel is 31 << 3 = 248; a 10-bit channel drops its two lowest bits, 1023 >> 2 = 255.
  uint32_t value = (v & mask) >> shift;
  return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

} // namespace

bool CBitmapIO::LoadDDS(CFile& file) {
  // The offsets below count from the "DDS " signature, so the stream must stand at the start of
  // the file, where Detect leaves it.
  unsigned char header[128];
  if (!ReadExact(file, header, 128))
    return false;
  uint32_t flags = LE32(header + 8);
  uint32_t height = LE32(header + 12);
  uint32_t width = LE32(header + 16);
  uint32_t linearSize = LE32(header + 20);
  uint32_t depth = LE32(header + 24);
  uint32_t pixelFlags = LE32(header + 80);
  uint32_t fourCC = LE32(header + 84);
  uint32_t bitCount = LE32(header + 88);
  uint32_t masks[4] = {LE32(header + 92), LE32(header + 96), LE32(header + 100), LE32(header + 104)};
  uint32_t caps = LE32(header + 108);
  uint32_t caps2 = LE32(header + 112);
  if (LE32(header + 4) != 124 || LE32(header + 76) != 32 || width == 0 || height == 0)
    return false;
  if (width > static_cast<uint32_t>(kMaxDimension) || height > static_cast<uint32_t>(kMaxDimension))
    return false;

  // The depth field counts only when the caps mark the file as a volume; otherwise it is ignored.
  uint64_t slices = 1;
  if (depth > 1 && (caps & kCapsComplex) && (caps2 & kCaps2Volume))
    slices = depth;

  int dxt = 0;
  if (pixelFlags & kPixelFourCC) {
    if ((fourCC & 0x00FFFFFF) != ('D' | ('X' << 8) | ('T' << 16)))
      return false;
    // The fourth character is in the top byte, so "DXT5" gives 5. A character below '0' wraps in
    // the unsigned subtraction, turns negative in the cast and fails the range check.
    dxt = static_cast<int>((fourCC >> 24) - '0');
    if (dxt < 1 || dxt > 5)
      return false;
  } else if (bitCount == 0 || bitCount > 32 || bitCount % 8 != 0) {
    return false;
  }
  bool hasAlpha = (pixelFlags & kPixelAlpha) != 0;

  // Partial blocks are stored whole: a 5 x 5 DXT1 image has 2 x 2 blocks of 8 bytes, so levelSize
  // is 32.
  uint64_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  uint64_t blockBytes = dxt == 1 ? 8 : 16;
  uint64_t levelSize = dxt ? blocksWide * blocksHigh * blockBytes : uint64_t(width) * height * (bitCount / 8);
  // Bytes to read: the header's linear size when flagged, else a size worked out from the
  // dimensions.
  uint64_t amount;
  if (flags & kFlagLinearSize)
    amount = linearSize;
  else if (flags & kFlagPitch)
    amount = slices * height * width * (bitCount / 8);
  else
    amount = levelSize * slices;
  // Only whole slices inside the data are decoded.
  if (amount < levelSize || amount > static_cast<uint64_t>(Remaining(file))) {
    Free();
    return false;
  }
  // The check above makes this at least 1. A depth of 4 with data for two and a half slices gives
  // 2.
  uint64_t decodable = amount / levelSize;
  if (decodable < slices)
    slices = decodable;

  // amount is already limited to the bytes left in the stream, so a header cannot ask for a buffer
  // larger than the file.
  std::vector<unsigned char> data(amount);
  if (!ReadExact(file, data.data(), static_cast<long>(amount))) {
    Free();
    return false;
  }
  if (!Allocate(static_cast<int>(width), static_cast<int>(height)))
    return false;

  for (uint64_t slice = 0; slice < slices; ++slice) {
    const unsigned char* src = data.data() + slice * levelSize;
    if (dxt) {
      unsigned char texels[16][4];
      for (uint32_t by = 0; by < height; by += 4)
        for (uint32_t bx = 0; bx < width; bx += 4, src += blockBytes) {
          // DXT2 to DXT5 blocks are 16 bytes, the alpha half first and the colour half second.
          const unsigned char* colour = dxt == 1 ? src : src + 8;
          DecodeColourBlock(colour, dxt == 1, texels);
          if (dxt == 2 || dxt == 3)
            DecodeExplicitAlpha(src, texels);
          else if (dxt >= 4)
            DecodeInterpolatedAlpha(src, texels);
          // Blocks at the right and bottom edges reach past the image, and the extra texels are
          // dropped: at width 5 the second block supplies only column 4.
          for (int k = 0; k < 16; ++k) {
            uint32_t x = bx + k % 4, y = by + k / 4;
            if (x < width && y < height)
              std::memcpy(m_pImage + (static_cast<size_t>(y) * width + x) * 4, texels[k], 4);
          }
        }
    } else {
      uint32_t pixelBytes = bitCount / 8;
      for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i, src += pixelBytes) {
        // Joining the bytes lowest first lets the same masks work for 1 to 4 bytes per pixel.
        uint32_t v = 0;
        for (uint32_t b = 0; b < pixelBytes; ++b)
          v |= static_cast<uint32_t>(src[b]) << (8 * b);
        unsigned char* out = m_pImage + i * 4;
        out[0] = MaskChannel(v, masks[0]);
        out[1] = MaskChannel(v, masks[1]);
        out[2] = MaskChannel(v, masks[2]);
        if (hasAlpha) {
          unsigned char a = MaskChannel(v, masks[3]);
          int bits = CountBits(masks[3]);
          // Narrow alpha is stretched so that full stays full: one bit gives 128, raised to 255,
          // and four bits give 0xF0, filled to 0xFF. Wider fields stay as MaskChannel scaled them.
          if (bits == 1)
            a = a ? 255 : 0;
          else if (bits >= 2 && bits <= 4)
            a = static_cast<unsigned char>(a | (a >> 4));
          out[3] = a;
        } else {
          out[3] = 255;
        }
      }
    }
  }

  // DXT2 and DXT4 store colours already multiplied by alpha, so this divides it out: colour 64 at
  // alpha 128 becomes 128. Rounding can pass the top, as 128 at alpha 128 gives 256, hence the
  // clamp. Zero alpha is skipped because it cannot be divided by.
  if (dxt == 2 || dxt == 4) {
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
      unsigned char* p = m_pImage + i * 4;
      if (p[3] == 0)
        continue;
      for (int ch = 0; ch < 3; ++ch) {
        unsigned v = p[ch] * 256u / p[3];
        p[ch] = static_cast<unsigned char>(v > 255 ? 255 : v);
      }
    }
  }
  return true;
}
