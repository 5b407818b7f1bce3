#include "KilnParticles/KilnParticleShapeFrame.h"

#include "BitmapIO.h"
#include "Engine/Assert.h"
#include "Engine/MemoryFile.h"
#include "KilnParticles/KilnFileIO.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

CKilnParticleShapeFrame::~CKilnParticleShapeFrame() {
  DestroyTexture();
  delete[] m_pFile;
}

void CKilnParticleShapeFrame::Serialize(CKilnReader& reader, CKilnParticleShape* shape) {
  ENGINE_ASSERT(m_pFile == NULL);
  ENGINE_ASSERT(m_nFileBytes == 0);
  m_pShape = shape;
  uint32_t bytes = reader.ReadCount(1);
  if (bytes > 0) {
    m_pFile = new unsigned char[bytes];
    m_nFileBytes = static_cast<long>(bytes);
    reader.ReadBytes(m_pFile, m_nFileBytes);
  }
  m_fHalfWidth = reader.ReadF32();
  m_fHalfHeight = reader.ReadF32();
}

CKilnParticleLibrary* CKilnParticleShapeFrame::GetLibrary() const {
  return m_pShape ? m_pShape->GetLibrary() : nullptr;
}

bool CKilnParticleShapeFrame::CreateTexture() {
  if (m_pTexture)
    return true;
  CKilnParticleLibrary* library = GetLibrary();
  KilnGraphics::IDevice* device = library ? library->GetGraphicsDevice() : nullptr;
  if (!device || !m_pFile)
    return false;
  Engine::CMemoryFile memory(m_pFile, m_nFileBytes);
  CBitmapFile file(&memory);
  CBitmapIO image;
  if (!image.Load(file, 255, false, 0))
    return false;
  m_pBitmap = nullptr;
  device->CreateBitmap(&m_pBitmap, image.m_pImage, static_cast<unsigned>(image.m_Width),
                       static_cast<unsigned>(image.m_Height), 0);
  if (m_pBitmap) {
    device->CreateTexture(&m_pTexture, m_pBitmap, 0);
    delete m_pBitmap;
    m_pBitmap = nullptr;
  }
  // The decoded pixels go with the image.
  return true;
}

void CKilnParticleShapeFrame::DestroyTexture() {
  delete m_pTexture;
  m_pTexture = nullptr;
}

void CKilnParticleShapeFrame::InvalidateTexture() {
  if (m_pTexture)
    m_pTexture->Invalidate();
}

} // namespace KilnParticles
