#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlPath.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

enum e_TScreenType : int {
  e_TScreenType_Screen = 0,
  e_TScreenType_Popup = 1,
};

// "TPopup" for popups, "TScreen" for anything else.
std::wstring GetScreenTypeName(e_TScreenType type);

// The settings node of a data-driven screen with the templates of its kind
// layered behind it.
class TScreenSettings {
public:
  TScreenSettings(const XmlPath& path, e_TScreenType type, SettingsNodePreprocessor* preprocessor);
  // Re-read from the node's path, with the node's own preprocessor.
  TScreenSettings(const SettingsNode& node, e_TScreenType type);

  SettingsNode& Get() const { return *m_node; }
  e_TScreenType GetType() const { return m_type; }
  TScreenSettings Clone() const { return TScreenSettings(*m_node, m_type); }

private:
  RefCounterPtr<SettingsNode> m_node;
  e_TScreenType m_type;
};

} // namespace tsr
