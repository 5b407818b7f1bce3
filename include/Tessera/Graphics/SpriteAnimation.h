#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimator.h>

#include <vector>

namespace tsr {

// Plays a sprite's frames and turns, fades, scales and moves it on the time
// of a renderer clock. Placed and hit-tested as its sprite.
class SpriteAnimation : public Graphic {
public:
  enum e_Kind {
    e_Kind_Frames = 0,
    e_Kind_Position = 1,
    e_Kind_Scaling = 2,
    e_Kind_Rotation = 3,
    e_Kind_Transparency = 4,
  };

  SpriteAnimation(RendererClock& clock, Sprite& sprite);
  ~SpriteAnimation() override;
  SpriteAnimation(const SpriteAnimation&) = delete;
  SpriteAnimation& operator=(const SpriteAnimation&) = delete;

  ObjectZPosition GetZPosition() const override { return m_sprite->GetZPosition(); }
  RectPlacement& Placement() override { return m_sprite->Placement(); }
  const RectPlacement& Placement() const override { return m_sprite->Placement(); }
  RectT<float> GetPlacementRect(bool censored) const override { return m_sprite->GetPlacementRect(censored); }

  void SetFrameRate(float framesPerSecond);
  void SetFrameLoop(bool loop, float delay);
  void SetMoveSpeed(float x, float y);
  void SetScaleSpeed(float x, float y);
  void SetRotateSpeed(float degreesPerSecond);
  void SetAlphaChangeSpeed(float perSecond);

  float GetFrameRate() const;
  void GetFrameLoop(bool* loop, float* delay) const;
  PointT<float> GetMoveSpeed() const;
  PointT<float> GetScaleSpeed() const;
  float GetRotateSpeed() const;
  float GetAlphaChangeSpeed() const;

  // Owned; replaces (and deletes) the animator in that slot.
  void SetAnimator(unsigned index, SpriteAnimator* animator);
  // Not owned.
  void AddAnimator(SpriteAnimator& animator);
  void RemoveAnimator(SpriteAnimator& animator);

  // Unless paused, advances by the clock's last frame time.
  void Animate();
  void AnimateAll(float seconds);
  void Reset();
  bool IsAnimationOver() const;
  void SetPause(bool pause) { m_paused = pause; }
  void SetSprite(Sprite& sprite) { m_sprite = &sprite; }
  Sprite& GetSprite() { return *m_sprite; }
  const Sprite& GetSprite() const { return *m_sprite; }
  void Render() { m_sprite->Render(); }

private:
  template <class T> T* Own(e_Kind kind);
  template <class T> const T* Find(e_Kind kind) const;

  RefCounterPtr<RendererClock> m_clock;
  RefCounterPtr<Sprite> m_sprite;
  std::vector<SpriteAnimator*> m_own;
  std::vector<SpriteAnimator*> m_added;
  bool m_paused = false;
};

} // namespace tsr
