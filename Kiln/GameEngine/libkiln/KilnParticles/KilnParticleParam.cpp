#include "KilnParticles/KilnParticleParam.h"

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

CKilnParticleParam::CKilnParticleParam(const CKilnParticleParam& other)
    : m_nKeys(other.m_nKeys), m_pKeys(other.m_pKeys), m_bSmooth(other.m_bSmooth), m_bShared(true) {}

CKilnParticleParam::~CKilnParticleParam() {
  if (!m_bShared)
    delete[] m_pKeys;
}

void CKilnParticleParam::Serialize(CKilnReader& reader) {
  ENGINE_ASSERT(m_nKeys == 0);
  uint32_t keys = reader.ReadCount(sizeof(CKey));
  if (keys == 0)
    reader.Corrupted();
  m_pKeys = new CKey[keys];
  m_nKeys = static_cast<int>(keys);
  for (int i = 0; i < m_nKeys; ++i) {
    CKey& key = m_pKeys[i];
    key.m_fTime = reader.ReadF32();
    key.m_fValue = reader.ReadF32();
    for (float& extra : key.m_Extra)
      extra = reader.ReadF32();
  }
  m_bSmooth = reader.ReadBool();
}

void CKilnParticleParam::SetKeys(const float* timesAndValues, int keys, bool smooth) {
  ENGINE_ASSERT(m_nKeys == 0 && keys > 0);
  m_pKeys = new CKey[keys]();
  m_nKeys = keys;
  for (int i = 0; i < keys; ++i) {
    m_pKeys[i].m_fTime = timesAndValues[2 * i];
    m_pKeys[i].m_fValue = timesAndValues[2 * i + 1];
  }
  m_bSmooth = smooth;
}

float CKilnParticleParam::GetValueInternal(float x) const {
  const CKey* keys = m_pKeys;
  int count = m_nKeys;
  if (count == 1 || x <= keys[0].m_fTime)
    return keys[0].m_fValue;
  if (x >= keys[count - 1].m_fTime)
    return keys[count - 1].m_fValue;
  int k = 1;
  while (k < count - 1 && keys[k].m_fTime < x)
    ++k;
  const CKey& a = keys[k - 1];
  const CKey& b = keys[k];
  float s = (x - a.m_fTime) / (b.m_fTime - a.m_fTime);
  float w = m_bSmooth ? s * s * (3.0f - 2.0f * s) : s;
  return a.m_fValue + (b.m_fValue - a.m_fValue) * w;
}

} // namespace KilnParticles
