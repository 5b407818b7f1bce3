#pragma once

#include <Tessera/Game/Objects/TSpriteBase.h>
#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Graphics/SpriteAnimation.h>

namespace tsr {

// A sprite that plays its frames, turns and fades on the screen's clock.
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

private:
  void CreateAnimation(const SettingsNode& node, Sprite& sprite);

  RefCounterPtr<SpriteAnimation> m_animation;
};

namespace impl {
class TSpriteAniFactory : public TObjectFactory {
public:
  std::wstring GetObjectTypeName() const override;
  void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                     RefCounterPtr<TObject>& object) const override;
};
} // namespace impl

} // namespace tsr
