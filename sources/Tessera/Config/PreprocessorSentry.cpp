/*
 * Puts an attribute test in front of the preprocessor, so plain elements skip the walk up the
 * parent chain in GetPreprocessor.
 */
#include "Config/PreprocessorSentry.h"

namespace tsr::impl {

void PreprocessorSentry::PreprocessValue(const SettingsNode& node, const XmlNode& mainDataNode,
                                         const XmlNode& valueNode, std::wstring& text) {
  // Attributes on either node are enough to call the preprocessor.
  if (mainDataNode.Attributes().IsEmpty() && valueNode.Attributes().IsEmpty())
    return;
  if (SettingsNodePreprocessor* preprocessor = node.GetPreprocessor())
    preprocessor->PreprocessValue(mainDataNode, valueNode, text);
}

bool PreprocessorSentry::IsEnumerated(const SettingsNode& node, const XmlNode& child) {
  if (child.Attributes().IsEmpty())
    return true;
  SettingsNodePreprocessor* preprocessor = node.GetPreprocessor();
  // Without a preprocessor, children with attributes are enumerated too.
  return !preprocessor || preprocessor->IsEnumerated(child);
}

} // namespace tsr::impl
