#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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

  void Serialize(CKilnReader& reader);
  void CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device);

  const CKilnParticleMesh* FindMesh(uint32_t id) const;
  int GetNumMeshes() const { return static_cast<int>(m_Meshes.size()); }
  const CKilnParticleMesh& GetMesh(int index) const { return m_Meshes[static_cast<size_t>(index)]; }
  CKilnAse& GetScene() { return m_Scene; }
  const CKilnAse& GetScene() const { return m_Scene; }

private:
  CKilnAse m_Scene;
  std::vector<CKilnParticleMesh> m_Meshes;
};

} // namespace KilnParticles
