#pragma once
#include "KilnParticles/KilnGraphics.h"

namespace KilnParticles {

class CKilnParticleShape;
class CKilnParticleLibrary;
class CKilnReader;

// One picture of a shape: the file bytes, the quad size and the device texture.
class CKilnParticleShapeFrame {
public:
  CKilnParticleShapeFrame() = default;
  CKilnParticleShapeFrame(const CKilnParticleShapeFrame&) = delete;
  CKilnParticleShapeFrame& operator=(const CKilnParticleShapeFrame&) = delete;
  ~CKilnParticleShapeFrame();

  void Serialize(CKilnReader& reader, CKilnParticleShape* shape);

  bool CreateTexture();
  void DestroyTexture();
  void InvalidateTexture();
  CKilnParticleLibrary* GetLibrary() const;

  KilnGraphics::ITexture* GetTexture() const { return m_pTexture; }
  const unsigned char* GetFileBytes() const { return m_pFile; }
  long GetFileByteCount() const { return m_nFileBytes; }
  float GetHalfWidth() const { return m_fHalfWidth; }
  float GetHalfHeight() const { return m_fHalfHeight; }

private:
  KilnGraphics::CBitmap* m_pBitmap = nullptr;
  KilnGraphics::ITexture* m_pTexture = nullptr;
  CKilnParticleShape* m_pShape = nullptr;
  unsigned char* m_pFile = nullptr;
  long m_nFileBytes = 0;
  float m_fHalfWidth = 0;
  float m_fHalfHeight = 0;
};

} // namespace KilnParticles
