#pragma once
#include "KilnParticles/KilnCurveKeys.h"

namespace KilnParticles {

class CKilnReader;

// A keyframed float curve. Copies share the keys.
class CKilnParticleParam {
public:
  struct CKey {
    float m_fTime;
    float m_fValue;
    float m_Extra[5];
  };

  void Serialize(CKilnReader& reader);
  // For curves built in code (tests, tools): one key per (time, value) pair.
  void SetKeys(const float* timesAndValues, int keys, bool smooth);

  // One key is the common case and needs no search.
  float GetValue(float x) const { return m_nKeys == 1 ? m_fSingle : GetValueInternal(x); }
  float GetValueInternal(float x) const {
    const CKey& first = m_Keys.First();
    if (m_nKeys == 1 || x <= first.m_fTime)
      return first.m_fValue;
    const CKey& last = m_Keys.Last();
    if (x >= last.m_fTime)
      return last.m_fValue;
    const CKey* segment = m_Keys.FindSegment(x);
    const CKey& a = segment[0];
    const CKey& b = segment[1];
    float s = (x - a.m_fTime) / (b.m_fTime - a.m_fTime);
    float w = m_bSmooth ? s * s * (3.0f - 2.0f * s) : s;
    return a.m_fValue + (b.m_fValue - a.m_fValue) * w;
  }

  // For x strictly inside the key range: the key starting its segment (see
  // CKilnCurveKeys::FindSegment), and whether the keys are in order.
  const CKey* FindSegment(float x) const { return m_Keys.FindSegment(x); }
  bool IsOrdered() const { return m_Keys.IsOrdered(); }

  // Copies share the keys already; kept for the emitter's and layer's SetClone.
  void SetClone() {}
  int GetNumKeys() const { return m_Keys.GetNumKeys(); }
  const CKey& GetKey(int index) const { return m_Keys.GetKey(index); }
  bool IsSmooth() const { return m_bSmooth; }
  bool IsShared() const { return m_Keys.IsShared(); }

private:
  void KeysChanged();

  CKilnCurveKeys<CKey> m_Keys;
  int m_nKeys = 0;
  float m_fSingle = 0; // the value of a curve with one key
  bool m_bSmooth = false;
};

static_assert(sizeof(CKilnParticleParam::CKey) == 28, "a curve key is 28 bytes");

} // namespace KilnParticles
