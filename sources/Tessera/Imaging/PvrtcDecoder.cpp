/*
 * Decompresses PVRTC data with 2 or 4 bits per pixel into RGBA bytes. Each 8-byte block holds a
 * modulation word and a word with two colours. The words are first brought from Morton order into
 * row order, then expanded to one blend weight per pixel, and weights that are not stored are
 * derived from neighbours. Last, both colour sets are interpolated between block centres and mixed
 * by the weight. The stages must run in this order, as each reads the complete result of the one
 * before.
 */
#include "Imaging/PvrtcDecoder.h"

#include <algorithm>
#include <vector>

namespace tsr::impl {

namespace {

struct Rgba {
  int r, g, b, a;
};

uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Repeating the top bits in the gap makes the range reach both ends: 0 stays 0, 31 becomes 255,
// and 16 becomes 132.
int Expand5(int v) {
  return (v << 3) | (v >> 2);
}
int Expand4(int v) {
  return (v << 4) | v;
}
int Expand3(int v) {
  return (v << 5) | (v << 2) | (v >> 1);
}

// Colour A: bits 1-15 of the colour word; bit 15 opaque.
Rgba ColorA(uint32_t word) {
  if (word & 0x8000)
    return {Expand5((word >> 10) & 0x1F), Expand5((word >> 5) & 0x1F), Expand4((word >> 1) & 0xF), 255};
  // Blue has one bit less than in colour B because bit 0 of the word is the mode flag. The 3-bit
  // alpha is doubled to 4 bits, so its maximum 7 becomes 14 and then 238; only the opaque form
  // reaches 255.
  return {Expand4((word >> 8) & 0xF), Expand4((word >> 4) & 0xF), Expand3((word >> 1) & 0x7),
          Expand4(static_cast<int>((word >> 12) & 0x7) << 1)};
}

// Colour B: bits 16-31 of the colour word; bit 31 opaque.
Rgba ColorB(uint32_t word) {
  if (word & 0x80000000u)
    return {Expand5((word >> 26) & 0x1F), Expand5((word >> 21) & 0x1F), Expand5((word >> 16) & 0x1F), 255};
  return {Expand4((word >> 24) & 0xF), Expand4((word >> 20) & 0xF), Expand4((word >> 16) & 0xF),
          Expand4(static_cast<int>((word >> 28) & 0x7) << 1)};
}

// Block index in Morton order: bits of y and x interleaved (y lowest) up to
// the smaller dimension, the rest of the larger one on top.
uint32_t Twiddle(uint32_t blocksX, uint32_t blocksY, uint32_t x, uint32_t y) {
  // Both block counts must be powers of two. For 8 x 4 blocks, x = 5 and y = 2 interleave to 6,
  // the remaining x bit adds 1 << 4, and the index is 22.
  const uint32_t minDim = std::min(blocksX, blocksY);
  uint32_t result = 0;
  uint32_t bit = 1;
  int shift = 0;
  while (bit < minDim) {
    if (y & bit)
      result |= 1u << (2 * shift);
    if (x & bit)
      result |= 1u << (2 * shift + 1);
    bit <<= 1;
    ++shift;
  }
  const uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
  return result | (rest << (2 * shift));
}

uint32_t NextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v)
    p <<= 1;
  return p;
}

} // namespace

