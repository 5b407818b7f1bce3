/*
 * Draws an image from packed atlas data when the atlas loader knows its source, and as an ordinary
 * tiled image otherwise. The constructor sets exactly one of m_packedSprite and m_fallback, and
 * GetSprite hides the choice from rendering and placement.
 */
#include <Tessera/Game/Objects/TPackedImage.h>

#include <Tessera/Game/AtlasLoaderFromCache.h>
#include <Tessera/Game/Objects/TAtlasLoader.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

#include "GraphicSettings.h"

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";

} // namespace

TPackedImage::TPackedImage(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  SetNoSceneCalculation();
  const std::wstring source = node.GetString(c_Source, L"");
  if (source.empty())
    node.ThrowInvalidChildException(c_Source);
  std::wstring atlasPath;
  std::wstring rectsText;
  // The source name is the lookup key; a hit supplies both the atlas path and the text describing
  // the rectangles.
  if (impl::TAtlasLoader::Instance().GetPackedData(source, &atlasPath, &rectsText)) {
    const AtlasLoaderFromCache loader(screen.GetGraphicFactory(), atlasPath);
    const PackedImageRects rects(rectsText);
    m_packedSprite = new PackedSprite(screen.GetRenderer(), rects, loader, 0);
    // Needed only for the packed sprite, because the fallback is given the node and reads it
    // itself.
    LoadSettings(node, *m_packedSprite);
  } else {
    m_fallback = new TTiledImage(screen, node);
  }
  GetSprite()->Placement().SetPositionCensor(AsPositionCensor());
}

TPackedImage::~TPackedImage() {
  if (m_packedSprite)
    m_packedSprite->Placement().SetPositionCensor(nullptr);
  m_fallback = nullptr;
  m_packedSprite = nullptr;
}

void TPackedImage::LoadSettings(const SettingsNode& node, PackedSprite& sprite) const {
  sprite.SetInterpolation(node.Get(L"Interpolate", true) ? e_Interpolation_Linear : e_Interpolation_Nearest);
  LoadRectPlacement(node, sprite.Placement());
  impl::LoadGraphicSettings(node, sprite);
}

RefCounterPtr<SpriteBase> TPackedImage::GetSprite() const {
  if (m_packedSprite)
    return m_packedSprite.Get();
  // Relies on the constructor having set one of the two; without a packed sprite the fallback must
  // exist.
  return &m_fallback->GetSprite();
}

void TPackedImage::UpdateLocalizedResources() {
  if (m_fallback)
    m_fallback->UpdateLocalizedResources();
}

TObject* TPackedImage::Clone() const {
  return new TPackedImage(GetScreen(), GetObjectNode());
}

void TPackedImage::Render() {
  GetSprite()->Render();
}

} // namespace tsr
