#pragma once

#include <Tessera/Config/SettingsNode.h>

#include <string>

namespace tsr::impl {

// Applies a settings node's preprocessor (own or inherited) to elements that
// carry attributes; elements without attributes pass untouched.
class PreprocessorSentry {
public:
  static void PreprocessValue(const SettingsNode& node, const XmlNode& mainDataNode, const XmlNode& valueNode,
                              std::wstring& text);
  static bool IsEnumerated(const SettingsNode& node, const XmlNode& child);
};

} // namespace tsr::impl
