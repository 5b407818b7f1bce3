/*
 * Supplies the device defaults that let a host with only older vertex buffers serve callers of the
 * newer interface. CreateVertexBuffer2 wraps the older buffer in an adaptor, and RenderQuads2
 * unwraps it for RenderQuads. A device that overrides neither creation method reports failure with
 * 1.
 */
#include "KilnParticles/KilnGraphics.h"

#include <cstring>

namespace KilnParticles {
namespace KilnGraphics {

CKilnGraphicsException::CKilnGraphicsException(const char* message) : m_pMessage(nullptr) {
  if (message) {
    size_t length = std::strlen(message);
    m_pMessage = new char[length + 1];
    std::memcpy(m_pMessage, message, length + 1);
  }
}

// Delegating makes a second copy of the text, so each exception frees its own.
CKilnGraphicsException::CKilnGraphicsException(const CKilnGraphicsException& other)
    : CKilnGraphicsException(other.m_pMessage) {}

CKilnGraphicsException::~CKilnGraphicsException() {
  delete[] m_pMessage;
}

CVertexBuffer2Adaptor::~CVertexBuffer2Adaptor() {
  delete m_pBuffer;
}

// The offset and size are in bytes. If the lock fails, its code is returned and nothing is copied;
// the discard argument is ignored.
int CVertexBuffer2Adaptor::CopyBufferSubData(void* source, unsigned offset, unsigned size, int) {
  int result = m_pBuffer->Lock();
  if (result != 0)
    return result;
  std::memcpy(static_cast<unsigned char*>(m_pBuffer->GetLockedMemory()) + offset, source, size);
  return m_pBuffer->Unlock();
}

int IDevice::CreateVertexBuffer(IVertexBuffer**, unsigned, unsigned, unsigned, unsigned) {
  return 1;
}

int IDevice::CreateVertexBuffer2(IVertexBuffer2** out, unsigned count, unsigned stride, unsigned format,
                                 unsigned flags) {
  IVertexBuffer* buffer = nullptr;
  int result = CreateVertexBuffer(&buffer, count, stride, format, flags);
  // On failure the out pointer is left untouched, so callers should set it to null beforehand.
  if (result != 0)
    return result;
  *out = new CVertexBuffer2Adaptor(buffer);
  return 0;
}

int IDevice::RenderQuads(IVertexBuffer*, unsigned, unsigned, unsigned) {
  return 1;
}

int IDevice::RenderQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags) {
  // Only an adaptor has an older buffer to pass on.
  auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
  if (!adaptor)
    return 1;
  return RenderQuads(adaptor->GetBuffer(), firstQuad, quadCount, flags);
}

} // namespace KilnGraphics
} // namespace KilnParticles
