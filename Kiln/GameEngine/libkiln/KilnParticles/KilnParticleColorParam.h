#pragma once

namespace KilnParticles {

class CKilnReader;

// A keyframed colour curve; linear between keys, optionally repeated.
class CKilnParticleColorParam {
public:
  struct CKey {
    float m_fTime;
    float m_fRed, m_fGreen, m_fBlue, m_fAlpha;
  };

  CKilnParticleColorParam() = default;
  CKilnParticleColorParam(const CKilnParticleColorParam& other);
  CKilnParticleColorParam& operator=(const CKilnParticleColorParam&) = delete;
  ~CKilnParticleColorParam();

  void Serialize(CKilnReader& reader);
  void SetKeys(const CKey* keys, int count, int repeat, bool randomPick);

  void GetValue(float x, float& r, float& g, float& b, float& a) const {
    if (m_nKeys == 1) {
      r = m_pKeys[0].m_fRed;
      g = m_pKeys[0].m_fGreen;
      b = m_pKeys[0].m_fBlue;
      a = m_pKeys[0].m_fAlpha;
      return;
    }
    GetValueInternal(x, r, g, b, a);
  }
  void GetValueInternal(float x, float& r, float& g, float& b, float& a) const;

  void SetClone() { m_bShared = true; }
  int GetNumKeys() const { return m_nKeys; }
  const CKey& GetKey(int index) const { return m_pKeys[index]; }
  int GetRepeatCount() const { return m_nRepeat; }
  bool IsRandomPick() const { return m_bRandomPick; }

private:
  int m_nKeys = 0;
  CKey* m_pKeys = nullptr;
  int m_nRepeat = 0;
  bool m_bRandomPick = false;
  bool m_bShared = false;
};

} // namespace KilnParticles
