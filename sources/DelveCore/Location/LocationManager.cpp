/*
 * Builds the game's list of locations once, at construction, and answers look-ups in it by linear
 * search. The names come from the location tree; those with a data file become Location objects
 * that share one vocabulary. While loading, a "-nop" location and its master are linked to each
 * other as buddies. The look-ups give a null pointer when nothing matches.
 */
#include <DelveCore/Location/LocationManager.h>

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationFiles.h>
#include <DelveCore/Location/LocationNames.h>
#include <DelveCore/Location/LocationTree.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

LocationManager::LocationManager(tsr::ProgressInfo progress) : m_vocabulary(new LocVocabulary) {
  LoadLocations(progress);
}

LocationManager::~LocationManager() {
  // The buddies point at each other, so the links are cut while all locations still exist. The
  // vocabulary goes last because the locations were built with it.
  for (const tsr::RefCounterPtr<Location>& location : m_locations)
    location->SetParallaxBuddy(nullptr);
  m_locations.clear();
  m_vocabulary = nullptr;
}

void LocationManager::LoadLocations(const tsr::ProgressInfo& progress) {
  std::vector<std::wstring> names;
  GetAllLocations(names, false);
  const tsr::RefCounterPtr<const LocVocabulary> vocabulary(m_vocabulary.Get());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::wstring& name = names[i];
    // A name without a data file gets no Location but still counts towards the progress.
    if (tsr::ResourceLoader::Instance().Data().IsExisting(tsr::ResourceLocator(GetLocationPath(name)))) {
      if (FindLocation(name))
        tsr::LogStream(tsr::e_LogRecord_Warning)
            << L"Location '" << name << L"' is listed twice; look-ups find the first." << std::endl;
      m_locations.push_back(new Location(name, vocabulary));
    }
    // Linking happens only when the "-nop" name comes up, so "Hall" must already be loaded when
    // "Hall-nop" is reached. If either is absent, no link is made.
    if (IsNoParallaxLocationName(name)) {
      tsr::RefCounterPtr<Location> master = FindLocation(GetMasterLocationName(name));
      tsr::RefCounterPtr<Location> twin = FindLocation(name);
      if (master && twin) {
        master->SetParallaxBuddy(twin.Get());
        twin->SetParallaxBuddy(master.Get());
      }
    }
    progress.SetProgress(static_cast<float>(i + 1) / static_cast<float>(names.size()));
  }
  // Also reports completion for an empty tree, where the loop never runs.
  progress.SetProgress(1);
}

tsr::RefCounterPtr<Location> LocationManager::FindLocation(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<Location>& location : m_locations) {
    if (location->GetName() == name)
      return location;
  }
  return nullptr;
}

tsr::RefCounterPtr<Location> LocationManager::FindLocationBySuffix(const std::wstring& suffix) const {
  for (const tsr::RefCounterPtr<Location>& location : m_locations) {
    const std::wstring name = location->GetName();
    // The size check keeps the subtraction from wrapping round. An empty suffix matches the first
    // location.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return location;
  }
  return nullptr;
}

// Appends to names without clearing it.
void LocationManager::GetAllLocations(std::vector<std::wstring>& names, bool withoutTwins) {
  LocationTree tree;
  std::vector<std::wstring> all;
  tree.GetLocations(all);
  for (const std::wstring& name : all) {
    if (!withoutTwins || !IsNoParallaxLocationName(name))
      names.push_back(name);
  }
}

} // namespace DelveCore
