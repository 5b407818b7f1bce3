/*
 * Fills a weighted table of meshes and draws one at random for a caller, together with a scale and
 * a starting rotation. Reading builds a fresh entry list and hands it to SetEntries, which stores
 * the list with its count and weight sum; ChooseMesh relies on those three agreeing. Drawing
 * changes no member but advances the shared random generator.
 */
#include "KilnParticles/KilnParticleLayerMeshSet.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "Engine/Random.h"
#include "Engine/Singleton.h"
#include "KilnParticles/KilnParticleMeshes.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
const int kMaxOrientationDraws = 1000;
} // namespace

void CKilnParticleLayerMeshSet::Serialize(CKilnReader& reader, const CKilnParticleMeshes& meshes) {
  std::vector<CEntry> entries;
  reader.ReadArray(entries, 16, [&](CEntry& entry) {
    entry.m_pMesh = meshes.FindMesh(reader.ReadU32());
    if (!entry.m_pMesh)
      reader.Corrupted();
    entry.m_nWeight = static_cast<int>(reader.ReadU32());
    entry.m_fScale = reader.ReadF32();
    entry.m_bRandomOrientation = reader.ReadBool();
  });
  SetEntries(std::move(entries));
}

void CKilnParticleLayerMeshSet::SetEntries(const CEntry* entries, int count) {
  SetEntries(std::vector<CEntry>(entries, entries + count));
}

void CKilnParticleLayerMeshSet::SetEntries(std::vector<CEntry> entries) {
  // Summed without signed overflow.
  uint32_t total = 0;
  for (const CEntry& entry : entries)
    total += static_cast<uint32_t>(entry.m_nWeight);
  // A sum of zero, or one that turns negative as an int, makes ChooseMesh ignore the weights.
  m_nTotalWeight = static_cast<int>(total);
  m_nEntries = static_cast<int>(entries.size());
  // A new vector replaces the pointer, so sets copied earlier keep the entries they had.
  m_pEntries = std::make_shared<const std::vector<CEntry>>(std::move(entries));
}

const CKilnParticleMesh* CKilnParticleLayerMeshSet::ChooseMesh(float axis[3], float& angle,
                                                               float& scale) const {
  axis[0] = 0;
  axis[1] = 0;
  axis[2] = 1;
  angle = 0;
  scale = 1;
  // The outputs are already set here, and m_pEntries may still be null, so this must precede its
  // use.
  if (m_nEntries == 0)
    return nullptr;
  Engine::CRandom& random = Engine::CSingleton<Engine::CRandom>::GetSingleton();
  const CEntry* entries = m_pEntries->data();
  const CEntry* entry = &entries[0];
  if (m_nEntries > 1) {
    if (m_nTotalWeight > 0) {
      uint32_t w = random.GetDWordRand() % static_cast<uint32_t>(m_nTotalWeight);
      entry = &entries[m_nEntries - 1];
      // Weights 2, 3, 5 with w = 6: 6 becomes 4, then 1, and 5 > 1 picks the third. An entry of
      // weight 0 is never picked here.
      for (int i = 0; i < m_nEntries; ++i) {
        uint32_t weight = static_cast<uint32_t>(entries[i].m_nWeight);
        if (weight > w) {
          entry = &entries[i];
          break;
        }
        w -= weight;
      }
    } else {
      entry = &entries[random.GetDWordRand() % static_cast<uint32_t>(m_nEntries)];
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
    // If no draw was long enough, the axis stays (0, 0, 1) and only the angle is random.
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
