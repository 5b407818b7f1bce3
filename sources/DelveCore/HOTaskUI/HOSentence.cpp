/*
 * Gives a panel its single text, an optional sparkle effect and a fade rate. The constructor turns
 * the configured fade time into alpha per second, which WordTaskHOPanel multiplies by the elapsed
 * seconds and, with a minus sign, also uses for fading out.
 */
#include <DelveCore/HOTaskUI/HOSentence.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// Shorter times would divide by nothing.
const float c_MinTime = 1e-4f;

} // namespace

HOSentence::HOSentence(tsr::TPanel& panel, const wchar_t* owner) {
  panel.GetObjectList().GetExistingObject(L"Task", m_text);
  m_text->SetDetachedFromXml(true);
  if (panel.GetObjectList().GetObject(L"NewWord", m_template))
    panel.GetObjectList().ReleaseObject(m_template.Get());
  else
    m_template = nullptr;
  float fadeTime = panel.GetObjectNode().Get(L"Properties/FadeTime", 1.0f);
  // Written as a negated comparison so that a NaN also ends up at the minimum.
  if (!(fadeTime >= c_MinTime)) {
    tsr::LogStream(tsr::e_LogRecord_Warning) << owner << L": Properties/FadeTime " << fadeTime
                                             << L" is too short; " << c_MinTime << L" is used." << std::endl;
    fadeTime = c_MinTime;
  }
  // A fade time of 0.5 gives a speed of 2, so a full fade lasts half a second.
  m_fadeSpeed = 1.0f / fadeTime;
}

void HOSentence::Sparkle(float velocity) {
  if (!m_template)
    return;
  const tsr::RefCounterPtr<tsr::TParticleEmitter> sparkle =
      dynamic_cast<tsr::TParticleEmitter*>(m_template->Clone());
  m_sparkles.Add(sparkle, m_text, velocity);
}

tsr::RefCounterPtr<tsr::TSonoSound> HOSentence::FindSound(const tsr::TPanel& panel, const wchar_t* name) {
  tsr::RefCounterPtr<tsr::TSonoSound> sound;
  if (!panel.GetObjectList().GetObject(name, sound))
    sound = nullptr;
  return sound;
}

void HOSentence::Play(const tsr::RefCounterPtr<tsr::TSonoSound>& sound) {
  if (sound)
    sound->PlaySound(true);
}

} // namespace DelveCore
