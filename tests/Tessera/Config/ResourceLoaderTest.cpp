/*
 * Exercises the process-wide resource loader: how it finds its data directory, when it drops
 * cached state and whom it tells. The directory comes either from an explicit call or, when that
 * is empty, from a settings file beside the program. The loader is shared by the tests of the
 * process, so whatever a test changes (settings file, sink, language) has to be undone before it
 * ends, while the fixture resets the directory.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

#include "ResourceFixture.h"

#include <filesystem>

using tsr::ResourceLoader;

namespace {

class CountingSink : public tsr::ResourceLoaderEventSink {
public:
  // Reads the language back through the loader during the call, which shows that its data loader
  // can already be used while sinks are being told.
  void OnResourceLoaderCacheCleared(ResourceLoader& loader) override {
    ++calls;
    language = loader.Data().GetLanguageId();
  }
  int calls = 0;
  std::wstring language;
};

// The resource-loader settings file named after this test program, beside it.
class ProgramSettingsFile {
public:
  // Only works out the path. No file exists until Write is called.
  ProgramSettingsFile() {
    const tsr::DirectoryFinder& finder = tsr::FileSystem::Instance().GetDirectoryFinder();
    m_folder = std::filesystem::path(finder.GetApplicationDataDirectory());
    m_path = m_folder / (finder.GetApplicationName() + L".ResourceLoader.xml");
  }
  // Removes the file so that later lookups in this process don't pick it up. Removing a file that
  // was never written is no error.
  ~ProgramSettingsFile() { std::filesystem::remove(m_path); }
  void Write(const std::string& content) const { mwtest::WriteFile(m_path.string(), content); }
  // "DataDirectory" is appended to the program's folder without a separator.
  std::string RelativeText(const std::wstring& target) const {
    // The leading slash stands in for the missing separator. With the program in /app/bin and the
    // target /tmp/d/data, the text is "/../../tmp/d/data".
    return "/" + std::filesystem::relative(std::filesystem::path(target), m_folder).string();
  }

private:
  std::filesystem::path m_folder;
  std::filesystem::path m_path;
};

} // namespace

using ResourceLoading = DataFolder;

TEST_F(ResourceLoading, DataFolderIsFoundFromTheProgramsFolder) {
  Put("GameData/xml/project.xml", "<project><Greeting>hi</Greeting></project>");
  Put("GameData/gfx/logo_PC.png", "picture");
  ProgramSettingsFile settingsFile;
  settingsFile.Write("<Settings><DataDirectory>" + settingsFile.RelativeText(DataDir()) +
                     "</DataDirectory></Settings>");

  ResourceLoader& loader = ResourceLoader::Instance();
  // The fixture has set the directory explicitly. Emptying it makes the loader look for the
  // settings file on the next request.
  loader.SetDataDirectory(L"");
  // The found path contains the relative steps from the settings file, so the two are compared as
  // places on disk and not as text.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(loader.GetDataDirectory()),
                                          std::filesystem::path(DataDir())));
  EXPECT_EQ(tsr::ProjectSettings()->GetString(L"Greeting", L""), L"hi");
  tsr::RefCounterPtr<tsr::InputStream> stream;
  ASSERT_TRUE(loader.Data().OpenDataStream(L"gfx/logo{os}.png", stream));
  std::string bytes;
  stream->ReadAll(bytes);
  EXPECT_EQ(bytes, "picture");

  // A settings file that does not parse fails every time until it is mended.
  settingsFile.Write("<Settings><DataDirectory>");
  loader.SetDataDirectory(L"");
  EXPECT_THROW(loader.GetDataDirectory(), tsr::Exception);
  EXPECT_THROW(loader.Data(), tsr::Exception);
  // No new SetDataDirectory call is needed, because the failed lookups left no directory behind.
  // Without a DataDirectory element the program's own folder is the answer.
  settingsFile.Write("<Settings/>");
  EXPECT_EQ(loader.GetDataDirectory(),
            tsr::FileSystem::Instance().GetDirectoryFinder().GetApplicationDataDirectory());
}

TEST_F(ResourceLoading, NamedSettingsFileWinsOverThePlainOne) {
  const std::wstring a = DataDir(); // stands for the application data directory
  Put("ResourceLoader.xml", "<r><DataDirectory>/plain</DataDirectory></r>");
  EXPECT_EQ(ResourceLoader::FindDataDirectory(a, L"Game"), a + L"/plain");
  // The name of the root element doesn't matter, and the text is appended as it stands, without
  // resolving the "..".
  Put("Game.ResourceLoader.xml", "<anything><DataDirectory>/../../Data</DataDirectory></anything>");
  EXPECT_EQ(ResourceLoader::FindDataDirectory(a, L"Game"), a + L"/../../Data");
  // A named file without a DataDirectory element still wins: the answer is the folder itself, not
  // "/plain" from the other file.
  Put("Game.ResourceLoader.xml", "<anything/>");
  EXPECT_EQ(ResourceLoader::FindDataDirectory(a, L"Game"), a);
  Remove("Game.ResourceLoader.xml");
  Remove("ResourceLoader.xml");
  EXPECT_EQ(ResourceLoader::FindDataDirectory(a, L"Game"), a);
}

TEST_F(ResourceLoading, LanguageAndCacheClearing) {
  ResourceLoader& loader = ResourceLoader::Instance();
  CountingSink sink;
  loader.AddSink(sink);
  const std::wstring previous = loader.GetLanguageId();

  // Kept to show that a language change leaves the same data loader in place. It isn't used after
  // ClearCache, which brings a new one.
  tsr::DataResourceLoader* data = &loader.Data();
  loader.SetLanguageId(L"EN");
  EXPECT_EQ(&loader.Data(), data);
  EXPECT_EQ(data->GetLanguageId(), L"EN");
  EXPECT_EQ(sink.calls, 0);

  loader.ClearCache();
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(sink.language, L"EN"); // the language survives, in a new loader
  loader.SetDataDirectory(DataDir());
  EXPECT_EQ(sink.calls, 1); // unchanged directory: nothing cleared
  // A different path is enough to clear the cache; the folder is never created.
  loader.SetDataDirectory(DataDir() + L"/other");
  EXPECT_EQ(sink.calls, 2);
  EXPECT_EQ(loader.Data().GetPackedDataDirectory(), DataDir() + L"/other");

  // The sink is a local object and the loader outlives it, so it has to be taken out before the
  // test returns.
  loader.RemoveSink(sink);
  loader.ClearCache();
  EXPECT_EQ(sink.calls, 2);
  loader.SetLanguageId(previous);
}
