#pragma once
#include <cmath>

#include "KilnParticles/KilnCurveKeys.h"

namespace KilnParticles {

class CKilnReader;

// A keyframed colour curve; linear between keys, optionally repeated. Copies
// share the keys.
class CKilnParticleColorParam {
public:
  struct CKey {
    float m_fTime;
    float m_fRed, m_fGreen, m_fBlue, m_fAlpha;
  };

  void Serialize(CKilnReader& reader);
  void SetKeys(const CKey* keys, int count, int repeat, bool randomPick);

  void GetValue(float x, float& r, float& g, float& b, float& a) const {
    if (m_nKeys == 1) {
      const CKey& key = m_Keys.First();
      r = key.m_fRed;
      g = key.m_fGreen;
      b = key.m_fBlue;
      a = key.m_fAlpha;
      return;
    }
    GetValueInternal(x, r, g, b, a);
  }
  void GetValueInternal(float x, float& r, float& g, float& b, float& a) const {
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
    const CKey* segment = m_Keys.FindSegment(x);
    const CKey& p = segment[0];
    const CKey& q = segment[1];
    float s = (x - p.m_fTime) / (q.m_fTime - p.m_fTime);
    r = p.m_fRed + (q.m_fRed - p.m_fRed) * s;
    g = p.m_fGreen + (q.m_fGreen - p.m_fGreen) * s;
    b = p.m_fBlue + (q.m_fBlue - p.m_fBlue) * s;
    a = p.m_fAlpha + (q.m_fAlpha - p.m_fAlpha) * s;
  }

  // For x strictly inside the key range: the key starting its segment (see
  // CKilnCurveKeys::FindSegment), and whether the keys are in order.
  const CKey* FindSegment(float x) const { return m_Keys.FindSegment(x); }
  bool IsOrdered() const { return m_Keys.IsOrdered(); }

  // Copies share the keys already; kept for the layer's SetClone.
  void SetClone() {}
  int GetNumKeys() const { return m_Keys.GetNumKeys(); }
  const CKey& GetKey(int index) const { return m_Keys.GetKey(index); }
  int GetRepeatCount() const { return m_nRepeat; }
  bool IsRandomPick() const { return m_bRandomPick; }

private:
  CKilnCurveKeys<CKey> m_Keys;
  int m_nKeys = 0;
  int m_nRepeat = 0;
  bool m_bRandomPick = false;
};

} // namespace KilnParticles
