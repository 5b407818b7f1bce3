/*
 * Wraps a message definition as an object without scene calculation and refreshes that definition
 * from its settings node when localized resources change.
 */
#include <Tessera/Game/Objects/TMessage.h>

#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TMessage::TMessage(Screen& screen, SettingsNode& node) : TObject(screen, node), m_definition(node, &screen) {
  SetNoSceneCalculation();
}

TMessage::~TMessage() = default;

void TMessage::UpdateLocalizedResources() {
  m_definition.UpdateLocalizedResources(GetObjectNode(), &GetScreen());
}

TObject* TMessage::Clone() const {
  return new TMessage(GetScreen(), GetObjectNode());
}

} // namespace tsr
