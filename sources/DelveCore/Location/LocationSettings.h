#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocObjectHost;

// The designer settings of a location and of its objects, keyed by extract id.
class LocationSettings : public tsr::RefCounter {
public:
  explicit LocationSettings(const std::wstring& name);
  ~LocationSettings() override;
  LocationSettings(const LocationSettings&) = delete;
  LocationSettings& operator=(const LocationSettings&) = delete;

  // A missing document keeps the empty one.
  void Load();
  const std::wstring& GetName() const { return m_name; }

  // "Object" and the id.
  static std::wstring IdToString(int id);
  // The number from the seventh character on; 0 when there is none.
  static int StringToId(const std::wstring& name);
  // False, leaving settings as it was, when the node is absent.
  bool GetSettingsToRead(const std::wstring& name,
                         tsr::RefCounterPtr<const tsr::SettingsNode>& settings) const;
  bool GetSettingsToRead(int id, tsr::RefCounterPtr<const tsr::SettingsNode>& settings) const;

  bool IsLocationCached() const;
  std::wstring GetEnvironmentSound() const;
  // The same for every location: "GhostWorldEnvironment" of "project/Effects".
  std::wstring GetGhostWorldEnvironmentSound() const;

  // Every object, its sub-objects first, that has a node loads its settings from it.
  void LoadObjectSettings(const LocObjectHost& objects) const;

private:
  std::wstring m_name;
  tsr::RefCounterPtr<tsr::XmlNode> m_document;
};

} // namespace DelveCore
