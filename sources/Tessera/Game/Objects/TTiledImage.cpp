/*
 * Draws an image as a TiledSprite, which is built from tiles supplied through the graphic factory.
 * Both constructors lead to Construct, which finds the path and prepares a loader, and then to
 * Initialize, which creates the sprite and applies the node's settings. The path comes either from
 * the node or from the m_source given at construction, and the same choice holds for language
 * updates and clones.
 */
#include <Tessera/Game/Objects/TTiledImage.h>

#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ImageTilesLoaderFromCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>

#include "GraphicSettings.h"

namespace tsr {

namespace {

const wchar_t* const c_Source = L"Source{os}";

} // namespace

TTiledImage::TTiledImage(Screen& screen, SettingsNode& node) : TObject(screen, node) {
  SetNoSceneCalculation();
  Construct(nullptr);
}

TTiledImage::TTiledImage(Screen& screen, SettingsNode& node, const std::wstring& source, Image* image)
    : TObject(screen, node), m_source(source) {
  SetNoSceneCalculation();
  Construct(image);
}

TTiledImage::~TTiledImage() {
  if (m_sprite)
    m_sprite->Placement().SetPositionCensor(nullptr);
}

std::wstring TTiledImage::GetSourcePath() const {
  // A path given in code takes precedence over the node's Source entry.
  return m_source.empty() ? GetObjectNode().GetString(c_Source, L"") : m_source;
}

void TTiledImage::Construct(Image* image) {
  const std::wstring path = GetSourcePath();
  // Checked before the loader is made, so an object without a path fails with an error that names
  // the Source entry.
  if (path.empty())
    GetObjectNode().ThrowInvalidChildException(c_Source);
  // A null image leaves the loader with the path alone.
  ImageTilesLoaderFromCache loader(GetScreen().GetGraphicFactory(), ResourceLocator(path), image);
  Initialize(GetObjectNode(), loader);
}

void TTiledImage::Initialize(SettingsNode& node, ImageTilesLoader& loader) {
  const int traits = MakeTextureTraits(node.Get(L"UseCompression", false), false, false);
  m_sprite = new TiledSprite(GetScreen().GetRenderer(), loader, traits, node.Get(L"MinTileSize", 256),
                             node.Get(L"MaxTileSize", 0));
  m_sprite->SetInterpolation(node.Get(L"Interpolate", true) ? e_Interpolation_Linear
                                                            : e_Interpolation_Nearest);
  m_sprite->SetTexturePriority(node.Get(L"TexturePriority", GetScreen().GetTexturePriority()), true);
  LoadRectPlacement(node, m_sprite->Placement());
  // The sprite calls back into this object for its position, so the destructor has to detach it.
  m_sprite->Placement().SetPositionCensor(AsPositionCensor());
  impl::LoadGraphicSettings(node, *m_sprite);
}

void TTiledImage::UpdateLocalizedResources() {
  const std::wstring path = GetSourcePath();
  if (path.empty() || !ResourceLocator(path).IsLocalized())
    return;
  ImageTilesLoaderFromCache loader(GetScreen().GetGraphicFactory(), ResourceLocator(path), nullptr);
  // Replaces the image inside the existing sprite, so the settings applied by Initialize need not
  // be read again.
  m_sprite->SetImage(loader);
}

TObject* TTiledImage::Clone() const {
  // An empty m_source means the path came from the node, and the clone can read it there.
  // Otherwise the path must be passed on, since the node does not hold it.
  if (m_source.empty())
    return new TTiledImage(GetScreen(), GetObjectNode());
  return new TTiledImage(GetScreen(), GetObjectNode(), m_source, nullptr);
}

void TTiledImage::Render() {
  m_sprite->Render();
}

void TTiledImage::GetParentObjectRect(RectT<float>& rect) const {
  rect = m_sprite->GetPlacementRect(true);
}

} // namespace tsr
