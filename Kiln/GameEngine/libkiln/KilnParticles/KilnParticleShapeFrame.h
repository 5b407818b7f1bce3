/*
 * Declares a frame that owns its encoded picture and its texture, and borrows the shape it belongs
 * to. Serialize supplies the bytes and the shape, after which CreateTexture can build the texture.
 */
#pragma once
#include <memory>
#include <vector>

#include "KilnParticles/KilnGraphics.h"

namespace KilnParticles {

// Declared rather than included, because the shape's header includes this one.
class CKilnParticleShape;
class CKilnParticleLibrary;
class CKilnReader;

// One picture of a shape: the file bytes, the quad size and the device texture.
class CKilnParticleShapeFrame {
public:
  CKilnParticleShapeFrame() = default;
  CKilnParticleShapeFrame(const CKilnParticleShapeFrame&) = delete;
  CKilnParticleShapeFrame& operator=(const CKilnParticleShapeFrame&) = delete;
  // Moves are needed while the reader's vector grows and when the shape takes the frames into its
  // array. The shape pointer stays right because the shape itself does not move.
  CKilnParticleShapeFrame(CKilnParticleShapeFrame&&) = default;
  CKilnParticleShapeFrame& operator=(CKilnParticleShapeFrame&&) = default;

  void Serialize(CKilnReader& reader, CKilnParticleShape* shape);

  bool CreateTexture();
  void DestroyTexture();
  void InvalidateTexture();
  CKilnParticleLibrary* GetLibrary() const;

  KilnGraphics::ITexture* GetTexture() const { return m_pTexture.get(); }
  const unsigned char* GetFileBytes() const { return m_File.empty() ? nullptr : m_File.data(); }
  long GetFileByteCount() const { return static_cast<long>(m_File.size()); }
  float GetHalfWidth() const { return m_fHalfWidth; }
  float GetHalfHeight() const { return m_fHalfHeight; }

private:
  std::unique_ptr<KilnGraphics::ITexture> m_pTexture;
  CKilnParticleShape* m_pShape = nullptr;
  // The picture as stored in the file, still encoded; empty for a frame without a picture.
  std::vector<unsigned char> m_File;
  float m_fHalfWidth = 0;
  float m_fHalfHeight = 0;
};

} // namespace KilnParticles
