/*
 * Reads the location document into a tree of named entries and answers name and start-location
 * queries from it. Loading wraps the XML document in a settings node, walks its "Location"
 * children recursively and hangs the result under a root entry that has no name or source of its
 * own. The quick start-location query reads the document directly and leaves no tree behind.
 */
#include <DelveCore/Location/LocationTree.h>

#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

namespace DelveCore {

namespace {

// With its extension: without it the loader would also take the folder
// "xml/locations" beside it, and fail reading it when the document is missing.
const wchar_t* const c_TreeDocument = L"xml/locations.xml";

// An absent key reads as the empty default, so a missing and an empty value are rejected alike.
std::wstring RequiredText(const tsr::SettingsNode& node, const wchar_t* key) {
  const std::wstring text = node.GetString(key, std::wstring());
  if (text.empty())
    node.ThrowInvalidChildException(key);
  return text;
}

void LoadEntries(const tsr::SettingsNode& node, LocationTree::Entries& entries) {
  ForEachChild(node, [&](const tsr::SettingsNode& child) {
    // A child with another name is skipped together with everything below it.
    if (child.GetName() != L"Location")
      return;
    tsr::RefCounterPtr<LocationTreeEntry> entry = new LocationTreeEntry;
    entry->name = RequiredText(child, L"Name");
    entry->source = RequiredText(child, L"Source");
    LoadEntries(child, entry->children);
    entries.push_back(entry);
  });
}

void AddNames(const LocationTree::Entries& entries, std::vector<std::wstring>& names) {
  for (const tsr::RefCounterPtr<LocationTreeEntry>& entry : entries) {
    names.push_back(entry->name);
    AddNames(entry->children, names);
  }
}

bool LoadDocument(tsr::RefCounterPtr<tsr::XmlNode>& document) {
  return tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(tsr::ResourceLocator(c_TreeDocument), document,
                                                             false);
}

} // namespace

LocationTree::LocationTree() : m_root(new LocationTreeEntry) {
  Load();
}

void LocationTree::Load() {
  m_root->children.clear();
  m_startLocation.clear();
  tsr::RefCounterPtr<tsr::XmlNode> document;
  if (!LoadDocument(document))
    return;
  tsr::RefCounterPtr<tsr::SettingsNode> settings =
      new tsr::SettingsNode(tsr::SettingsNode::DataNodes{document});
  // Filled aside first: if an entry throws, the tree stays empty, as cleared above, instead of
  // half loaded.
  Entries entries;
  LoadEntries(*settings, entries);
  m_root->children = entries;
  m_startLocation = settings->GetString(L"StartLocation", std::wstring());
}

// Appends to names without clearing it, whereas the overload below replaces the caller's list.
void LocationTree::GetLocations(std::vector<std::wstring>& names) const {
  AddNames(m_root->children, names);
}

void LocationTree::GetLocations(Entries& entries) const {
  // Copies pointers, so the caller shares the entries with the tree; a later Load builds new
  // entries and leaves these unchanged.
  entries = m_root->children;
}

std::wstring LocationTree::GetStartLocationQuick() {
  tsr::RefCounterPtr<tsr::XmlNode> document;
  if (!LoadDocument(document))
    return std::wstring();
  return document->GetString(L"StartLocation", std::wstring());
}

} // namespace DelveCore
