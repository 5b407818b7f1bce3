// Reads arbitrary bytes as a ".kiln" effect file, makes its textures and
// copies its emitters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Engine/Exception.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnGraphics.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"

using namespace KilnParticles;
using namespace KilnParticles::KilnGraphics;

namespace {

class NullBuffer : public IVertexBuffer2 {
public:
  int CopyBufferSubData(void*, unsigned, unsigned, int) override { return 0; }
};

class NullTexture : public ITexture {};

// A device that accepts everything and draws nothing.
class NullDevice : public IDevice {
public:
  int SetRenderState(unsigned, unsigned) override { return 0; }
  int SetBlendFunc(EBlend, EBlend) override { return 0; }
  int CreateVertexBuffer2(IVertexBuffer2** out, unsigned, unsigned, unsigned, unsigned) override {
    *out = new NullBuffer;
    return 0;
  }
  int CreateIndexBuffer(IIndexBuffer**, unsigned, unsigned, unsigned) override { return 1; }
  int CreateTexture(ITexture** out, CBitmap*, unsigned) override {
    *out = new NullTexture;
    return 0;
  }
  int CreateBitmap(CBitmap** out, unsigned char* pixels, unsigned width, unsigned height,
                   unsigned format) override {
    auto* bitmap = new CBitmap;
    bitmap->m_pPixels = pixels;
    bitmap->m_nWidth = width;
    bitmap->m_nHeight = height;
    bitmap->m_nFormat = format;
    *out = bitmap;
    return 0;
  }
  int SetWorldMatrix(float[3][4]) override { return 0; }
  int SetTexture(unsigned, ITexture*) override { return 0; }
  int RenderQuads2(IVertexBuffer2*, unsigned, unsigned, unsigned) override { return 0; }
  bool IsRGBA() const override { return true; }
};

class BytesIO : public IKilnFileIO {
public:
  BytesIO(const uint8_t* data, size_t size) : m_pData(data), m_nSize(static_cast<long>(size)) {}
  long Read(void* buffer, long size) override {
    long n = size < m_nSize - m_nPos ? size : m_nSize - m_nPos;
    if (n <= 0)
      return 0;
    std::memcpy(buffer, m_pData + m_nPos, static_cast<size_t>(n));
    m_nPos += n;
    return n;
  }
  long Write(void*, long) override { return 0; }
  long Seek(long offset, int origin) override {
    long base = origin == 0 ? 0 : origin == 1 ? m_nPos : m_nSize;
    m_nPos = base + offset;
    return 0;
  }
  long Tell() override { return m_nPos; }

private:
  const uint8_t* m_pData;
  long m_nSize;
  long m_nPos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NullDevice device;
  static CKilnParticleLibrary* library = [] {
    CKilnParticleLibrary* l = CreateParticleLibrary(KILN_SDK_VERSION);
    l->Init(&device);
    return l;
  }();
  BytesIO io(data, size);
  try {
    std::unique_ptr<IKilnFile> file(library->LoadKilnFile(&io));
    file->CreateTextures();
    for (int i = 0; i < file->GetFileEmitters(); ++i) {
      const char* name = file->GetFileEmitter(i)->GetName();
      if (name)
        std::unique_ptr<IKilnParticleEmitter>(file->CreateEmitter(name));
    }
    file->DestroyTextures();
  } catch (const CKilnException&) {
  } catch (const Engine::CException&) {
  }
  return 0;
}
