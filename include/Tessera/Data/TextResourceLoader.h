#pragma once

#include <Tessera/Data/TextResource.h>

#include <map>
#include <memory>
#include <string>

namespace tsr {

class XmlResourceLoader;

extern const wchar_t* const c_TextId_PointsDivider;
extern const wchar_t* const c_TextId_MoneyTemplate;

// Loads the text tables "xml/text_<name>.xml" for one language and keeps them.
class TextResourceLoader {
public:
  TextResourceLoader(const std::wstring& languageId, XmlResourceLoader& xml);
  ~TextResourceLoader();
  TextResourceLoader(const TextResourceLoader&) = delete;
  TextResourceLoader& operator=(const TextResourceLoader&) = delete;

  // Cached by the lower-case name; a table that fails to load is tried again
  // on the next request.
  const TextResource& Resource(const std::wstring& name);
  const TextResource& Framework();
  const TextResource& Project();

  const std::wstring& GetLanguageId() const { return m_languageId; }

  // The loader for the resource loader's current language; a new one after
  // the language changed or the resource cache was cleared.
  static TextResourceLoader& Current();

private:
  std::wstring m_languageId;
  XmlResourceLoader& m_xml;
  const TextResource* m_project = nullptr;
  const TextResource* m_framework = nullptr;
  std::map<std::wstring, std::unique_ptr<TextResource>> m_tables;
};

} // namespace tsr
