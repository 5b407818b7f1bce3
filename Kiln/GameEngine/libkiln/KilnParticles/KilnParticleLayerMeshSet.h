#pragma once
#include <memory>
#include <vector>

namespace KilnParticles {

class CKilnParticleMesh;
class CKilnParticleMeshes;
class CKilnReader;

// The meshes a layer attaches to its particles, chosen by weight. Copies
// share the entries.
class CKilnParticleLayerMeshSet {
public:
  struct CEntry {
    const CKilnParticleMesh* m_pMesh;
    int m_nWeight;
    float m_fScale;
    bool m_bRandomOrientation;
  };

  void Serialize(CKilnReader& reader, const CKilnParticleMeshes& meshes);
  void SetEntries(const CEntry* entries, int count);

  const CKilnParticleMesh* ChooseMesh(float axis[3], float& angle, float& scale) const;

  // Copies share the entries already; kept for the layer's SetClone.
  void SetClone() {}
  int GetNumEntries() const { return m_nEntries; }
  const CEntry& GetEntry(int index) const { return (*m_pEntries)[static_cast<size_t>(index)]; }
  int GetTotalWeight() const { return m_nTotalWeight; }

private:
  void SetEntries(std::vector<CEntry> entries);

  int m_nTotalWeight = 0;
  std::shared_ptr<const std::vector<CEntry>> m_pEntries;
  int m_nEntries = 0;
};

} // namespace KilnParticles
