#pragma once

#include <Tessera/Game/TObject.h>
#include <Tessera/Game/TParentObjectLink.h>
#include <Tessera/Graphics/Sprite.h>

#include <string>

namespace tsr {

// The base of objects that show one sprite, and the reading of the sprite
// keys they share. Other objects can hang on it as their parent.
class TSpriteBase : public TObject, public TParentObjectLink {
public:
  TSpriteBase(Screen& screen, SettingsNode& node) : TObject(screen, node) {}
  ~TSpriteBase() override = default;

  RefCounterPtr<Graphic> GetGraphic() override;
  virtual RefCounterPtr<Sprite> GetSprite() const = 0;

  bool IsParentEnabled() const override { return IsEnabled(); }
  bool IsParentInteractive() const override { return false; }
  void GetParentObjectRect(RectT<float>& rect) const override;

  // "UseCompression" (bit 0) and "LeaveBlankAreas" (bit 1).
  int GetTextureTraits(const SettingsNode& node) const;
  // From "Source{os}", which must be there.
  void CreateSprite(const SettingsNode& node, RefCounterPtr<Sprite>& sprite) const;
  void CreateSprite(const SettingsNode& node, const std::wstring& source,
                    RefCounterPtr<Sprite>& sprite) const;
  // A new texture for a localised "Source{os}".
  void UpdateSpriteLocalization(const SettingsNode& node, Sprite& sprite) const;
  void UpdateSpriteLocalization(const SettingsNode& node, const std::wstring& source, Sprite& sprite) const;

private:
  RefCounterPtr<Texture> LoadTexture(const SettingsNode& node, const std::wstring& source) const;
};

} // namespace tsr
