#include "KilnParticles/KilnParticleColorParam.h"

#include <cmath>

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

CKilnParticleColorParam::CKilnParticleColorParam(const CKilnParticleColorParam& other)
    : m_nKeys(other.m_nKeys),
      m_pKeys(other.m_pKeys),
      m_nRepeat(other.m_nRepeat),
      m_bRandomPick(other.m_bRandomPick),
      m_bShared(true) {}

CKilnParticleColorParam::~CKilnParticleColorParam() {
  if (!m_bShared)
    delete[] m_pKeys;
}

void CKilnParticleColorParam::Serialize(CKilnReader& reader) {
  ENGINE_ASSERT(m_nKeys == 0);
  uint32_t keys = reader.ReadCount(sizeof(CKey));
  if (keys == 0)
    reader.Corrupted();
  m_pKeys = new CKey[keys];
  m_nKeys = static_cast<int>(keys);
  for (int i = 0; i < m_nKeys; ++i) {
    CKey& key = m_pKeys[i];
    key.m_fTime = reader.ReadF32();
    key.m_fRed = reader.ReadF32();
    key.m_fGreen = reader.ReadF32();
    key.m_fBlue = reader.ReadF32();
    key.m_fAlpha = reader.ReadF32();
  }
  m_nRepeat = reader.ReadI32();
  m_bRandomPick = reader.ReadBool();
}

void CKilnParticleColorParam::SetKeys(const CKey* keys, int count, int repeat, bool randomPick) {
  ENGINE_ASSERT(m_nKeys == 0 && count > 0);
  m_pKeys = new CKey[count];
  for (int i = 0; i < count; ++i)
    m_pKeys[i] = keys[i];
  m_nKeys = count;
  m_nRepeat = repeat;
  m_bRandomPick = randomPick;
}

void CKilnParticleColorParam::GetValueInternal(float x, float& r, float& g, float& b, float& a) const {
  const CKey* keys = m_pKeys;
  int count = m_nKeys;
  const CKey* pick = nullptr;
  if (count == 1 || x <= keys[0].m_fTime) {
    pick = &keys[0];
  } else if (m_nRepeat > 1) {
    double span = static_cast<double>(keys[count - 1].m_fTime) - keys[0].m_fTime;
    x = static_cast<float>(std::fmod(static_cast<double>(x) * m_nRepeat, span) + keys[0].m_fTime);
  } else if (x >= keys[count - 1].m_fTime) {
    pick = &keys[count - 1];
  }
  if (pick) {
    r = pick->m_fRed;
    g = pick->m_fGreen;
    b = pick->m_fBlue;
    a = pick->m_fAlpha;
    return;
  }
  int k = 1;
  while (k < count - 1 && keys[k].m_fTime < x)
    ++k;
  const CKey& p = keys[k - 1];
  const CKey& q = keys[k];
  float s = (x - p.m_fTime) / (q.m_fTime - p.m_fTime);
  r = p.m_fRed + (q.m_fRed - p.m_fRed) * s;
  g = p.m_fGreen + (q.m_fGreen - p.m_fGreen) * s;
  b = p.m_fBlue + (q.m_fBlue - p.m_fBlue) * s;
  a = p.m_fAlpha + (q.m_fAlpha - p.m_fAlpha) * s;
}

} // namespace KilnParticles
