/*
 * Loads the text tables of one language on demand and keeps them. Resource turns a table name into
 * an XML file name, builds the table from that file and stores it. Framework and Project remember
 * pointers to two such tables, so they search for them once.
 */
#include <Tessera/Data/TextResourceLoader.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

const wchar_t* const c_TextId_PointsDivider = L"PointsDivider";
const wchar_t* const c_TextId_MoneyTemplate = L"Money";

TextResourceLoader::TextResourceLoader(const std::wstring& languageId, XmlResourceLoader& xml)
    : m_languageId(languageId), m_xml(xml) {}

TextResourceLoader::~TextResourceLoader() = default;

const TextResource& TextResourceLoader::Resource(const std::wstring& name) {
  // Keyed in lower case, so "Project" and "project" share a table; the file is opened under the
  // spelling that came first.
  const std::wstring key = CharConv::ToLower(name);
  const auto found = m_tables.find(key);
  if (found != m_tables.end())
    return *found->second;
  if (m_languageId.empty())
    ExceptionStream() << L"Text resource language is not selected." << ExceptionEnd;
  RefCounterPtr<XmlNode> root;
  m_xml.LoadXmlFile(ResourceLocator(L"xml/text_" + name + L".xml"), root, false);
  auto table = std::make_unique<TextResource>(m_languageId, *root);
  const TextResource& result = *table;
  // Stored only after a successful load, so a failed one leaves no entry and is tried again on the
  // next call.
  m_tables[key] = std::move(table);
  return result;
}

const TextResource& TextResourceLoader::Framework() {
  if (!m_framework)
    m_framework = &Resource(L"framework");
  return *m_framework;
}

const TextResource& TextResourceLoader::Project() {
  if (!m_project)
    m_project = &Resource(L"project");
  return *m_project;
}

TextResourceLoader& TextResourceLoader::Current() {
  return ResourceLoader::Instance().Text();
}

} // namespace tsr
