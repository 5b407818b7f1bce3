#pragma once

#include <Tessera/Game/TObject.h>
#include <Tessera/Game/TParentObjectLink.h>
#include <Tessera/Graphics/TiledSprite.h>

#include <string>

namespace tsr {

class Image;

// A picture too large for one texture, shown as a grid of tiles.
class TTiledImage : public TObject, public TParentObjectLink {
public:
  TTiledImage(Screen& screen, SettingsNode& node);
  // image: the source already decoded, or null.
  TTiledImage(Screen& screen, SettingsNode& node, const std::wstring& source, Image* image);
  ~TTiledImage() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() final {}
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return m_sprite.Get(); }
  TiledSprite& GetSprite() const { return *m_sprite; }

  bool IsParentEnabled() const override { return IsEnabled(); }
  bool IsParentInteractive() const override { return false; }
  void GetParentObjectRect(RectT<float>& rect) const override;

  void Initialize(SettingsNode& node, ImageTilesLoader& loader);

private:
  void Construct(Image* image);
  std::wstring GetSourcePath() const;

  std::wstring m_source;
  RefCounterPtr<TiledSprite> m_sprite;
};

} // namespace tsr
