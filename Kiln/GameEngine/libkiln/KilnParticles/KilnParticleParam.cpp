/*
 * Fills a keyframed curve from a file or from an array built in code. Both ways end in
 * KeysChanged, which caches the key count and first value that GetValue uses to skip the search.
 */
#include "KilnParticles/KilnParticleParam.h"

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

void CKilnParticleParam::Serialize(CKilnReader& reader) {
  m_Keys.Read(reader, [](CKilnReader& in, CKey& key) {
    key.m_fTime = in.ReadF32();
    key.m_fValue = in.ReadF32();
    for (float& extra : key.m_Extra)
      extra = in.ReadF32();
  });
  m_bSmooth = reader.ReadBool();
  KeysChanged();
}

void CKilnParticleParam::SetKeys(const float* timesAndValues, int keys, bool smooth) {
  ENGINE_ASSERT(m_nKeys == 0 && keys > 0);
  std::vector<CKey> values(static_cast<size_t>(keys), CKey());
  // Times and values alternate: {0, 1, 2, 5} gives value 1 at time 0 and value 5 at time 2.
  for (int i = 0; i < keys; ++i) {
    values[static_cast<size_t>(i)].m_fTime = timesAndValues[2 * i];
    values[static_cast<size_t>(i)].m_fValue = timesAndValues[2 * i + 1];
  }
  m_Keys.Set(std::move(values));
  m_bSmooth = smooth;
  KeysChanged();
}

void CKilnParticleParam::KeysChanged() {
  m_nKeys = m_Keys.GetNumKeys();
  m_fSingle = m_Keys.First().m_fValue;
}

} // namespace KilnParticles
