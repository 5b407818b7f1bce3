/*
 * Gathers what sprite objects share: reading the settings, fetching the texture from the graphic
 * factory and building a configured Sprite. CreateSprite does the full set-up once, while
 * UpdateSpriteLocalization later swaps the texture of an existing sprite. Both go through
 * LoadTexture, so frame count and texture traits are read the same way each time. Subclasses
 * supply the sprite through GetSprite.
 */
#include <Tessera/Game/Objects/TSpriteBase.h>

#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/Exception.h>

#include "GraphicSettings.h"

#include <algorithm>

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";

} // namespace

RefCounterPtr<Graphic> TSpriteBase::GetGraphic() {
  return GetSprite().Get();
}

void TSpriteBase::GetParentObjectRect(RectT<float>& rect) const {
  const RefCounterPtr<Sprite> sprite = GetSprite();
  // Without a sprite the parent rectangle is a default-constructed one.
  rect = sprite ? sprite->GetPlacementRect(true) : RectT<float>();
}

int TSpriteBase::GetTextureTraits(const SettingsNode& node) const {
  return MakeTextureTraits(node.Get(L"UseCompression", false), node.Get(L"LeaveBlankAreas", false), false);
}

// "Frames{os}" and the traits, then the cache's texture; a frame count below
// one counts as one.
RefCounterPtr<Texture> TSpriteBase::LoadTexture(const SettingsNode& node, const std::wstring& source) const {
  const int frames = std::max(1, node.Get(L"Frames{os}", 1));
  const int traits = GetTextureTraits(node);
  RefCounterPtr<Texture> texture;
  GetScreen().GetGraphicFactory().CreateTexture(traits, ResourceLocator(source),
                                                static_cast<unsigned>(frames), texture);
  // Callers dereference the result without a check, so a missing texture must end in an exception
  // here.
  if (!texture)
    ExceptionStream() << L"Texture could not be created: " << source << L" (" << node.GetPath() << L")."
                      << ExceptionEnd;
  return texture;
}

void TSpriteBase::CreateSprite(const SettingsNode& node, RefCounterPtr<Sprite>& sprite) const {
  const std::wstring source = node.GetString(c_Source, L"");
  if (source.empty())
    node.ThrowInvalidChildException(c_Source);
  CreateSprite(node, source, sprite);
}

void TSpriteBase::CreateSprite(const SettingsNode& node, const std::wstring& source,
                               RefCounterPtr<Sprite>& sprite) const {
  const RefCounterPtr<Texture> texture = LoadTexture(node, source);
  const RefCounterPtr<Sprite> made = new Sprite(GetScreen().GetRenderer(), *texture);
  made->SetInterpolation(node.Get(L"Interpolate", true) ? e_Interpolation_Linear : e_Interpolation_Nearest);
  texture->SetTexturePriority(node.Get(L"TexturePriority", GetScreen().GetTexturePriority()), true);
  // StartFrame counts from one and the sprite from zero: 3 selects frame 2, and 0 or less is
  // raised to 1 and selects frame 0.
  made->SetFrame(std::max(1.0f, node.Get(L"StartFrame", 1.0f)) - 1);
  LoadRectPlacement(node, made->Placement());
  impl::LoadGraphicSettings(node, *made);
  // Handed over last, so the caller's pointer is unchanged if a step above throws.
  sprite = made;
}

void TSpriteBase::UpdateSpriteLocalization(const SettingsNode& node, Sprite& sprite) const {
  const std::wstring source = node.GetString(c_Source, L"");
  // A source that does not depend on the language keeps its texture and skips the reload.
  if (!source.empty() && ResourceLocator(source).IsLocalized())
    UpdateSpriteLocalization(node, source, sprite);
}

void TSpriteBase::UpdateSpriteLocalization(const SettingsNode& node, const std::wstring& source,
                                           Sprite& sprite) const {
  const RefCounterPtr<Texture> texture = LoadTexture(node, source);
  // The sprite object stays the same, so animations and placements that refer to it remain valid.
  sprite.SetTexture(*texture, true);
}

} // namespace tsr
