/*
 * Reads the object's text id from its settings, replacing any earlier id.
 */
#include <DelveCore/Location/LocObjectWithText.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

void LocObjectWithText::LoadSettings(const tsr::SettingsNode& node) {
  m_textId = node.GetString(L"TextId", std::wstring());
}

} // namespace DelveCore
