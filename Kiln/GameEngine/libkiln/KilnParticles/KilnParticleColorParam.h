#pragma once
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
  void GetValueInternal(float x, float& r, float& g, float& b, float& a) const;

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
