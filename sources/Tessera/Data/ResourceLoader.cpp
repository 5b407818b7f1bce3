/*
 * Owns the loaders for data, XML, images, settings and text, and makes each one on first use. The
 * accessors build on one another: text and settings read through the XML loader, which reads
 * through the data loader, so asking for text can create three objects. Data directory and
 * language are shared state fed into new loaders. A new directory drops them all through
 * ClearCache, which then signals the sinks; a new language drops just the text loader and passes
 * the id to a live data loader.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(ResourceLoader)

ResourceLoader::ResourceLoader() {
  LogStream(e_LogRecord_Info) << L"ResourceLoader created.";
}

ResourceLoader::~ResourceLoader() {
  LogStream(e_LogRecord_Info) << L"ResourceLoader destroying.";
  DeleteLoaders();
  LogStream(e_LogRecord_Info) << L"ResourceLoader destroyed.";
}

// A settings file named after the application wins over the shared ResourceLoader.xml; with
// neither, the application data directory itself is used.
std::wstring ResourceLoader::FindDataDirectory(const std::wstring& applicationDataDirectory,
                                               const std::wstring& applicationName) {
  FileSystem& fileSystem = FileSystem::Instance();
  std::wstring settingsFile = applicationDataDirectory + L"/" + applicationName + L".ResourceLoader.xml";
  if (!fileSystem.IsExist(settingsFile)) {
    settingsFile = applicationDataDirectory + L"/ResourceLoader.xml";
    if (!fileSystem.IsExist(settingsFile))
      return applicationDataDirectory;
  }
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromFile(settingsFile, root);
  // Joined without a separator, so the value brings its own slash: "/app" and "/data" give
  // "/app/data".
  return applicationDataDirectory + root->GetString(L"DataDirectory", std::wstring());
}

// The result is kept, so the settings file is not read on each call; a directory set earlier by
// SetDataDirectory skips the lookup.
std::wstring ResourceLoader::GetDataDirectory() const {
  if (m_dataDirectory.empty()) {
    const DirectoryFinder& finder = FileSystem::Instance().GetDirectoryFinder();
    m_dataDirectory = FindDataDirectory(finder.GetApplicationDataDirectory(), finder.GetApplicationName());
  }
  return m_dataDirectory;
}

void ResourceLoader::SetDataDirectory(const std::wstring& directory) {
  if (directory == m_dataDirectory)
    return;
  // Stored before ClearCache, so that a sink asking for a loader during the signal gets one for
  // the new directory.
  m_dataDirectory = directory;
  LogStream(e_LogRecord_Info) << L"ResourceLoader data directory changed: " << directory;
  ClearCache();
}

void ResourceLoader::SetLanguageId(const std::wstring& languageId) {
  if (languageId == m_languageId)
    return;
  m_languageId = languageId;
  LogStream(e_LogRecord_Info) << L"ResourceLoader language id changed: " << languageId;
  delete m_text; // made again for the new language on next use
  m_text = nullptr;
  if (m_data)
    m_data->SetLanguageId(languageId);
}

DataResourceLoader& ResourceLoader::Data() {
  if (!m_data)
    m_data = new DataResourceLoader(m_languageId, GetDataDirectory());
  return *m_data;
}

XmlResourceLoader& ResourceLoader::Xml() {
  if (!m_xml)
    m_xml = new XmlResourceLoader(Data());
  return *m_xml;
}

ImageResourceLoader& ResourceLoader::Image() {
  if (!m_image)
    m_image = new ImageResourceLoader(Data());
  return *m_image;
}

SettingsResourceLoader& ResourceLoader::Settings() {
  if (!m_settings)
    m_settings = new SettingsResourceLoader(Xml());
  return *m_settings;
}

TextResourceLoader& ResourceLoader::Text() {
  if (!m_text)
    m_text = new TextResourceLoader(m_languageId, Xml());
  return *m_text;
}

void ResourceLoader::DeleteLoaders() {
  delete m_text; // before the XML loader it reads through
  m_text = nullptr;
  delete m_xml;
  m_xml = nullptr;
  delete m_image;
  m_image = nullptr;
  delete m_settings;
  m_settings = nullptr;
  // Last, because the XML and image loaders were built on it.
  delete m_data;
  m_data = nullptr;
}

void ResourceLoader::ClearCache() {
  LogStream(e_LogRecord_Info) << L"ResourceLoader cache clearing.";
  DeleteLoaders();
  LogStream(e_LogRecord_Info) << L"ResourceLoader cache cleared.";
  // By now the references handed out by the accessors are invalid; sinks must ask again.
  Signal(&ResourceLoaderEventSink::OnResourceLoaderCacheCleared, *this);
}

} // namespace tsr
