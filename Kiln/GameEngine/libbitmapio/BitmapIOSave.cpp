// TGA and DDS writers.
#include <cstring>
#include <vector>

#include "BitmapIO.h"
#include "BitmapIOInternal.h"
#include "DxtEncoder.h"
#include "Engine/Assert.h"

using namespace BitmapIOInternal;

// Writes uncompressed 32-bit pixels, blue first. Image and size are asserted, so a call without an
// image stops the program, whereas SaveDDS returns false.
bool CBitmapIO::SaveTGA(CFile& file) {
  ENGINE_ASSERT(m_pImage);
  ENGINE_ASSERT(m_Width > 0 && m_Height > 0);
  unsigned char header[18] = {0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0};
  PutLE16(header + 12, static_cast<uint32_t>(m_Width));
  PutLE16(header + 14, static_cast<uint32_t>(m_Height));
  header[16] = 32;
  header[17] = 0;
  if (file.Write(header, 18) != 18)
    return false;
  std::vector<unsigned char> row(static_cast<size_t>(m_Width) * 4);
  // Descriptor 0 declares the bottom row first, so rows go out from last to first; LoadTGA turns
  // them back.
  for (int y = m_Height - 1; y >= 0; --y) {
    const unsigned char* in = m_pImage + static_cast<size_t>(y) * m_Width * 4;
    for (int x = 0; x < m_Width; ++x) {
      row[x * 4] = in[x * 4 + 2];
      row[x * 4 + 1] = in[x * 4 + 1];
      row[x * 4 + 2] = in[x * 4];
      row[x * 4 + 3] = in[x * 4 + 3];
    }
    if (file.Write(row.data(), static_cast<long>(row.size())) != static_cast<long>(row.size()))
      return false;
  }
  return true;
}

// Encodes the whole image in memory before the first write, so a refused format or a missing image
// leaves the file untouched. Rows stay top first, unlike in SaveTGA.
bool CBitmapIO::SaveDDS(CFile& file, EDDSFormat format) {
  if (format < DDS_DXT1 || format > DDS_DXT5)
    return false;
  if (!m_pImage || m_Width <= 0 || m_Height <= 0)
    return false;
  // Whole blocks: partial blocks at the edges are encoded with clamped texels.
  size_t blocksWide = (static_cast<size_t>(m_Width) + 3) / 4;
  size_t blocksHigh = (static_cast<size_t>(m_Height) + 3) / 4;
  // A 5 x 5 image needs 2 x 2 blocks: 32 bytes as DXT1, 64 in the other formats.
  size_t blockBytes = format == DDS_DXT1 ? 8 : 16;
  size_t dataSize = blocksWide * blocksHigh * blockBytes;

  unsigned char header[128];
  std::memset(header, 0, sizeof(header));
  std::memcpy(header, "DDS ", 4);
  // The header's own size leaves out the four magic bytes.
  PutLE32(header + 4, 124);
  PutLE32(header + 8, 0x80000);
  PutLE32(header + 12, static_cast<uint32_t>(m_Height));
  PutLE32(header + 16, static_cast<uint32_t>(m_Width));
  PutLE32(header + 20, static_cast<uint32_t>(dataSize));
  PutLE32(header + 28, 1);
  PutLE32(header + 76, 32);
  PutLE32(header + 80, 0x1004);
  std::memcpy(header + 84, "DXT", 3);
  // The format number is one below the digit in its name: 4 gives '5'.
  header[87] = static_cast<unsigned char>('1' + format);

  std::vector<unsigned char> blocks(dataSize);
  unsigned char* out = blocks.data();
  unsigned char texels[16][4];
  for (int y = 0; y < m_Height; y += 4) {
    for (int x = 0; x < m_Width; x += 4, out += blockBytes) {
      for (int k = 0; k < 16; ++k) {
        // Numbers the texels row by row, as EncodeBlock expects, so k = 6 is column 2 of row 1. At
        // width 5 the block at x = 4 takes column 4 four times in each row.
        int tx = x + k % 4, ty = y + k / 4;
        if (tx >= m_Width)
          tx = m_Width - 1;
        if (ty >= m_Height)
          ty = m_Height - 1;
        std::memcpy(texels[k], m_pImage + (static_cast<size_t>(ty) * m_Width + tx) * 4, 4);
      }
      DxtEncoder::EncodeBlock(texels, format, out);
    }
  }
  if (file.Write(header, 128) != 128)
    return false;
  return file.Write(blocks.data(), static_cast<long>(dataSize)) == static_cast<long>(dataSize);
}
