/*
 * Reads help texts from an XML file and finds them by id. The constructors load at once, by
 * default from a file beside the application. Load fills a new map and swaps it in at the end, and
 * FindHelp searches that map.
 */
#include <Tessera/Tools/XmlHelpLoader.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const wchar_t* const c_RootName = L"HelpFile";
const wchar_t* const c_HelpItem = L"HelpItem";
const wchar_t* const c_Id = L"Id";
const wchar_t* const c_Topic = L"Topic";
const wchar_t* const c_Xml_TMessageMessage = L"Message";

namespace {

// Line breaks written as markup in the file.
std::wstring PrepareMessage(const std::wstring& text) {
  std::wstring result = text;
  WStringUtility::ReplaceSubString(result, L"<br>", L"\n");
  // The closing tag is removed rather than turned into a break, so "<br></br>" gives one line
  // break, not two.
  WStringUtility::ReplaceSubString(result, L"</br>", L"");
  return result;
}

// The directory "/opt/demo" and the name "Demo" give "/opt/demo/Demo.Help.xml".
std::wstring ApplicationHelpPath() {
  const DirectoryFinder& finder = FileSystem::Instance().GetDirectoryFinder();
  return finder.GetApplicationDirectory() + L"/" + finder.GetApplicationName() + L".Help.xml";
}

} // namespace

XmlHelpLoader::XmlHelpLoader() {
  Load(ApplicationHelpPath());
}

XmlHelpLoader::XmlHelpLoader(const std::wstring& path) {
  Load(path);
}

// A file that cannot be read leaves the items loaded before.
void XmlHelpLoader::Load(const std::wstring& path) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromFile(path, root);
  std::map<std::wstring, HelpItem> items;
  // A root of another name adds nothing, so the swap below then leaves no items.
  if (root->GetName() == c_RootName) {
    for (RefCounterPtr<XmlNode> item = root->GetFirstChild(); item; item = item->GetNextSibling()) {
      if (item->GetName() != c_HelpItem)
        continue;
      const std::wstring id = item->GetString(c_Id, std::wstring());
      // An item without an id is skipped, and of several items with the same id the first one
      // wins.
      if (id.empty() || items.count(id))
        continue;
      HelpItem& entry = items[id];
      entry.topic = item->GetString(c_Topic, L"Help");
      entry.message = PrepareMessage(item->GetString(c_Xml_TMessageMessage, std::wstring()));
    }
  }
  m_items.swap(items);
}

// When the id is unknown, topic and message keep the values the caller gave them.
bool XmlHelpLoader::FindHelp(const std::wstring& id, std::wstring& topic, std::wstring& message) const {
  const auto found = m_items.find(id);
  if (found == m_items.end())
    return false;
  topic = found->second.topic;
  message = found->second.message;
  return true;
}

} // namespace tsr
