#include "KilnParticles/KilnParticleLayerMeshSet.h"

#include <cmath>

#include "Engine/Random.h"
#include "Engine/Singleton.h"
#include "KilnParticles/KilnParticleMeshes.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
const int kMaxOrientationDraws = 1000;
} // namespace

CKilnParticleLayerMeshSet::CKilnParticleLayerMeshSet(const CKilnParticleLayerMeshSet& other)
    : m_nTotalWeight(other.m_nTotalWeight),
      m_pEntries(other.m_pEntries),
      m_nEntries(other.m_nEntries),
      m_bShared(true) {}

CKilnParticleLayerMeshSet::~CKilnParticleLayerMeshSet() {
  if (!m_bShared)
    delete[] m_pEntries;
}

void CKilnParticleLayerMeshSet::Serialize(CKilnReader& reader, const CKilnParticleMeshes& meshes) {
  uint32_t entries = reader.ReadCount(16);
  if (entries > 0)
    m_pEntries = new CEntry[entries];
  m_nEntries = static_cast<int>(entries);
  m_nTotalWeight = 0;
  for (int i = 0; i < m_nEntries; ++i) {
    CEntry& entry = m_pEntries[i];
    entry.m_pMesh = meshes.FindMesh(reader.ReadU32());
    if (!entry.m_pMesh)
      reader.Corrupted();
    uint32_t weight = reader.ReadU32();
    entry.m_nWeight = static_cast<int>(weight);
    entry.m_fScale = reader.ReadF32();
    entry.m_bRandomOrientation = reader.ReadBool();
    // Summed without signed overflow.
    m_nTotalWeight = static_cast<int>(static_cast<uint32_t>(m_nTotalWeight) + weight);
  }
}

void CKilnParticleLayerMeshSet::SetEntries(const CEntry* entries, int count) {
  delete[] m_pEntries;
  m_pEntries = count > 0 ? new CEntry[count] : nullptr;
  m_nEntries = count;
  m_nTotalWeight = 0;
  for (int i = 0; i < count; ++i) {
    m_pEntries[i] = entries[i];
    m_nTotalWeight += entries[i].m_nWeight;
  }
}

CKilnParticleMesh* CKilnParticleLayerMeshSet::ChooseMesh(float axis[3], float& angle, float& scale) const {
  axis[0] = 0;
  axis[1] = 0;
  axis[2] = 1;
  angle = 0;
  scale = 1;
  if (m_nEntries == 0)
    return nullptr;
  Engine::CRandom& random = Engine::CSingleton<Engine::CRandom>::GetSingleton();
  const CEntry* entry = &m_pEntries[0];
  if (m_nEntries > 1) {
    if (m_nTotalWeight > 0) {
      uint32_t w = random.GetDWordRand() % static_cast<uint32_t>(m_nTotalWeight);
      entry = &m_pEntries[m_nEntries - 1];
      for (int i = 0; i < m_nEntries; ++i) {
        uint32_t weight = static_cast<uint32_t>(m_pEntries[i].m_nWeight);
        if (weight > w) {
          entry = &m_pEntries[i];
          break;
        }
        w -= weight;
      }
    } else {
      entry = &m_pEntries[random.GetDWordRand() % static_cast<uint32_t>(m_nEntries)];
    }
  }
  scale = entry->m_fScale;
  if (entry->m_bRandomOrientation) {
    float x = 0, y = 0, z = 1, lengthSq = 0;
    // Draw until the vector is long enough to normalise; a bound keeps a broken
    // generator from spinning forever.
    for (int draw = 0; draw < kMaxOrientationDraws; ++draw) {
      x = random.GetFloatRand11();
      y = random.GetFloatRand11();
      z = random.GetFloatRand11();
      lengthSq = x * x + y * y + z * z;
      if (lengthSq >= 0.1f)
        break;
    }
    if (lengthSq >= 0.1f) {
      float length = std::sqrt(lengthSq);
      axis[0] = x / length;
      axis[1] = y / length;
      axis[2] = z / length;
    }
    angle = random.GetFloatRandAngle();
  }
  return entry->m_pMesh;
}

} // namespace KilnParticles
