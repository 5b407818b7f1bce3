#pragma once

#include <Tessera/Game/Objects/TButtonEventSink.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr::impl {

// The state images of one look of a button.
class TButtonTheme : public RefCounter {
public:
  TButtonTheme(Texture& standard, float frameRate) : m_standard(&standard), m_frameRate(frameRate) {}
  ~TButtonTheme() override = default;

  Texture& GetStandardImage() const { return *m_standard; }
  void SetStandardImage(Texture& texture) { m_standard = &texture; }
  // The state's own image, else its fall-backs, else the standard image.
  Texture& GetStateImage(e_TButtonState state) const;
  float GetFrameRate() const { return m_frameRate; }
  float GetFadeTime() const { return m_fadeTime; }

  RefCounterPtr<Texture> mouseOverImage;
  RefCounterPtr<Texture> pressedImage;
  RefCounterPtr<Texture> grayedImage;
  // Whether changes between normal and mouse over cross-fade.
  bool fade = true;

private:
  RefCounterPtr<Texture> m_standard;
  float m_frameRate;
  float m_fadeTime = 0.2f;
};

} // namespace tsr::impl
