/*
 * Obtains the settings node of a screen or popup from the resource loader by path and type name,
 * then attaches the preprocessor.
 */
#include <Tessera/Game/TScreenSettings.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>

namespace tsr {

std::wstring GetScreenTypeName(e_TScreenType type) {
  return type == e_TScreenType_Popup ? L"TPopup" : L"TScreen";
}

TScreenSettings::TScreenSettings(const XmlPath& path, e_TScreenType type,
                                 SettingsNodePreprocessor* preprocessor)
    : m_type(type) {
  ResourceLoader::Instance().Settings().CreateTScreenSettingsNode(path, GetScreenTypeName(type), m_node);
  m_node->SetPreprocessor(preprocessor);
}

// Loads by the node's path instead of sharing the node itself, and carries its preprocessor over.
TScreenSettings::TScreenSettings(const SettingsNode& node, e_TScreenType type)
    : TScreenSettings(XmlPath(node.GetPath()), type, node.GetPreprocessor()) {}

} // namespace tsr
