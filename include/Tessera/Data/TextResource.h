#pragma once

#include <map>
#include <string>

namespace tsr {

class XmlNode;

// One text table for one language: id path -> text. In the document the
// element path names the id and an element named by the language id holds
// the text.
class TextResource {
public:
  TextResource(const std::wstring& languageId, const XmlNode& root);

  // Prefers the platform variant "<id>/PC"; a missing text gives "?<id>?".
  std::wstring GetText(const std::wstring& id, bool* found = nullptr) const;

private:
  void Collect(const std::wstring& languageId, const XmlNode& node, const std::wstring& path);

  std::map<std::wstring, std::wstring> m_texts;
};

} // namespace tsr
