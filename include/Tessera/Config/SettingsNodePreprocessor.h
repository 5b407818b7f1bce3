#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class XmlNode;

// Consulted for elements that carry attributes: may hide children from
// enumeration and rewrite value texts.
class SettingsNodePreprocessor : public RefCounter {
public:
  virtual bool IsEnumerated(const XmlNode& child) const = 0;
  virtual void PreprocessValue(const XmlNode& mainDataNode, const XmlNode& valueNode,
                               std::wstring& text) const = 0;
};

} // namespace tsr
