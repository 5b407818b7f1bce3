#pragma once

#include <Tessera/Game/Objects/TSpriteBase.h>
#include <Tessera/Graphics/SpriteAnimation.h>

namespace tsr {

class TSonoSound;

// A sprite that plays its frames, turns and fades on the screen's clock; its
// "Sound" child plays while the animation runs on an active screen.
class TSpriteAni : public TSpriteBase {
public:
  TSpriteAni(Screen& screen, SettingsNode& node);
  ~TSpriteAni() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void Reset() override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Sprite> GetSprite() const override;

  SpriteAnimation& GetAnimation() const { return *m_animation; }
  TSonoSound* GetSound() const { return m_sound.Get(); }

private:
  void CreateAnimation(const SettingsNode& node, Sprite& sprite);
  void LoadSound(SettingsNode& node, RefCounterPtr<TSonoSound>& sound);

  RefCounterPtr<SpriteAnimation> m_animation;
  RefCounterPtr<TSonoSound> m_sound;
};

} // namespace tsr
