/*
 * Lets the particle engine run without a screen or files. NullDevice hands out new heap objects
 * for vertex buffers, textures and bitmaps and ignores state and draw calls, while MemoryIO serves
 * a byte string through one position that Read and Seek share. The device keeps no pointer to what
 * it creates, so the receiver has to release it.
 */
#pragma once
// Doubles of the particle engine's host shared by its tests, benchmark and
// fuzz target: a device that accepts everything and draws nothing, and a
// host stream over bytes in memory.
#include <cstring>
#include <string>
#include <utility>

#include "KilnParticles/KilnGraphics.h"
#include "KilnParticles/KilnInterface.h"

namespace kilntest {

class NullVertexBuffer : public KilnParticles::KilnGraphics::IVertexBuffer2 {
public:
  int CopyBufferSubData(void*, unsigned, unsigned, int) override { return 0; }
};

class NullTexture : public KilnParticles::KilnGraphics::ITexture {};

class NullDevice : public KilnParticles::KilnGraphics::IDevice {
public:
  using IVertexBuffer2 = KilnParticles::KilnGraphics::IVertexBuffer2;
  using CBitmap = KilnParticles::KilnGraphics::CBitmap;
  using EBlend = KilnParticles::KilnGraphics::EBlend;

  int SetRenderState(unsigned, unsigned) override { return 0; }
  int SetBlendFunc(EBlend, EBlend) override { return 0; }
  int CreateVertexBuffer2(IVertexBuffer2** out, unsigned, unsigned, unsigned, unsigned) override {
    *out = new NullVertexBuffer;
    return 0;
  }
  // Unlike the other calls this answers 1, and it leaves the out pointer unwritten, so a caller
  // must not use that pointer afterwards.
  int CreateIndexBuffer(KilnParticles::KilnGraphics::IIndexBuffer**, unsigned, unsigned, unsigned) override {
    return 1;
  }
  int CreateTexture(KilnParticles::KilnGraphics::ITexture** out, CBitmap*, unsigned) override {
    *out = new NullTexture;
    return 0;
  }
  int CreateBitmap(CBitmap** out, unsigned char* pixels, unsigned width, unsigned height,
                   unsigned format) override {
    auto* bitmap = new CBitmap;
    // Only the pointer is stored, so the pixel memory has to stay valid while the bitmap's pixels
    // are read.
    bitmap->m_pPixels = pixels;
    bitmap->m_nWidth = width;
    bitmap->m_nHeight = height;
    bitmap->m_nFormat = format;
    *out = bitmap;
    return 0;
  }
  int SetWorldMatrix(float[3][4]) override { return 0; }
  int SetTexture(unsigned, KilnParticles::KilnGraphics::ITexture*) override { return 0; }
  int RenderQuads2(IVertexBuffer2*, unsigned, unsigned, unsigned) override { return 0; }
  bool IsRGBA() const override { return true; }
};

class MemoryIO : public KilnParticles::IKilnFileIO {
public:
  explicit MemoryIO(std::string bytes) : m_Bytes(std::move(bytes)) {}
  long Read(void* buffer, long size) override {
    // Zero or negative once the position is at or past the end, which makes Read return 0. With 10
    // bytes and position 8, a request for 4 copies 2 and returns 2.
    long left = static_cast<long>(m_Bytes.size()) - m_nPos;
    long n = size < left ? size : left;
    if (n <= 0)
      return 0;
    std::memcpy(buffer, m_Bytes.data() + m_nPos, static_cast<size_t>(n));
    m_nPos += n;
    return n;
  }
  long Write(void*, long) override { return 0; }
  long Seek(long offset, int origin) override {
    // Origins count as in fseek, with anything but 0 and 1 taken as the end: for 10 bytes, offset
    // -4 from there gives position 6.
    long base = origin == 0 ? 0 : origin == 1 ? m_nPos : static_cast<long>(m_Bytes.size());
    m_nPos = base + offset;
    return 0;
  }
  long Tell() override { return m_nPos; }

private:
  std::string m_Bytes;
  long m_nPos = 0;
};

} // namespace kilntest
