/*
 * Compresses a 4 x 4 block by reducing its texels to 5:6:5 colours, taking the two furthest apart
 * as end points and giving each texel the index of the nearest palette colour. EncodeBlock
 * prepares the colours and alphas, then leaves the packing to the helpers. DXT1 output is the
 * colour part alone; the other formats put 8 bytes of alpha before it. No state is kept between
 * blocks.
 */
#include "DxtEncoder.h"

#include <cstdlib>

#include "DxtAlphaPalette.h"

namespace DxtEncoder {

namespace {

// Fills the low bits with zeros, so 31 becomes 248. End points and texels both pass through here,
// which keeps their distances comparable.
void Expand(unsigned c, int* rgb) {
  rgb[0] = static_cast<int>((c >> 11) & 31) << 3;
  rgb[1] = static_cast<int>((c >> 5) & 63) << 2;
  rgb[2] = static_cast<int>(c & 31) << 3;
}

// Squared distance, enough for comparing; its largest value, 186512, fits an int easily.
int Distance(const int* a, const int* b) {
  int d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return d0 * d0 + d1 * d1 + d2 * d2;
}

void Put16(unsigned char* out, unsigned v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
}

// Colour part: end points and 2-bit indices. In the three-colour mode
// texels with alpha below 128 take the transparent index 3.
void EncodeColour(const unsigned colours[16], const unsigned char alphas[16], unsigned c0, unsigned c1,
                  bool threeColour, unsigned char* out) {
  int palette[4][3];
  Expand(c0, palette[0]);
  Expand(c1, palette[1]);
  for (int ch = 0; ch < 3; ++ch) {
    int a = palette[0][ch], b = palette[1][ch];
    if (threeColour) {
      // Index 2 is the midpoint in this mode, and index 3 is left for transparent texels.
      palette[2][ch] = (a + b) >> 1;
      palette[3][ch] = 0;
    } else {
      // The added 1 rounds to nearest: end points 248 and 0 give 497 / 3 = 165 and 249 / 3 = 83.
      palette[2][ch] = (2 * a + b + 1) / 3;
      palette[3][ch] = (a + 2 * b + 1) / 3;
    }
  }
  uint32_t indices = 0;
  for (int k = 0; k < 16; ++k) {
    int index = 3;
    if (!threeColour || alphas[k] >= 128) {
      int rgb[3];
      Expand(colours[k], rgb);
      // Opaque texels must not choose entry 3 in the three-colour mode, or they would turn
      // transparent.
      int entries = threeColour ? 3 : 4;
      int best = Distance(rgb, palette[0]);
      index = 0;
      for (int e = 1; e < entries; ++e) {
        int d = Distance(rgb, palette[e]);
        if (d < best) {
          best = d;
          index = e;
        }
      }
    }
    // Texel 0 takes the lowest two bits, and the bytes are stored lowest first.
    indices |= static_cast<uint32_t>(index) << (2 * k);
  }
  Put16(out, c0);
  Put16(out + 2, c1);
  for (int i = 0; i < 4; ++i)
    out[4 + i] = static_cast<unsigned char>(indices >> (8 * i));
}

// Interpolated alpha against the palette a reader picks for the stored end points.
void EncodeInterpolatedAlpha(const unsigned char alphas[16], unsigned char* out) {
  int lo = 255, hi = 0;
  for (int k = 0; k < 16; ++k) {
    if (alphas[k] < lo)
      lo = alphas[k];
    if (alphas[k] > hi)
      hi = alphas[k];
  }
  // The larger value goes first to select the palette with six steps. If all alphas are equal the
  // other palette applies, but entry 0 matches exactly and every index is 0.
  int a0 = hi, a1 = lo;
  int values[8];
  DxtAlphaPalette(a0, a1, values);
  uint64_t bits = 0;
  for (int k = 0; k < 16; ++k) {
    int best = 256, index = 0;
    for (int e = 0; e < 8; ++e) {
      int d = std::abs(alphas[k] - values[e]);
      if (d < best) {
        best = d;
        index = e;
      }
    }
    // Sixteen 3-bit indices make 48 bits, hence the 64-bit accumulator and the six bytes written
    // below.
    bits |= static_cast<uint64_t>(index) << (3 * k);
  }
  out[0] = static_cast<unsigned char>(a0);
  out[1] = static_cast<unsigned char>(a1);
  for (int i = 0; i < 6; ++i)
    out[2 + i] = static_cast<unsigned char>(bits >> (8 * i));
}

} // namespace

void EncodeBlock(const unsigned char texels[16][4], int format, unsigned char* out) {
  unsigned colours[16];
  unsigned char alphas[16];
  // DXT2 and DXT4 hold colour already multiplied by alpha: 200 at alpha 128 becomes 200 * 128 >> 8
  // = 100.
  bool premultiply = format == 1 || format == 3;
  for (int k = 0; k < 16; ++k) {
    unsigned r = texels[k][0], g = texels[k][1], b = texels[k][2], a = texels[k][3];
    if (premultiply) {
      r = r * a >> 8;
      g = g * a >> 8;
      b = b * a >> 8;
    }
    alphas[k] = static_cast<unsigned char>(a);
    colours[k] = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  }

  // The two texels furthest apart become the end points.
  int first = 0, second = 1, best = -1;
  // Starting best at -1 lets the first pair win even in a block of one colour, where the distances
  // are all 0.
  for (int i = 0; i < 16; ++i) {
    int ci[3];
    Expand(colours[i], ci);
    for (int j = i + 1; j < 16; ++j) {
      int cj[3];
      Expand(colours[j], cj);
      int d = Distance(ci, cj);
      if (d > best) {
        best = d;
        first = i;
        second = j;
      }
    }
  }
  unsigned c0 = colours[first], c1 = colours[second];

  if (format == 0) {
    bool transparent = false;
    for (int k = 0; k < 16; ++k)
      transparent = transparent || alphas[k] < 128;
    // A DXT1 reader tells the mode from the order of the end points: c0 > c1 means four colours,
    // otherwise three with transparency. Equal end points in an opaque block are harmless, as all
    // texels then share one colour and take index 0.
    if (transparent ? c0 > c1 : c0 < c1) {
      unsigned t = c0;
      c0 = c1;
      c1 = t;
    }
    EncodeColour(colours, alphas, c0, c1, transparent, out);
    return;
  }
  if (format == 1 || format == 2) {
    // Two alphas share a byte, the earlier in the low half, keeping their top four bits: 0x80 and
    // 0xF0 give 0xF8.
    for (int k = 0; k < 8; ++k)
      out[k] = static_cast<unsigned char>((alphas[2 * k] >> 4) | (alphas[2 * k + 1] & 0xF0));
  } else {
    EncodeInterpolatedAlpha(alphas, out);
  }
  // Alpha is stored apart, so the colour part uses four colours whatever the order of the end
  // points.
  EncodeColour(colours, alphas, c0, c1, false, out + 8);
}

} // namespace DxtEncoder
