#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class Location;
class LocVocabulary;

// Every location of the game, loaded once in the order of the location tree.
class LocationManager {
public:
  using Locations = std::vector<tsr::RefCounterPtr<Location>>;

  explicit LocationManager(tsr::ProgressInfo progress);
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  const Locations& GetLocations() const { return m_locations; }
  const LocVocabulary& GetVocabulary() const { return *m_vocabulary; }
  // Exact name; the first in load order.
  tsr::RefCounterPtr<Location> FindLocation(const std::wstring& name) const;
  // The first in load order whose name ends with the suffix.
  tsr::RefCounterPtr<Location> FindLocationBySuffix(const std::wstring& suffix) const;

  // The tree's names, depth first; withoutTwins drops the "-nop" names.
  static void GetAllLocations(std::vector<std::wstring>& names, bool withoutTwins);

private:
  void LoadLocations(const tsr::ProgressInfo& progress);

  tsr::RefCounterPtr<LocVocabulary> m_vocabulary;
  Locations m_locations;
};

} // namespace DelveCore
