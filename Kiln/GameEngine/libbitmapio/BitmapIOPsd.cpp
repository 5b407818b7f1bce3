// Photoshop reader: version 1, depths 8 and 16, grey, indexed, RGB and CMYK.
#include <cstring>
#include <vector>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"

using namespace BitmapIOInternal;

namespace {

// Planar components, raw or PackBits; runs continue across rows and channels.
struct CPsdComponentSource {
  CByteReader& reader;
  int componentBytes;
  bool compressed;
  // Components still owed by the current packet; at zero, Next reads a new count byte first.
  int runLeft = 0;
  bool runRepeats = false;
  unsigned char prev[2] = {0, 0};

  // The component's value: the byte at depth 8, the big-endian word at depth 16.
  bool Next(unsigned& value) {
    unsigned char in[2];
    if (!compressed) {
      if (!reader.Read(in, componentBytes))
        return false;
    } else {
      if (runLeft == 0) {
        unsigned char count;
        if (!reader.ReadByte(count))
          return false;
        runRepeats = count >= 128;
        // A count of 254 gives 257 - 254 = 3 copies of one component, while a count of 2 announces
        // 3 literal ones.
        runLeft = runRepeats ? 257 - count : count + 1;
        if (runRepeats && !reader.Read(prev, componentBytes))
          return false;
      }
      --runLeft;
      if (runRepeats)
        std::memcpy(in, prev, static_cast<size_t>(componentBytes));
      else if (!reader.Read(in, componentBytes))
        return false;
    }
    value = componentBytes == 2 ? BE16(in) : in[0];
    return true;
  }
};

enum { kModeGrey = 1, kModeIndexed = 2, kModeRGB = 3, kModeCMYK = 4 };

} // namespace

