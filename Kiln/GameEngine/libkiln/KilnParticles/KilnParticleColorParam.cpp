#include "KilnParticles/KilnParticleColorParam.h"

#include <cmath>

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

void CKilnParticleColorParam::Serialize(CKilnReader& reader) {
  m_Keys.Read(reader, [](CKilnReader& in, CKey& key) {
    key.m_fTime = in.ReadF32();
    key.m_fRed = in.ReadF32();
    key.m_fGreen = in.ReadF32();
    key.m_fBlue = in.ReadF32();
    key.m_fAlpha = in.ReadF32();
  });
  m_nKeys = m_Keys.GetNumKeys();
  m_nRepeat = reader.ReadI32();
  m_bRandomPick = reader.ReadBool();
}

void CKilnParticleColorParam::SetKeys(const CKey* keys, int count, int repeat, bool randomPick) {
  ENGINE_ASSERT(m_nKeys == 0 && count > 0);
  m_Keys.Set(std::vector<CKey>(keys, keys + count));
  m_nKeys = count;
  m_nRepeat = repeat;
  m_bRandomPick = randomPick;
}

void CKilnParticleColorParam::GetValueInternal(float x, float& r, float& g, float& b, float& a) const {
  const CKey& first = m_Keys.First();
  const CKey& last = m_Keys.Last();
  const CKey* pick = nullptr;
  if (m_nKeys == 1 || x <= first.m_fTime) {
    pick = &first;
  } else if (m_nRepeat > 1) {
    double span = static_cast<double>(last.m_fTime) - first.m_fTime;
    x = static_cast<float>(std::fmod(static_cast<double>(x) * m_nRepeat, span) + first.m_fTime);
  } else if (x >= last.m_fTime) {
    pick = &last;
  }
  if (pick) {
    r = pick->m_fRed;
    g = pick->m_fGreen;
    b = pick->m_fBlue;
    a = pick->m_fAlpha;
    return;
  }
  int k = m_Keys.FindSegment(x);
  const CKey& p = m_Keys.GetKey(k - 1);
  const CKey& q = m_Keys.GetKey(k);
  float s = (x - p.m_fTime) / (q.m_fTime - p.m_fTime);
  r = p.m_fRed + (q.m_fRed - p.m_fRed) * s;
  g = p.m_fGreen + (q.m_fGreen - p.m_fGreen) * s;
  b = p.m_fBlue + (q.m_fBlue - p.m_fBlue) * s;
  a = p.m_fAlpha + (q.m_fAlpha - p.m_fAlpha) * s;
}

} // namespace KilnParticles
