#pragma once
#include <cstdint>

#include "KilnParticles/KilnAse.h"

namespace KilnParticles {

// One entry of the file's mesh list: a scene object shown with a scale.
class CKilnParticleMesh {
public:
  uint32_t m_nId = 0;
  float m_fScaleX = 1, m_fScaleY = 1, m_fScaleZ = 1;
  CKilnAse::CGeomObject* m_pObject = nullptr;
};

// The imported scene and the particle meshes taken from it.
class CKilnParticleMeshes {
public:
  CKilnParticleMeshes() = default;
  CKilnParticleMeshes(const CKilnParticleMeshes&) = delete;
  CKilnParticleMeshes& operator=(const CKilnParticleMeshes&) = delete;
  ~CKilnParticleMeshes();

  void Serialize(CKilnReader& reader);
  void CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device);

  CKilnParticleMesh* FindMesh(uint32_t id) const;
  int GetNumMeshes() const { return m_nMeshes; }
  CKilnParticleMesh& GetMesh(int index) const { return m_pMeshes[index]; }
  CKilnAse& GetScene() { return m_Scene; }
  const CKilnAse& GetScene() const { return m_Scene; }

private:
  CKilnAse m_Scene;
  CKilnParticleMesh* m_pMeshes = nullptr;
  int m_nMeshes = 0;
};

} // namespace KilnParticles