// Checks the header before calling Free, so a file refused there leaves the current image alone;
// later failures do not bring it back. The planar samples are then spread into interleaved RGBA,
// and the alpha argument fills the fourth byte where no stored plane is used for it.
bool CBitmapIO::LoadPSD(CFile& file, unsigned char alpha) {
  unsigned char header[26];
  if (!ReadExact(file, header, 26))
    return false;
  int version = BE16(header + 4);
  int channels = BE16(header + 12);
  uint32_t height = BE32(header + 14);
  uint32_t width = BE32(header + 18);
  int depth = BE16(header + 22);
  int mode = BE16(header + 24);
  if (version != 1 || channels < 1 || channels > 24 || height == 0 || width == 0 ||
      (depth != 1 && depth != 8 && depth != 16))
    return false;
  // Compared as unsigned, so a huge stored value is refused before the casts to int further down.
  if (width > static_cast<uint32_t>(kMaxDimension) || height > static_cast<uint32_t>(kMaxDimension))
    return false;

  Free();
  unsigned char colourData[4];
  if (!ReadExact(file, colourData, 4))
    return false;
  uint32_t colourLength = BE32(colourData);
  if (colourLength > static_cast<uint32_t>(Remaining(file)))
    return false;
  // Planar like the image: all reds, then all greens, then all blues. 768 bytes make 256 entries,
  // with the green of entry 5 at 256 + 5 = 261.
  std::vector<unsigned char> palette;
  if (mode == kModeIndexed) {
    if (colourLength % 3 != 0)
      return false;
    palette.resize(colourLength);
    if (!ReadExact(file, palette.data(), static_cast<long>(colourLength)))
      return false;
  } else {
    file.Seek(static_cast<long>(colourLength), 1);
  }
  size_t paletteEntries = palette.size() / 3;

  // Image resources, then layers and masks: each a length and its data.
  for (int section = 0; section < 2; ++section) {
    unsigned char length[4];
    if (!ReadExact(file, length, 4))
      return false;
    uint32_t skip = BE32(length);
    if (skip > static_cast<uint32_t>(Remaining(file)))
      return false;
    file.Seek(static_cast<long>(skip), 1);
  }
  unsigned char compression[2];
  if (!ReadExact(file, compression, 2))
    return false;
  bool compressed = BE16(compression) != 0;
  if (compressed) {
    // The table of packed row lengths takes two bytes per row and channel, so 3 channels of 100
    // rows take 600. It can be skipped because the decoder follows the packets and needs no row
    // starts.
    long table = static_cast<long>(channels) * static_cast<long>(height) * 2;
    if (table > Remaining(file))
      return false;
    file.Seek(table, 1);
  }
  if (depth == 1)
    return false;
  int componentBytes = depth / 8;

  // Grey and indexed images use the first plane and leave the rest unread, which is accepted at
  // depth 8; at depth 16 a second channel is refused.
  bool singlePlane = channels == 1 || depth == 8;
  int planes;
  switch (mode) {
  case kModeGrey:
  case kModeIndexed:
    if (!singlePlane)
      return false;
    planes = 1;
    break;
  case kModeRGB:
    if (channels < 3)
      return false;
    planes = channels;
    break;
  case kModeCMYK:
    if (channels < 4)
      return false;
    planes = channels;
    break;
  default:
    return false;
  }

  long pixels = static_cast<long>(width) * static_cast<long>(height);
  long remaining = Remaining(file);
  long components = pixels * planes;
  // Refuses sizes the rest of the file cannot fill before memory is allocated for them. A packet
  // of 1 + componentBytes bytes yields at most 129 components, so at depth 8 a remainder of 1000
  // bytes allows 500 * 129 = 64500.
  if (compressed ? components > remaining / (1 + componentBytes) * 129
                 : components * componentBytes > remaining)
    return false;
  if (!Allocate(static_cast<int>(width), static_cast<int>(height)))
    return false;

  CByteReader reader(file);
  // One source serves all planes, since a packet may still be open when a plane ends.
  CPsdComponentSource source{reader, componentBytes, compressed};
  unsigned char* image = m_pImage;
  for (int plane = 0; plane < planes; ++plane) {
    for (long i = 0; i < pixels; ++i) {
      unsigned value;
      if (!source.Next(value)) {
        Free();
        return false;
      }
      // Depth 16 keeps the high byte, so 0xABCD becomes 0xAB.
      unsigned char byte = static_cast<unsigned char>(componentBytes == 2 ? value >> 8 : value);
      unsigned char* out = image + i * 4;
      if (mode == kModeGrey) {
        out[0] = out[1] = out[2] = byte;
        out[3] = alpha;
      } else if (mode == kModeIndexed) {
        // Tests the full value rather than the shortened byte, because a 16-bit index can lie far
        // beyond the palette.
        if (value >= paletteEntries) {
          Free();
          return false;
        }
        out[0] = palette[value];
        out[1] = palette[paletteEntries + value];
        out[2] = palette[2 * paletteEntries + value];
        out[3] = alpha;
      } else if (plane < 4) {
        // Plane 3 is alpha for RGB but black for CMYK, where it waits in out[3] for the step
        // below. Further RGB planes are read and dropped.
        out[plane] = byte;
      } else if (plane == 4 && mode == kModeCMYK) {
        // Held back until the ink has been turned into colour.
        out[3] = byte;
      }
    }
    // Runs once black is complete for the whole image and before a fifth plane, which would
    // overwrite it in out[3]. The inks are stored inverted, 255 meaning no ink, so multiplying
    // gives colour: 200 with black 128 becomes 200 * 128 / 256 = 100.
    if (mode == kModeCMYK && plane == 3) {
      for (long i = 0; i < pixels; ++i) {
        unsigned char* out = image + i * 4;
        unsigned k = out[3];
        out[0] = static_cast<unsigned char>(out[0] * k / 256);
        out[1] = static_cast<unsigned char>(out[1] * k / 256);
        out[2] = static_cast<unsigned char>(out[2] * k / 256);
        out[3] = alpha;
      }
    }
  }
  // With three channels no plane has written the fourth byte.
  if (mode == kModeRGB && channels == 3) {
    for (long i = 0; i < pixels; ++i)
      image[i * 4 + 3] = alpha;
  }
  return true;
}
