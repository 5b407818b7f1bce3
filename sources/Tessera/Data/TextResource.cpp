/*
 * Flattens an XML tree of texts into a map for one language and looks texts up by id, preferring a
 * variant for the running platform.
 */
#include <Tessera/Data/TextResource.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/PlatformWildcard.h>

namespace tsr {

TextResource::TextResource(const std::wstring& languageId, const XmlNode& root) {
  Collect(languageId, root, std::wstring());
}

// Recursion is bounded by the nesting limit of the XML layer.
void TextResource::Collect(const std::wstring& languageId, const XmlNode& node, const std::wstring& path) {
  for (RefCounterPtr<XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::wstring name = child->GetName();
    // The language element ends the path and is not entered: with "en", Menu/Play/en is stored
    // under "Menu/Play", and a later duplicate replaces it.
    if (name == languageId)
      m_texts[path] = child->GetString();
    else
      Collect(languageId, *child, path.empty() ? name : path + L"/" + name);
  }
}

// If the platform is "Mac", "Quit" tries "Quit/Mac" and then "Quit"; a miss returns "?Quit?". The
// found pointer may be null.
std::wstring TextResource::GetText(const std::wstring& id, bool* found) const {
  const std::wstring platform = PlatformIdString(PlatformId());
  const bool endsWithPlatform =
      id.size() >= platform.size() && id.compare(id.size() - platform.size(), platform.size(), platform) == 0;
  auto text = m_texts.end();
  if (!endsWithPlatform)
    text = m_texts.find(id + L"/" + platform);
  if (text == m_texts.end())
    text = m_texts.find(id);
  if (found)
    *found = text != m_texts.end();
  return text != m_texts.end() ? text->second : L"?" + id + L"?";
}

} // namespace tsr
