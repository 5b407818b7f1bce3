#include "KilnParticles/KilnParticleMeshes.h"

#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

CKilnParticleMeshes::~CKilnParticleMeshes() {
  delete[] m_pMeshes;
}

void CKilnParticleMeshes::Serialize(CKilnReader& reader) {
  m_Scene.Serialize(reader);
  uint32_t meshes = reader.ReadCount(20);
  if (meshes > 0)
    m_pMeshes = new CKilnParticleMesh[meshes];
  m_nMeshes = static_cast<int>(meshes);
  for (int i = 0; i < m_nMeshes; ++i) {
    CKilnParticleMesh& mesh = m_pMeshes[i];
    mesh.m_nId = reader.ReadU32();
    // Every scene object is a geometry object; the particle mesh must be able
    // to build its buffer from it.
    auto* object = static_cast<CKilnAse::CGeomObject*>(m_Scene.FindObject(reader.ReadU32()));
    if (!object || !object->m_Mesh.CanBuildBuffers())
      reader.Corrupted();
    mesh.m_pObject = object;
    mesh.m_fScaleX = reader.ReadF32();
    mesh.m_fScaleY = reader.ReadF32();
    mesh.m_fScaleZ = reader.ReadF32();
  }
}

void CKilnParticleMeshes::CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device) {
  for (int i = 0; i < m_nMeshes; ++i)
    m_pMeshes[i].m_pObject->m_Mesh.CreateVertexAndIndexBuffers(device);
}

CKilnParticleMesh* CKilnParticleMeshes::FindMesh(uint32_t id) const {
  for (int i = 0; i < m_nMeshes; ++i)
    if (m_pMeshes[i].m_nId == id)
      return &m_pMeshes[i];
  return nullptr;
}

} // namespace KilnParticles
