#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
} // namespace tsr

namespace DelveCore {

class LocationTreeEntry : public tsr::RefCounter {
public:
  std::wstring name;
  std::wstring source;
  std::vector<tsr::RefCounterPtr<LocationTreeEntry>> children;
};

// The named entries of "xml/locations" and the start location.
class LocationTree {
public:
  using Entries = std::vector<tsr::RefCounterPtr<LocationTreeEntry>>;

  // Loads at once.
  LocationTree();

  // A missing document gives an empty tree; an entry without "Name" or
  // "Source" throws.
  void Load();
  // Depth first, each entry before its children.
  void GetLocations(std::vector<std::wstring>& names) const;
  // The top-level entries.
  void GetLocations(Entries& entries) const;
  const std::wstring& GetStartLocation() const { return m_startLocation; }
  // "StartLocation" of the document without building a tree; "" when absent.
  static std::wstring GetStartLocationQuick();

private:
  tsr::RefCounterPtr<LocationTreeEntry> m_root;
  std::wstring m_startLocation;
};

} // namespace DelveCore
