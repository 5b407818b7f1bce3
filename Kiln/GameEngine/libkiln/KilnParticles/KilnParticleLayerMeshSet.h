#pragma once

namespace KilnParticles {

class CKilnParticleMesh;
class CKilnParticleMeshes;
class CKilnReader;

// The meshes a layer attaches to its particles, chosen by weight.
class CKilnParticleLayerMeshSet {
public:
  struct CEntry {
    CKilnParticleMesh* m_pMesh;
    int m_nWeight;
    float m_fScale;
    bool m_bRandomOrientation;
  };

  CKilnParticleLayerMeshSet() = default;
  CKilnParticleLayerMeshSet(const CKilnParticleLayerMeshSet& other);
  CKilnParticleLayerMeshSet& operator=(const CKilnParticleLayerMeshSet&) = delete;
  ~CKilnParticleLayerMeshSet();

  void Serialize(CKilnReader& reader, const CKilnParticleMeshes& meshes);
  void SetEntries(const CEntry* entries, int count);

  CKilnParticleMesh* ChooseMesh(float axis[3], float& angle, float& scale) const;

  void SetClone() { m_bShared = true; }
  int GetNumEntries() const { return m_nEntries; }
  const CEntry& GetEntry(int index) const { return m_pEntries[index]; }
  int GetTotalWeight() const { return m_nTotalWeight; }

private:
  int m_nTotalWeight = 0;
  CEntry* m_pEntries = nullptr;
  int m_nEntries = 0;
  bool m_bShared = false;
};

} // namespace KilnParticles