// rgba must have room for width * height * 4 bytes. Sizes need not be multiples of the block;
// partial blocks are decoded whole and cut off on output.
void PVRTCDecompress(const uint8_t* data, std::size_t size, bool twoBit, int width, int height,
                     uint8_t* rgba) {
  if (width <= 0 || height <= 0)
    return;
  const int bw = twoBit ? 8 : 4;
  const int bh = 4;
  const int blocksX = (width + bw - 1) / bw;
  const int blocksY = (height + bh - 1) / bh;
  // The Morton index is computed on a grid rounded up to powers of two, so 5 blocks count as 8,
  // while the word arrays keep the real grid.
  const uint32_t twX = NextPowerOfTwo(static_cast<uint32_t>(blocksX));
  const uint32_t twY = NextPowerOfTwo(static_cast<uint32_t>(blocksY));
  const std::size_t blockCount = static_cast<std::size_t>(blocksX) * blocksY;

  // Per block: modulation word and colour word.
  std::vector<uint32_t> modWords(blockCount), colorWords(blockCount);
  for (int by = 0; by < blocksY; ++by) {
    for (int bx = 0; bx < blocksX; ++bx) {
      const std::size_t offset = static_cast<std::size_t>(Twiddle(twX, twY, bx, by)) * 8;
      const std::size_t index = static_cast<std::size_t>(by) * blocksX + bx;
      // Blocks beyond the end of the data keep zero words, which decode as transparent black.
      if (offset + 8 <= size) {
        modWords[index] = ReadWord(data + offset);
        colorWords[index] = ReadWord(data + offset + 4);
      }
    }
  }

  // Modulation per pixel of the block grid, in eighths of B; -1 = derive from
  // neighbours (2-bit checkerboard mode); punch marks transparent pixels.
  const int fullW = blocksX * bw;
  const int fullH = blocksY * bh;
  std::vector<int8_t> modulation(static_cast<std::size_t>(fullW) * fullH);
  // derive is 0 for pixels with a stored weight; 1 averages four neighbours, 2 the left and right
  // ones, 3 those above and below.
  std::vector<uint8_t> punch(modulation.size()), derive(modulation.size());
  static const int8_t c_values[4] = {0, 3, 5, 8};
  for (int by = 0; by < blocksY; ++by) {
    for (int bx = 0; bx < blocksX; ++bx) {
      const std::size_t index = static_cast<std::size_t>(by) * blocksX + bx;
      uint32_t bits = modWords[index];
      const bool modeBit = (colorWords[index] & 1) != 0;
      for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
          const std::size_t p = static_cast<std::size_t>(by * bh + y) * fullW + bx * bw + x;
          if (!twoBit) {
            const int v = static_cast<int>((bits >> (2 * (y * 4 + x))) & 3);
            if (modeBit) {
              // In this mode codes 1 and 2 both mean an even mix, and code 2 also makes the pixel
              // transparent.
              modulation[p] = static_cast<int8_t>(v == 0 ? 0 : v == 3 ? 8 : 4);
              punch[p] = v == 2;
            } else {
              modulation[p] = c_values[v];
            }
          } else if (!modeBit) {
            modulation[p] = static_cast<int8_t>(((bits >> (y * 8 + x)) & 1) ? 8 : 0);
          }
        }
      }
      if (twoBit && modeBit) {
        // Values for every other pixel; bit 0 chooses how the others are
        // derived and takes the value of bit 1 (bit 20 that of bit 21).
        int how = 1;
        // Bit 0 set means averaging along one axis, and bit 20 then chooses which. With bit 0
        // clear, bit 20 is an ordinary value bit and must not be replaced.
        if (bits & 1) {
          how = (bits & (1u << 20)) ? 3 : 2;
          bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
        }
        bits = (bits & ~1u) | ((bits >> 1) & 1u);
        int taken = 0;
        for (int y = 0; y < bh; ++y) {
          for (int x = 0; x < bw; ++x) {
            const std::size_t p = static_cast<std::size_t>(by * bh + y) * fullW + bx * bw + x;
            // Half of the 8 x 4 pixels carry a 2-bit code, 16 in all, which uses up the 32 bits.
            if (((x ^ y) & 1) == 0) {
              modulation[p] = c_values[(bits >> (2 * taken)) & 3];
              ++taken;
            } else {
              derive[p] = static_cast<uint8_t>(how);
            }
          }
        }
      }
    }
  }
  auto at = [&](int x, int y) {
    // The remainder of a negative number is negative in C++, so the width is added before the
    // second one: -1 in a width of 16 becomes 15.
    x = (x % fullW + fullW) % fullW;
    y = (y % fullH + fullH) % fullH;
    return static_cast<int>(modulation[static_cast<std::size_t>(y) * fullW + x]);
  };
  // Block sides are even, so the neighbours of a derived pixel have the other parity, also across
  // block edges and wrapping, and hold stored weights.
  std::vector<int8_t> resolved(modulation);
  for (int y = 0; y < fullH; ++y) {
    for (int x = 0; x < fullW; ++x) {
      const std::size_t p = static_cast<std::size_t>(y) * fullW + x;
      switch (derive[p]) {
      case 1:
        resolved[p] =
            static_cast<int8_t>((at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) / 4);
        break;
      case 2:
        resolved[p] = static_cast<int8_t>((at(x - 1, y) + at(x + 1, y) + 1) / 2);
        break;
      case 3:
        resolved[p] = static_cast<int8_t>((at(x, y - 1) + at(x, y + 1) + 1) / 2);
        break;
      default:
        break;
      }
    }
  }

  // Colours A and B are sampled at block centres and filtered bilinearly,
  // wrapping at the edges.
  std::vector<Rgba> colorsA(blockCount), colorsB(blockCount);
  for (std::size_t i = 0; i < blockCount; ++i) {
    colorsA[i] = ColorA(colorWords[i]);
    colorsB[i] = ColorB(colorWords[i]);
  }
  auto block = [&](const std::vector<Rgba>& colors, int bx, int by) -> const Rgba& {
    bx = (bx % blocksX + blocksX) % blocksX;
    by = (by % blocksY + blocksY) % blocksY;
    return colors[static_cast<std::size_t>(by) * blocksX + bx];
  };
  auto filter = [&](const std::vector<Rgba>& colors, int x, int y) {
    // Moving by half a block measures from block centres. With 4 x 4 blocks, x = 0 gives sx = -2,
    // bx = -1 and fx = 2, an equal mix of the wrapped last column and the first. The -1 is
    // explicit because integer division would round -2 / 4 to 0.
    const int sx = x - bw / 2;
    const int sy = y - bh / 2;
    const int bx = sx >= 0 ? sx / bw : -1;
    const int by = sy >= 0 ? sy / bh : -1;
    const int fx = sx - bx * bw;
    const int fy = sy - by * bh;
    const Rgba& p = block(colors, bx, by);
    const Rgba& q = block(colors, bx + 1, by);
    const Rgba& r = block(colors, bx, by + 1);
    const Rgba& s = block(colors, bx + 1, by + 1);
    // The four weights add up to total, 16 or 32, so mix divides by it after adding half for
    // rounding.
    const int w00 = (bw - fx) * (bh - fy), w10 = fx * (bh - fy), w01 = (bw - fx) * fy, w11 = fx * fy;
    const int total = bw * bh;
    auto mix = [&](int a, int b, int c, int d) {
      return (a * w00 + b * w10 + c * w01 + d * w11 + total / 2) / total;
    };
    return Rgba{mix(p.r, q.r, r.r, s.r), mix(p.g, q.g, r.g, s.g), mix(p.b, q.b, r.b, s.b),
                mix(p.a, q.a, r.a, s.a)};
  };

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba a = filter(colorsA, x, y);
      const Rgba b = filter(colorsB, x, y);
      // Weights are indexed by the padded block width, the output by the real width.
      const std::size_t p = static_cast<std::size_t>(y) * fullW + x;
      const int m = resolved[p];
      uint8_t* out = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
      // m counts eighths of colour B, and the 4 rounds to nearest: 100 and 200 with m = 3 give
      // 1104 / 8 = 138.
      out[0] = static_cast<uint8_t>((a.r * (8 - m) + b.r * m + 4) / 8);
      out[1] = static_cast<uint8_t>((a.g * (8 - m) + b.g * m + 4) / 8);
      out[2] = static_cast<uint8_t>((a.b * (8 - m) + b.b * m + 4) / 8);
      out[3] = punch[p] ? 0 : static_cast<uint8_t>((a.a * (8 - m) + b.a * m + 4) / 8);
    }
  }
}

} // namespace tsr::impl
