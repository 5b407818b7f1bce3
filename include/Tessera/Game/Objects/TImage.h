#pragma once

#include <Tessera/Game/Objects/TSpriteBase.h>
#include <Tessera/Game/TObjectFactory.h>

namespace tsr {

// One textured sprite from settings, or from an explicit source with the
// other keys from settings.
class TImage : public TSpriteBase {
public:
  TImage(Screen& screen, SettingsNode& node, const std::wstring& source);
  ~TImage() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() final {}
  void Render() override;
  RefCounterPtr<Sprite> GetSprite() const override { return m_sprite; }

private:
  std::wstring m_source;
  RefCounterPtr<Sprite> m_sprite;
};

namespace impl {
class TImageFactory : public TObjectFactory {
public:
  std::wstring GetObjectTypeName() const override;
  void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                     RefCounterPtr<TObject>& object) const override;
};
} // namespace impl

} // namespace tsr
