/*
 * These tests lay out a data folder in a temporary directory, read it through
 * tsr::DataResourceLoader and compare the bytes that come back. A locator such as gfx/logo.png can
 * be met by the loose file data/GameData/gfx/logo.png or by the record logo.png in data/gfx.pak.
 * Where both exist their contents differ, so the returned string tells which source answered. A
 * loader remembers some of what it found, so the order of writing files, creating loaders and
 * reading is part of several tests.
 */
#include "PackageFixture.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <gtest/gtest.h>

#include <filesystem>

using tsr::RefCounterPtr;

namespace {

class DataLoaderPackageTest : public ::testing::Test {
protected:
  std::wstring DataDir() const { return m_dir.WPath() + L"/data"; }
  void Loose(const std::string& relative, const std::string& bytes) {
    const std::string path = m_dir.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, bytes);
  }
  // The version here is the resource version in the header, not the format version, which stays at
  // BuildPackage's default. The folder is created first because a test may write a package before
  // any loose file.
  void Package(const std::string& name, const std::vector<pkgtest::Entry>& entries, uint32_t version = 0) {
    std::filesystem::create_directories(m_dir.File("data"));
    mwtest::WriteFile(m_dir.File("data/" + name + ".pak"), pkgtest::BuildPackage(entries, 0xC0FFEE, version));
  }
  // The bytes of a resource, "-" when it is found nowhere.
  static std::string Read(const tsr::DataResourceLoader& loader, const wchar_t* locator) {
    RefCounterPtr<tsr::InputStream> stream;
    if (!loader.OpenDataStream(locator, stream))
      return "-";
    std::string out;
    stream->ReadAll(out);
    return out;
  }

  mwtest::TempDir m_dir;
};

TEST_F(DataLoaderPackageTest, LooseFilesWinOverPackageRecords) {
  Loose("xml/framework.xml", "loose");
  Package("xml", {{"framework.xml", "packed", true}, {"other.xml", "other packed", true}});
  Package("gfx", {{"logo.png", "png", false}, {"logo.jpg", "jpg", false}, {"Fonts/Main.txt", "font", true}});
  tsr::DataResourceLoader loader(L"en", DataDir());
  EXPECT_EQ(Read(loader, L"xml/framework.xml"), "loose");
  EXPECT_EQ(Read(loader, L"xml/other.xml"), "other packed");
  // Without an extension both logo.png and logo.jpg match, and the jpg is chosen although the png
  // stands first in the package.
  EXPECT_EQ(Read(loader, L"gfx/logo"), "jpg");
  EXPECT_EQ(Read(loader, L"gfx/fonts/main"), "font");
  EXPECT_EQ(Read(loader, L"gfx/missing.png"), "-");
  // There is no sfx.pak at all, which counts as not found and does not throw.
  EXPECT_EQ(Read(loader, L"sfx/any.ogg"), "-");
  EXPECT_TRUE(loader.IsExisting(L"gfx/logo.png"));
  EXPECT_FALSE(loader.IsExisting(L"xml/none.xml"));
}

