/*
 * Collects the event names of a SONO project into m_events. Load looks for a .sno file in the
 * folder and hands the .xml of the same stem to ReadProject, which walks the project tree and
 * appends the names in document order. m_events is emptied before the search, so one Load does not
 * mix its names with those of the last, and an empty folder name just leaves the list empty.
 */
#include <Tessera/Sound/SonoResourceLoader.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

void SonoResourceLoader::Load(const std::wstring& folder) {
  m_events.clear();
  if (folder.empty())
    return;
  FileSystem& files = FileSystem::Instance();
  RefCounterPtr<DirectoryEnumerator> entries;
  files.EnumDirectory(folder, entries);
  RefCounterPtr<DirectoryEntry> entry;
  // The first match ends the search: further .sno files in the folder are not read.
  while (entries->Next(entry)) {
    if (entry->IsDirectory())
      continue;
    std::wstring stem, extension;
    FilePath::SplitName(entry->GetPath(), &stem, &extension);
    // Lower-casing makes .SNO and .sno match alike.
    if (CharConv::ToLower(extension) != L"sno")
      continue;
    const std::wstring project = stem + L".xml";
    if (!files.IsExist(project))
      ExceptionStream() << L"SONO project (.xml) file is not found for '" << entry->GetPath() << L"'.\n"
                        << L"It should be placed in the same directory, near the .SNO file.\n"
                        << L"List of SONO events will be empty." << ExceptionEnd;
    ReadProject(project);
    return;
  }
  ExceptionStream() << L"No SONO file(s) found in '" << folder << L"'." << ExceptionEnd;
}

void SonoResourceLoader::ReadProject(const std::wstring& path) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromFile(path, root);
  if (root->GetName() != L"Project")
    ExceptionStream() << L"SONO project '" << path << L"' has no root element 'Project'." << ExceptionEnd;
  for (RefCounterPtr<XmlNode> set = root->GetFirstChild(); set; set = set->GetNextSibling()) {
    // A set without a PlayerType reads as an empty string and is passed over like one of another
    // type.
    if (set->GetName() != L"PropertySet" || set->GetString(XmlPath(L"PlayerType"), L"") != L"Mixer")
      continue;
    RefCounterPtr<XmlNode> list;
    if (!set->GetChild(XmlPath(L"SoundList/StringList"), list))
      continue;
    for (RefCounterPtr<XmlNode> item = list->GetFirstChild(); item; item = item->GetNextSibling()) {
      const std::wstring text = item->GetString();
      // Repeated names are kept as they come; only empty ones are dropped.
      if (item->GetName() == L"String" && !text.empty())
        m_events.push_back(CharConv::WToU8(text));
    }
  }
}

} // namespace tsr
