#pragma once

#include <DelveCore/HOTaskUI/HONewWordParticleFadeEffect.h>

#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TText.h>

#include <string>

namespace DelveCore {

// The one sentence of a word-task or drag-and-drop panel: the text "Task",
// its sparkle and the fade speed from "Properties/FadeTime".
class HOSentence {
public:
  // Throws when the panel has no "Task" text; the "NewWord" template leaves the panel.
  HOSentence(tsr::TPanel& panel, const wchar_t* owner);

  tsr::TText& GetText() const { return *m_text; }
  const tsr::RefCounterPtr<tsr::TText>& GetTextPtr() const { return m_text; }
  float GetFadeSpeed() const { return m_fadeSpeed; }
  void SetSentence(const std::wstring& text) { m_text->GetText().SetText(text); }
  float GetAlpha() const { return m_text->GetText().GetAlpha(); }
  void SetAlpha(float alpha) { m_text->GetText().SetAlpha(alpha); }
  // A new sparkle along the text when the panel has a template.
  void Sparkle(float velocity);
  void StopSparkle() { m_sparkles.ClearEffect(m_text.Get()); }
  HONewWordParticleFadeEffect& Sparkles() { return m_sparkles; }
  const HONewWordParticleFadeEffect& Sparkles() const { return m_sparkles; }

  // The panel's sound of that name, null when missing.
  static tsr::RefCounterPtr<tsr::TSonoSound> FindSound(const tsr::TPanel& panel, const wchar_t* name);
  static void Play(const tsr::RefCounterPtr<tsr::TSonoSound>& sound);

private:
  tsr::RefCounterPtr<tsr::TText> m_text;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_template;
  HONewWordParticleFadeEffect m_sparkles;
  float m_fadeSpeed = 1.0f;
};

} // namespace DelveCore