TEST_F(DataLoaderPackageTest, PlatformAndLanguageForms) {
  struct Case {
    std::vector<std::string> loose;
    std::vector<std::string> records;
    const char* expected;
  };
  // The order is loose with _PC, loose without it, record with _PC, record without it. In the
  // second case the plain loose file therefore beats the more specific record. The last case reads
  // from a package with no records, not from a missing one.
  const Case cases[] = {
      {{"logo_PC.png", "logo.png"}, {"logo_PC.png", "logo.png"}, "loose logo_PC.png"},
      {{"logo.png"}, {"logo_PC.png", "logo.png"}, "loose logo.png"},
      {{}, {"logo_PC.png", "logo.png"}, "record logo_PC.png"},
      {{}, {"logo.png"}, "record logo.png"},
      {{}, {}, "-"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(m_dir.File("data"));
    std::vector<pkgtest::Entry> entries;
    for (const std::string& r : c.records)
      entries.push_back({r, "record " + r, false});
    Package("gfx", entries);
    for (const std::string& l : c.loose)
      Loose("gfx/" + l, "loose " + l);
    // Each case needs its own loader, since one that found the loose gfx folder missing would not
    // look there again.
    tsr::DataResourceLoader loader(L"en", DataDir());
    EXPECT_EQ(Read(loader, L"gfx/logo{os}.png"), c.expected);
  }
  Package("text", {{"en/intro.txt", "hello", true}, {"de/intro.txt", "hallo", true}});
  tsr::DataResourceLoader loader(L"en", DataDir());
  EXPECT_EQ(Read(loader, L"text/{lng}/intro.txt"), "hello");
  // The language is put into the locator at each open, so the same loader gives the German record
  // from here on.
  loader.SetLanguageId(L"de");
  EXPECT_EQ(Read(loader, L"text/{lng}/intro.txt"), "hallo");
}

TEST_F(DataLoaderPackageTest, RandomAccessFollowsTheKind) {
  Package("gfx", {{"pic.png", "PNGBYTES", false}, {"list.xml", "<a/>", true}});
  tsr::DataResourceLoader loader(L"en", DataDir());
  RefCounterPtr<tsr::InputRandomAccessStream> random;
  ASSERT_TRUE(loader.OpenRandomAccessDataStream(L"gfx/pic.png", random));
  EXPECT_EQ(random->GetSize(), 8u);
  // A compressed record has no random access. Asking for it throws, where a missing resource would
  // only give false.
  EXPECT_THROW(loader.OpenRandomAccessDataStream(L"gfx/list.xml", random), tsr::Exception);
}

TEST_F(DataLoaderPackageTest, MissingPackagesAreLookedForAgainDamagedOnesThrow) {
  // The loader is created before the data folder exists, and the package is still found once it is
  // written.
  tsr::DataResourceLoader loader(L"en", DataDir());
  EXPECT_EQ(Read(loader, L"gfx/pic.png"), "-");
  Package("gfx", {{"pic.png", "late", false}});
  EXPECT_EQ(Read(loader, L"gfx/pic.png"), "late");

  mwtest::WriteFile(m_dir.File("data/bad.pak"), "not a package at all");
  // The second round shows that a damaged package is not remembered as a missing one: it throws
  // again and the stream stays null.
  for (int i = 0; i < 2; ++i) {
    RefCounterPtr<tsr::InputStream> stream;
    EXPECT_THROW(loader.OpenDataStream(L"bad/x.txt", stream), tsr::Exception);
    EXPECT_FALSE(stream);
  }
}

// A loose folder found missing is not looked at again by the same loader; a
// reload (the debug reload clears the resource loaders) or another loader
// finds a loose file put there since, and it wins over the record again.
TEST_F(DataLoaderPackageTest, LooseFolderFoundMissingIsLookedAtAgainAfterAReload) {
  Package("gfx", {{"logo.png", "packed", false}, {"sub/icon.png", "icon packed", false}});
  // This makes GameData/xml exist while GameData/gfx does not, so the two reads below differ only
  // in whether their folder was there.
  Loose("xml/a.xml", "a");
  tsr::ResourceLoader& resources = tsr::ResourceLoader::Instance();
  resources.SetDataDirectory(DataDir());
  EXPECT_EQ(Read(resources.Data(), L"gfx/logo.png"), "packed");
  EXPECT_EQ(Read(resources.Data(), L"gfx/sub/icon.png"), "icon packed");
  EXPECT_EQ(Read(resources.Data(), L"xml/b.xml"), "-");

  Loose("gfx/logo.png", "loose");
  Loose("gfx/sub/icon.png", "loose icon");
  Loose("xml/b.xml", "b");
  EXPECT_EQ(Read(resources.Data(), L"gfx/logo.png"), "packed");
  EXPECT_EQ(Read(resources.Data(), L"gfx/sub/icon.png"), "icon packed");
  // Only folders are remembered: a file put in a folder that is there is found.
  EXPECT_EQ(Read(resources.Data(), L"xml/b.xml"), "b");

  resources.ClearCache();
  EXPECT_EQ(Read(resources.Data(), L"gfx/logo.png"), "loose");
  EXPECT_EQ(Read(resources.Data(), L"gfx/sub/icon.png"), "loose icon");
  EXPECT_EQ(Read(tsr::DataResourceLoader(L"en", DataDir()), L"gfx/logo.png"), "loose");
  // The loader is a shared instance, so it must not keep pointing at this test's temporary folder.
  resources.SetDataDirectory(L"");
}

// Computed once per process: the only test here that asks for it.
TEST_F(DataLoaderPackageTest, ResourceVersionFromPackages) {
  // The highest version stands in the middle package, so neither the first nor the last one read
  // would give 5 by chance.
  Package("a", {{"x.txt", "x", true}}, 3);
  Package("b", {{"y.txt", "y", true}}, 5);
  Package("c", {{"z.txt", "z", true}}, 4);
  mwtest::WriteFile(m_dir.File("data/res_version.txt"), "abc");
  tsr::DataResourceLoader loader(L"en", DataDir());
  EXPECT_EQ(loader.GetResourceVersion(), 5u);
  Package("d", {{"w.txt", "w", true}}, 9);
  EXPECT_EQ(tsr::DataResourceLoader(L"en", DataDir()).GetResourceVersion(), 5u);
}

} // namespace
