#pragma once

namespace KilnParticles {

class CKilnReader;

// A keyframed float curve. A copy shares the keys of its source and never frees them.
class CKilnParticleParam {
public:
  struct CKey {
    float m_fTime;
    float m_fValue;
    float m_Extra[5];
  };

  CKilnParticleParam() = default;
  CKilnParticleParam(const CKilnParticleParam& other);
  CKilnParticleParam& operator=(const CKilnParticleParam&) = delete;
  ~CKilnParticleParam();

  void Serialize(CKilnReader& reader);
  // For curves built in code (tests, tools): one key per (time, value) pair.
  void SetKeys(const float* timesAndValues, int keys, bool smooth);

  // One key is the common case and needs no search.
  float GetValue(float x) const { return m_nKeys == 1 ? m_pKeys[0].m_fValue : GetValueInternal(x); }
  float GetValueInternal(float x) const;

  void SetClone() { m_bShared = true; }
  int GetNumKeys() const { return m_nKeys; }
  const CKey& GetKey(int index) const { return m_pKeys[index]; }
  bool IsSmooth() const { return m_bSmooth; }
  bool IsShared() const { return m_bShared; }

private:
  int m_nKeys = 0;
  CKey* m_pKeys = nullptr;
  bool m_bSmooth = false;
  bool m_bShared = false;
};

static_assert(sizeof(CKilnParticleParam::CKey) == 28, "a curve key is 28 bytes");

} // namespace KilnParticles
