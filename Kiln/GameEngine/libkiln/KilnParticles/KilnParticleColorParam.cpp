/*
 * Fills a colour curve from the file stream or from keys given in code, and keeps m_nKeys equal to
 * the number of keys held, which the one-key shortcut in GetValue relies on.
 */
#include "KilnParticles/KilnParticleColorParam.h"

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
  // A curve is set once, with at least one key.
  ENGINE_ASSERT(m_nKeys == 0 && count > 0);
  m_Keys.Set(std::vector<CKey>(keys, keys + count));
  m_nKeys = count;
  m_nRepeat = repeat;
  m_bRandomPick = randomPick;
}

} // namespace KilnParticles
