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

float CKilnParticleParam::GetValueInternal(float x) const {
  const CKey& first = m_Keys.First();
  if (m_nKeys == 1 || x <= first.m_fTime)
    return first.m_fValue;
  const CKey& last = m_Keys.Last();
  if (x >= last.m_fTime)
    return last.m_fValue;
  int k = m_Keys.FindSegment(x);
  const CKey& a = m_Keys.GetKey(k - 1);
  const CKey& b = m_Keys.GetKey(k);
  float s = (x - a.m_fTime) / (b.m_fTime - a.m_fTime);
  float w = m_bSmooth ? s * s * (3.0f - 2.0f * s) : s;
  return a.m_fValue + (b.m_fValue - a.m_fValue) * w;
}

} // namespace KilnParticles
