// Truevision TGA reader: types 1, 2, 3 and their run-length forms.
#include <cstring>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"

using namespace BitmapIOInternal;

namespace {

// Hands out one stored pixel per call, raw or from run-length packets. The packet state lives
// between calls, so a packet may run past the end of a row.
struct CTgaPixelSource {
  CByteReader& reader;
  int pixelBytes;
  bool compressed;
  int runLeft = 0;
  bool runRepeats = false;
  unsigned char prev[4] = {0, 0, 0, 0};

  bool Next(unsigned char* out) {
    if (!compressed)
      return reader.Read(out, pixelBytes);
    if (runLeft == 0) {
      unsigned char count;
      if (!reader.ReadByte(count))
        return false;
      runRepeats = count >= 128;
      // A count of 130 repeats one pixel 130 - 127 = 3 times; a count of 2 means that 3 literal
      // pixels follow.
      runLeft = runRepeats ? count - 127 : count + 1;
      if (runRepeats && !reader.Read(prev, pixelBytes))
        return false;
    }
    --runLeft;
    if (runRepeats) {
      std::memcpy(out, prev, static_cast<size_t>(pixelBytes));
      return true;
    }
    return reader.Read(out, pixelBytes);
  }
};

// Widens three 5-bit fields by shifting, so full intensity 31 becomes 248. For example 0x7C00
// gives red 248, green 0 and blue 0; the top bit is ignored and alpha comes from the caller.
void Convert16(const unsigned char* in, unsigned char alpha, unsigned char* out) {
  unsigned v = LE16(in);
  out[0] = static_cast<unsigned char>(((v >> 10) & 31) << 3);
  out[1] = static_cast<unsigned char>(((v >> 5) & 31) << 3);
  out[2] = static_cast<unsigned char>((v & 31) << 3);
  out[3] = alpha;
}

} // namespace

// Expects the 18 header bytes to be read already and the file to stand just behind them, since the
// first seek is relative.
bool CBitmapIO::LoadTGA(CFile& file, const unsigned char* header, unsigned char alpha) {
  int type = header[2];
  // Bit 3 marks the run-length form: type 10 is 8 + 2, compressed true colour. The mask in the
  // test below refuses types with bits outside 0, 1 and 3.
  int baseType = type & 7;
  bool compressed = (type & 8) != 0;
  if (baseType < 1 || baseType > 3 || (type & ~0xB) != 0)
    return false;
  int width = LE16(header + 12);
  int height = LE16(header + 14);
  if (width > kMaxDimension || height > kMaxDimension)
    return false;
  int depth = header[16];
  int descriptor = header[17];
  int pixelBytes = depth / 8;

  file.Seek(header[0], 1);

  // Colour-mapped 8-bit pixels carry their palette after the identification field.
  unsigned char palette[256][4];
  // Zeroed so that an index beyond the stored entries gives transparent black.
  std::memset(palette, 0, sizeof(palette));
  bool grey = depth == 8 && baseType == 3;
  bool mapped = depth == 8 && !grey;
  if (mapped) {
    int mapLength = LE16(header + 5);
    int entryBits = header[7];
    int entryBytes = entryBits == 15 || entryBits == 16 ? 2 : entryBits == 24 ? 3 : entryBits == 32 ? 4 : 0;
    // The limit of 256 keeps the read within entries and the loop within palette.
    if (entryBytes == 0 || mapLength > 256)
      return false;
    unsigned char entries[256 * 4];
    if (!ReadExact(file, entries, static_cast<long>(mapLength) * entryBytes)) {
      Free();
      return false;
    }
    for (int i = 0; i < mapLength; ++i) {
      const unsigned char* e = entries + i * entryBytes;
      if (entryBytes == 2) {
        Convert16(e, alpha, palette[i]);
      } else {
        // Entries are stored blue first; swapping them here lets the pixel loop copy four bytes as
        // they are.
        palette[i][0] = e[2];
        palette[i][1] = e[1];
        palette[i][2] = e[0];
        palette[i][3] = entryBytes == 4 ? e[3] : alpha;
      }
    }
  }

  long pixels = static_cast<long>(width) * height;
  // A packet covers at most 128 pixels, so 300 pixels of 3 bytes need at least 3 packets of 4
  // bytes, 12 in all. Shorter input is refused before allocating.
  long minimum = compressed ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  if (Remaining(file) < minimum || !Allocate(width, height)) {
    Free();
    return false;
  }

  CByteReader reader(file);
  CTgaPixelSource source{reader, pixelBytes, compressed};
  bool topFirst = (descriptor & 0x20) != 0;
  bool rightToLeft = (descriptor & 0x10) != 0;
  unsigned char in[4];
  for (long i = 0; i < pixels; ++i) {
    if (!source.Next(in)) {
      Free();
      return false;
    }
    // The pixel number follows file order, and the flips turn it into a place in the top-first
    // image. With 4 rows stored bottom first, file row 0 lands in row 3.
    long row = i / width, col = i % width;
    if (!topFirst)
      row = height - 1 - row;
    if (rightToLeft)
      col = width - 1 - col;
    unsigned char* out = m_pImage + (row * width + col) * 4;
    switch (depth) {
    case 32:
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
      break;
    case 24:
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = alpha;
      break;
    case 16:
      Convert16(in, alpha, out);
      break;
    default:
      if (grey) {
        out[0] = out[1] = out[2] = in[0];
        // An alpha argument of 255 makes the pixel opaque, while 0 leaves the grey level as its
        // opacity: level 64 gets alpha 64.
        out[3] = static_cast<unsigned char>(in[0] | alpha);
      } else {
        std::memcpy(out, palette[in[0]], 4);
      }
      break;
    }
  }
  return true;
}
