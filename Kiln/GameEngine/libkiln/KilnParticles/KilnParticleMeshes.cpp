#include "KilnParticles/KilnParticleMeshes.h"

#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

void CKilnParticleMeshes::Serialize(CKilnReader& reader) {
  m_Scene.Serialize(reader);
  reader.ReadArray(m_Meshes, 20, [this, &reader](CKilnParticleMesh& mesh) {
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
  });
}

void CKilnParticleMeshes::CreateVertexAndIndexBuffers(KilnGraphics::IDevice* device) {
  for (CKilnParticleMesh& mesh : m_Meshes)
    mesh.m_pObject->m_Mesh.CreateVertexAndIndexBuffers(device);
}

const CKilnParticleMesh* CKilnParticleMeshes::FindMesh(uint32_t id) const {
  for (const CKilnParticleMesh& mesh : m_Meshes)
    if (mesh.m_nId == id)
      return &mesh;
  return nullptr;
}

} // namespace KilnParticles
