#pragma once

#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TText.h>

#include <map>

namespace DelveCore {

// The sparkle that wipes along a text while its alpha changes: at the left
// end while the text is invisible, at the right end when it is opaque.
class HONewWordParticleFadeEffect {
public:
  struct EmitterAnimation {
    tsr::RefCounterPtr<tsr::TText> text;
    tsr::RefCounterPtr<tsr::TParticleEmitter> emitter;
    // -1 fading out, +1 fading in, 0 either.
    int direction = 0;
  };

  // Replaces an older sparkle of the same text; nothing for a null argument.
  void Add(const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter,
           const tsr::RefCounterPtr<tsr::TText>& text, float speed);
  // Follows the texts, stops emitters whose fade is over and drops dead ones.
  void CalcScene();
  void Render() const;
  // Stops the text's sparkle emitting; it goes once dead.
  void ClearEffect(tsr::TText* text);
  void Clear() { m_animations.clear(); }
  const EmitterAnimation* Find(tsr::TText* text) const;
  size_t GetCount() const { return m_animations.size(); }

  static void SetPosition(tsr::TParticleEmitter& emitter, const tsr::TText& text);

private:
  std::map<tsr::TText*, EmitterAnimation> m_animations;
};

} // namespace DelveCore
