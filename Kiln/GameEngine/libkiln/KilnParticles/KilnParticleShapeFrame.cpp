/*
 * Reads one picture's encoded bytes and quad size, and decodes them into a device texture when
 * asked. The device is reached through the shape and its library, so a frame that was never
 * serialized has no way to make a texture. The encoded bytes stay in memory after decoding, which
 * lets a texture be destroyed and created again.
 */
#include "KilnParticles/KilnParticleShapeFrame.h"

#include "BitmapIO.h"
#include "Engine/Assert.h"
#include "Engine/MemoryFile.h"
#include "KilnParticles/KilnFileIO.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

void CKilnParticleShapeFrame::Serialize(CKilnReader& reader, CKilnParticleShape* shape) {
  ENGINE_ASSERT(m_File.empty());
  // Not owned; the shape must outlive the frame, since GetLibrary goes through it.
  m_pShape = shape;
  reader.ReadBlock(m_File);
  m_fHalfWidth = reader.ReadF32();
  m_fHalfHeight = reader.ReadF32();
}

CKilnParticleLibrary* CKilnParticleShapeFrame::GetLibrary() const {
  return m_pShape ? m_pShape->GetLibrary() : nullptr;
}

bool CKilnParticleShapeFrame::CreateTexture() {
  // An existing texture is kept, so repeated calls cost nothing; call DestroyTexture first to have
  // it rebuilt.
  if (m_pTexture)
    return true;
  CKilnParticleLibrary* library = GetLibrary();
  KilnGraphics::IDevice* device = library ? library->GetGraphicsDevice() : nullptr;
  if (!device || m_File.empty())
    return false;
  Engine::CMemoryFile memory(m_File.data(), static_cast<long>(m_File.size()));
  CBitmapFile file(&memory);
  CBitmapIO image;
  if (!image.Load(file, 255, false, 0))
    return false;
  KilnGraphics::CBitmap* created = nullptr;
  device->CreateBitmap(&created, image.m_pImage, static_cast<unsigned>(image.m_Width),
                       static_cast<unsigned>(image.m_Height), 0);
  // The device bitmap only lends the pixels to the texture; the decoded
  // pixels go with the image.
  std::unique_ptr<KilnGraphics::CBitmap> bitmap(created);
  if (bitmap) {
    KilnGraphics::ITexture* texture = nullptr;
    device->CreateTexture(&texture, bitmap.get(), 0);
    m_pTexture.reset(texture);
  }
  return true;
}

void CKilnParticleShapeFrame::DestroyTexture() {
  m_pTexture.reset();
}

void CKilnParticleShapeFrame::InvalidateTexture() {
  // Unlike DestroyTexture, this keeps the texture object, so pointers from GetTexture stay valid.
  if (m_pTexture)
    m_pTexture->Invalidate();
}

} // namespace KilnParticles
