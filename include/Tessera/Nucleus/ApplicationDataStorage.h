#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class ApplicationDataStorage;

class ApplicationDataStorageEventSink {
public:
  virtual void OnApplicationDataLocationChanged(ApplicationDataStorage&) {}

protected:
  ~ApplicationDataStorageEventSink() = default;
};

// The root folder of everything the game writes.
class ApplicationDataStorage : public FrameworkSingleton,
                               public EventSourceT<ApplicationDataStorageEventSink> {
public:
  static ApplicationDataStorage& Instance();
  ApplicationDataStorage();

  std::wstring GetRootDirectory() const { return m_root; }
  std::wstring GetDataDirectory(const std::wstring& name) const { return m_root + L"/" + name; }
  void SetCustomLocation(const std::wstring& path);
  void SetDefaultLocation();
  // Names come from settings: one holding "/", "..", or a control character
  // is refused with a tsr::Exception.
  void SetSystemFriendlyLocation(const std::wstring& first, const std::wstring& second);
  static std::wstring CreateDefaultLocation();
  static std::wstring CreateSystemFriendlyLocation(const std::wstring& first, const std::wstring& second);

private:
  std::wstring m_root;
};

} // namespace tsr
