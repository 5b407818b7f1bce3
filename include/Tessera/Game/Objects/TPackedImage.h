#pragma once

#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Graphics/PackedSprite.h>

namespace tsr {

// A picture drawn from shared atlas textures when the packed catalogue knows
// its source, else the unpacked picture as a tiled image.
class TPackedImage : public TObject {
public:
  TPackedImage(Screen& screen, SettingsNode& node);
  ~TPackedImage() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() final {}
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return GetSprite().Get(); }
  RefCounterPtr<SpriteBase> GetSprite() const;

  // Null for a fallback.
  PackedSprite* GetPackedSprite() const { return m_packedSprite.Get(); }
  TTiledImage* GetFallback() const { return m_fallback.Get(); }

private:
  void LoadSettings(const SettingsNode& node, PackedSprite& sprite) const;

  RefCounterPtr<PackedSprite> m_packedSprite;
  RefCounterPtr<TTiledImage> m_fallback;
};

} // namespace tsr
