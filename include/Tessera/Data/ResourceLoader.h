#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr {

class ResourceLoader;
class DataResourceLoader;
class XmlResourceLoader;
class ImageResourceLoader;
class SettingsResourceLoader;
class TextResourceLoader;

class ResourceLoaderEventSink {
public:
  virtual void OnResourceLoaderCacheCleared(ResourceLoader&) {}

protected:
  ~ResourceLoaderEventSink() = default;
};

// The process-wide entry to the game's data: the data directory, the
// resource language and the typed loaders, each created on first use.
// References to the loaders become invalid at ClearCache.
class ResourceLoader : public FrameworkSingleton, public EventSourceT<ResourceLoaderEventSink> {
public:
  static ResourceLoader& Instance();
  ResourceLoader();
  ~ResourceLoader() override;

  // Found on first use from "<application name>.ResourceLoader.xml" or
  // "ResourceLoader.xml" in the application data directory.
  std::wstring GetDataDirectory() const;
  void SetDataDirectory(const std::wstring& directory);
  const std::wstring& GetLanguageId() const { return m_languageId; }
  void SetLanguageId(const std::wstring& languageId);

  DataResourceLoader& Data();
  XmlResourceLoader& Xml();
  ImageResourceLoader& Image();
  SettingsResourceLoader& Settings();
  // The text tables of the current language.
  TextResourceLoader& Text();

  void ClearCache();

  // The data directory for the given application data directory and
  // application name: that directory followed by the settings file's
  // "DataDirectory" text, or the directory itself without a settings file.
  static std::wstring FindDataDirectory(const std::wstring& applicationDataDirectory,
                                        const std::wstring& applicationName);

private:
  void DeleteLoaders();

  mutable std::wstring m_dataDirectory;
  std::wstring m_languageId;
  DataResourceLoader* m_data = nullptr;
  XmlResourceLoader* m_xml = nullptr;
  ImageResourceLoader* m_image = nullptr;
  SettingsResourceLoader* m_settings = nullptr;
  TextResourceLoader* m_text = nullptr;
};

} // namespace tsr
