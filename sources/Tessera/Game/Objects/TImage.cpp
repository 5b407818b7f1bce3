/*
 * Shows a still sprite whose picture comes either from the settings node or from a source given by
 * the creator. An empty m_source stands for the first case, and construction and localization both
 * branch on it.
 */
#include <Tessera/Game/Objects/TImage.h>

#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TImage::TImage(Screen& screen, SettingsNode& node, const std::wstring& source)
    : TSpriteBase(screen, node), m_source(source) {
  if (m_source.empty())
    CreateSprite(node, m_sprite);
  else
    CreateSprite(node, m_source, m_sprite);
  m_sprite->Placement().SetPositionCensor(AsPositionCensor());
  // The picture has no animation of its own, so it opts out of scene calculation.
  SetNoSceneCalculation();
}

TImage::~TImage() {
  m_sprite->Placement().SetPositionCensor(nullptr);
}

void TImage::UpdateLocalizedResources() {
  if (m_source.empty())
    UpdateSpriteLocalization(GetObjectNode(), *m_sprite);
  else
    UpdateSpriteLocalization(GetObjectNode(), m_source, *m_sprite);
}

TObject* TImage::Clone() const {
  // Passing m_source on makes the copy show the same picture even when it overrides the node.
  return new TImage(GetScreen(), GetObjectNode(), m_source);
}

void TImage::Render() {
  m_sprite->Render();
}

namespace impl {

std::wstring TImageFactory::GetObjectTypeName() const {
  return c_TObjectTypeTImage;
}

void TImageFactory::CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo /*progress*/,
                                  RefCounterPtr<TObject>& object) const {
  // The empty source makes images created through the factory take their picture from the node.
  object = new TImage(screen, node, std::wstring());
}

} // namespace impl

} // namespace tsr
