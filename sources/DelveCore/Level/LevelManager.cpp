/*
 * Builds the level scripts of the locations from two documents, one with records and one with
 * texts, and finds them by name. The documents are walked together: each location or level record
 * is matched with the text child of the same name. The scripts are kept in m_levels under their
 * location's name, in document order, and the lookups read that map.
 */
#include <DelveCore/Level/LevelManager.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

namespace DelveCore {

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// On failure node is left as it was and the result is false.
bool LoadDocument(bool text, tsr::RefCounterPtr<tsr::SettingsNode>& node) {
  tsr::RefCounterPtr<tsr::XmlNode> document;
  if (!tsr::ResourceLoader::Instance().Xml().LoadXmlFileEx(
          tsr::ResourceLocator(LevelManager::GetLevelsResourcePath(text)), document, false))
    return false;
  node = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{document});
  return true;
}

template <class Call> void ForEachChild(const tsr::SettingsNode& node, Call call) {
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  while (children->Next(child))
    call(*child, children->GetCount());
}

} // namespace

LevelManager::LevelManager(tsr::ProgressInfo progress) {
  Recreate(progress);
}

void LevelManager::Recreate(tsr::ProgressInfo progress) {
  std::map<std::wstring, Levels> previous;
  // Swapping empties m_levels without copying and keeps the old lists at hand for the catch block.
  previous.swap(m_levels);
  tsr::RefCounterPtr<tsr::SettingsNode> levels;
  tsr::RefCounterPtr<tsr::SettingsNode> texts;
  try {
    // A false result is not an exception, so nothing is restored and m_levels stays empty.
    if (LoadDocument(false, levels) && LoadDocument(true, texts))
      Load(*levels, *texts, progress);
  } catch (...) {
    // A broken document leaves the levels that were there.
    m_levels.swap(previous);
    throw;
  }
}

void LevelManager::Load(const tsr::SettingsNode& levels, const tsr::SettingsNode& texts,
                        const tsr::ProgressInfo& progress) {
  unsigned k = 0;
  ForEachChild(levels, [&](const tsr::SettingsNode& entry, unsigned count) {
    if (StartsWith(entry.GetName(), L"Location")) {
      tsr::RefCounterPtr<tsr::SettingsNode> text;
      texts.GetExistingChild(entry.GetName(), false, text);
      LoadLocation(entry, *text);
    }
    // Children that are not locations count too, so the share still ends at 1: four children give
    // 0.25, 0.5, 0.75 and 1.
    progress.SetProgress(static_cast<float>(++k) / static_cast<float>(count));
  });
  // Needed for a document without children, where the callback above never runs.
  progress.SetProgress(1);
}

void LevelManager::LoadLocation(const tsr::SettingsNode& entry, const tsr::SettingsNode& text) {
  // Creates the list on first use, so entries with the same "LocationName" add to one list and a
  // location without levels still gets an empty one.
  Levels& list = m_levels[entry.GetExistingString(L"LocationName")];
  ForEachChild(entry, [&](const tsr::SettingsNode& level, unsigned) {
    if (!StartsWith(level.GetName(), L"Level"))
      return;
    tsr::RefCounterPtr<tsr::SettingsNode> levelText;
    text.GetExistingChild(level.GetName(), false, levelText);
    tsr::RefCounterPtr<LevelScript> script = new LevelScript;
    script->Load(level, *levelText);
    // Added only once loaded, so the list never holds a half-read script.
    list.push_back(script);
  });
}

// The pointer carries no reference of its own: Recreate drops the manager's, so a caller keeping
// the script beyond that must hold one.
LevelScript* LevelManager::GetLevel(const std::wstring& location, const std::wstring& level) const {
  const auto found = m_levels.find(location);
  if (found == m_levels.end())
    return nullptr;
  for (const tsr::RefCounterPtr<LevelScript>& script : found->second) {
    if (script->GetLevelName() == level)
      return script.Get();
  }
  return nullptr;
}

void LevelManager::GetLevels(const std::wstring& location, Levels& levels) const {
  const auto found = m_levels.find(location);
  // For an unknown location the caller's list is left as it was, not emptied.
  if (found != m_levels.end())
    levels = found->second;
}

bool LevelManager::FindLevelByName(const std::wstring& level, tsr::RefCounterPtr<LevelScript>& script,
                                   std::wstring* location) const {
  // The map is ordered by location name, so if two locations have a level of this name, the one
  // sorting first wins. Without a match both outputs stay untouched.
  for (const auto& entry : m_levels) {
    for (const tsr::RefCounterPtr<LevelScript>& candidate : entry.second) {
      if (candidate->GetLevelName() != level)
        continue;
      script = candidate;
      if (location)
        *location = entry.first;
      return true;
    }
  }
  return false;
}

std::wstring LevelManager::GetLevelsResourcePath(bool text) {
  return text ? L"xml/text_levels" : L"xml/levels";
}

} // namespace DelveCore
