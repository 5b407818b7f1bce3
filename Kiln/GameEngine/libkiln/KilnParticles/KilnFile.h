/*
 * Declares the owner of everything read from one effect file. Serialize fills it, and the lookups
 * then lend out pointers that are valid only while the file lives; emitters from CreateEmitter
 * belong to the caller instead.
 */
#pragma once
#include <memory>
#include <vector>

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
  // The letters appear in this order when the lowest byte comes first: 0x4B is K.
  static const uint32_t kFileId = 0x4E4C494Bu; // "KILN"
  static const uint32_t kVersion = 0x24000u;

  explicit CKilnFile(CKilnParticleLibrary* library);
  CKilnFile(const CKilnFile&) = delete;
  CKilnFile& operator=(const CKilnFile&) = delete;
  // Defined in the source file, because the emitter and shape types are incomplete here and
  // unique_ptr needs them complete to delete them.
  ~CKilnFile() override;

  void Serialize(CKilnReader& reader);

  void CreateTextures() override;
  void DestroyTextures() override;
  IKilnParticleEmitter* CreateEmitter(const char* name) override;
  int GetFileEmitters() override { return static_cast<int>(m_Emitters.size()); }
  IKilnParticleEmitter* FindEmitter(const char* name) override;
  IKilnParticleEmitter* GetFileEmitter(int index) override;
  void InvalidateTextures() override;

  CKilnParticleShape* FindShape(int id) const;
  bool IsShapeUsed(CKilnParticleShape* shape) const;

  const CKilnParticleMeshes& GetMeshes() const { return m_Meshes; }
  int GetNumShapes() const { return static_cast<int>(m_Shapes.size()); }
  CKilnParticleShape* GetShape(int index) const { return m_Shapes[static_cast<size_t>(index)].get(); }
  CKilnParticleEmitter* GetEmitter(int index) const { return m_Emitters[static_cast<size_t>(index)].get(); }
  CKilnParticleLibrary* GetLibrary() const { return m_pLibrary; }

private:
  CKilnParticleMeshes m_Meshes;
  // Not owned; may be null, in which case no device is passed to the meshes.
  CKilnParticleLibrary* m_pLibrary;
  std::vector<std::unique_ptr<CKilnParticleEmitter>> m_Emitters;
  std::vector<std::unique_ptr<CKilnParticleShape>> m_Shapes;
};

} // namespace KilnParticles
