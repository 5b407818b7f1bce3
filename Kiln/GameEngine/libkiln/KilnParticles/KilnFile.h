#pragma once
#include "KilnParticles/KilnInterface.h"
#include "KilnParticles/KilnParticleMeshes.h"

namespace KilnParticles {

class CKilnParticleEmitter;
class CKilnParticleLibrary;
class CKilnParticleShape;
class CKilnReader;

// A loaded ".kiln" file: its mesh scene, shapes and emitter templates.
class CKilnFile : public IKilnFile {
public:
  static const uint32_t kFileId = 0x4E4C494Bu;  // "KILN"
  static const uint32_t kVersion = 0x24000u;

  explicit CKilnFile(CKilnParticleLibrary* library) : m_pLibrary(library) {}
  CKilnFile(const CKilnFile&) = delete;
  CKilnFile& operator=(const CKilnFile&) = delete;
  ~CKilnFile() override;

  void Serialize(CKilnReader& reader);

  void CreateTextures() override;
  void DestroyTextures() override;
  IKilnParticleEmitter* CreateEmitter(const char* name) override;
  int GetFileEmitters() override { return m_nEmitters; }
  IKilnParticleEmitter* FindEmitter(const char* name) override;
  IKilnParticleEmitter* GetFileEmitter(int index) override;
  void InvalidateTextures() override;

  CKilnParticleShape* FindShape(int id) const;
  bool IsShapeUsed(CKilnParticleShape* shape) const;

  const CKilnParticleMeshes& GetMeshes() const { return m_Meshes; }
  int GetNumShapes() const { return m_nShapes; }
  CKilnParticleShape* GetShape(int index) const { return m_ppShapes[index]; }
  CKilnParticleEmitter* GetEmitter(int index) const { return m_ppEmitters[index]; }
  CKilnParticleLibrary* GetLibrary() const { return m_pLibrary; }

private:
  CKilnParticleMeshes m_Meshes;
  CKilnParticleLibrary* m_pLibrary;
  int m_nEmitters = 0;
  CKilnParticleEmitter** m_ppEmitters = nullptr;
  int m_nShapes = 0;
  CKilnParticleShape** m_ppShapes = nullptr;
};

} // namespace KilnParticles
