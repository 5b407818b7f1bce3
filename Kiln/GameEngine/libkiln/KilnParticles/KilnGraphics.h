#pragma once

namespace KilnParticles {
namespace KilnGraphics {

// Blend factors of SetBlendFunc.
enum EBlend {
  BLEND_ONE = 1,
  BLEND_DESTCOLOR = 2,
  BLEND_INVDESTCOLOR = 3,
  BLEND_SRCALPHA = 4,
  BLEND_INVSRCALPHA = 5,
  BLEND_DESTALPHA = 6,
  BLEND_INVDESTALPHA = 7,
  BLEND_SRCALPHASAT = 8,
  BLEND_SRCCOLOR = 9,
  BLEND_INVSRCCOLOR = 10,
};

// Render states of SetRenderState.
enum ERenderState { RS_BLEND = 0 };

// Vertex format bits of CreateVertexBuffer2.
enum EVertexFormat : unsigned {
  VF_POSITION = 1u << 0,
  VF_EXTRA_FLOAT = 1u << 2,
  VF_COLOR = 1u << 3,
  VF_NORMAL = 1u << 4,
  VF_TEXCOORD_SHIFT = 16,
  VF_PARTICLE = 0x1000Du, // position, extra float, colour, one uv pair: 28 bytes
  VF_MESH = 0x10009u,     // position, colour, one uv pair: 24 bytes
};

// Exception type of the graphics interfaces; nothing throws it.
class CKilnGraphicsException {
public:
  explicit CKilnGraphicsException(const char* message);
  CKilnGraphicsException(const CKilnGraphicsException& other);
  CKilnGraphicsException& operator=(const CKilnGraphicsException&) = delete;
  ~CKilnGraphicsException();
  const char* GetMessage() const { return m_pMessage; }

private:
  char* m_pMessage;
};

class IDeviceObject {
public:
  virtual int Restore() { return 0; }
  virtual int Invalidate() { return 0; }

protected:
  ~IDeviceObject() = default;
};

class ITexture : public IDeviceObject {
public:
  virtual ~ITexture() {}
};

// Older vertex buffer: lock, write to the locked memory, unlock.
class IVertexBuffer : public IDeviceObject {
public:
  virtual int Lock() = 0;
  virtual void* GetLockedMemory() = 0;
  virtual int Unlock() = 0;
  virtual ~IVertexBuffer() {}
};

class IIndexBuffer : public IDeviceObject {
public:
  virtual int Lock() = 0;
  virtual void* GetLockedMemory() = 0;
  virtual int Unlock() = 0;
  virtual ~IIndexBuffer() {}
};

class IVertexBuffer2 : public IDeviceObject {
public:
  virtual int CopyBufferSubData(void* source, unsigned offset, unsigned size, int discard) = 0;
  virtual ~IVertexBuffer2() {}
};

// Presents an older vertex buffer (owned) as an IVertexBuffer2.
class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
  explicit CVertexBuffer2Adaptor(IVertexBuffer* buffer) : m_pBuffer(buffer) {}
  ~CVertexBuffer2Adaptor() override;
  CVertexBuffer2Adaptor(const CVertexBuffer2Adaptor&) = delete;
  CVertexBuffer2Adaptor& operator=(const CVertexBuffer2Adaptor&) = delete;

  int CopyBufferSubData(void* source, unsigned offset, unsigned size, int discard) override;
  IVertexBuffer* GetBuffer() const { return m_pBuffer; }

private:
  IVertexBuffer* m_pBuffer;
};

// 32-bit RGBA pixels handed to the device; whoever asks for one frees the
// pixels and the bitmap.
class CBitmap {
public:
  virtual ~CBitmap() {}

  unsigned char* m_pPixels = nullptr;
  unsigned m_nWidth = 0;
  unsigned m_nHeight = 0;
  unsigned m_nFormat = 0;
};

// The host's graphics device. Results of type int: 0 success.
class IDevice {
public:
  virtual int SetRenderState(unsigned state, unsigned value) = 0;
  virtual int SetBlendFunc(EBlend source, EBlend destination) = 0;
  virtual int CreateVertexBuffer(IVertexBuffer** out, unsigned count, unsigned stride, unsigned format,
                                 unsigned flags);
  virtual int CreateVertexBuffer2(IVertexBuffer2** out, unsigned count, unsigned stride, unsigned format,
                                  unsigned flags);
  virtual int CreateIndexBuffer(IIndexBuffer** out, unsigned count, unsigned stride, unsigned flags) = 0;
  virtual int CreateTexture(ITexture** out, CBitmap* bitmap, unsigned flags) = 0;
  virtual int CreateBitmap(CBitmap** out, unsigned char* pixels, unsigned width, unsigned height,
                           unsigned format) = 0;
  virtual int SetWorldMatrix(float m[3][4]) = 0;
  virtual int SetTexture(unsigned stage, ITexture* texture) = 0;
  virtual int RenderQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags);
  virtual int RenderQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags);
  virtual bool IsRGBA() const = 0;
  virtual ~IDevice() {}
};

} // namespace KilnGraphics
} // namespace KilnParticles
