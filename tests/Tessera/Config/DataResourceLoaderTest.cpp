/*
 * Checks how a data loader turns a resource locator into a path, a stream or a version number,
 * using files below its data directory. The tests write small files through the fixture and build
 * their own loaders on that temporary directory, so they need no shared loader object. Several
 * tests add or remove files while one loader stays alive, so an answer wrongly kept from an
 * earlier call would show up.
 */
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include "ResourceFixture.h"

#include <chrono>
#include <thread>

using tsr::DataResourceLoader;
using tsr::RefCounterPtr;
using tsr::ResourceLocator;

namespace {

std::string Content(const DataResourceLoader& loader, const ResourceLocator& locator) {
  RefCounterPtr<tsr::InputStream> stream;
  if (!loader.OpenDataStream(locator, stream))
    return "<none>";
  std::string text;
  stream->ReadAll(text);
  return text;
}

} // namespace

using DataResources = DataFolder;

TEST_F(DataResources, PlatformFormIsTriedBeforeThePlainOne) {
  const DataResourceLoader loader(L"", DataDir());
  EXPECT_EQ(loader.GetRawDataDirectory(), DataDir() + L"/GameData");
  EXPECT_EQ(loader.GetPackedDataDirectory(), DataDir());
  Put("GameData/gfx/logo_PC.png", "pc");
  Put("GameData/gfx/logo.png", "plain");

  ResourceLocator tried;
  EXPECT_EQ(loader.GetRawDataFilePath(L"gfx/logo{os}.png", tsr::PlatformId(), &tried),
            DataDir() + L"/GameData/gfx/logo_PC.png");
  EXPECT_EQ(tried.GetString(), L"gfx/logo_PC.png");
  EXPECT_EQ(Content(loader, L"gfx/logo{os}.png"), "pc");

  // With the platform form gone, the same loader has to fall back to the plain form, so the
  // earlier hit must not be remembered.
  Remove("GameData/gfx/logo_PC.png");
  EXPECT_EQ(Content(loader, L"gfx/logo{os}.png"), "plain");
  EXPECT_EQ(loader.GetRawDataFilePath(L"gfx/logo{os}.png", tsr::PlatformId(), &tried),
            DataDir() + L"/GameData/gfx/logo.png");
  EXPECT_EQ(tried.GetString(), L"gfx/logo.png");

  Remove("GameData/gfx/logo.png");
  RefCounterPtr<tsr::InputStream> stream;
  EXPECT_FALSE(loader.OpenDataStream(L"gfx/logo{os}.png", stream));
  EXPECT_TRUE(stream.IsNull());
  EXPECT_FALSE(loader.IsExisting(L"gfx/logo{os}.png"));
  EXPECT_EQ(loader.GetRawDataFilePath(L"gfx/logo{os}.png", tsr::PlatformId(), &tried), L"");
  // After a failure the out locator holds the last form tried, which is the plain one.
  EXPECT_EQ(tried.GetString(), L"gfx/logo.png");
}

TEST_F(DataResources, NameWithoutExtensionFindsTheFileInNameOrder) {
  const DataResourceLoader loader(L"", DataDir());
  Put("GameData/gfx/logo.png", "png");
  Put("GameData/gfx/logo.jpg", "jpg");
  // Shares only the beginning "logo" with the name asked for. The part before the extension has to
  // match as a whole.
  Put("GameData/gfx/logobig.aaa", "other name");
  // The .jpg wins because it comes first by name, although the .png was written first.
  EXPECT_EQ(loader.GetRawDataFilePath(L"gfx/logo", tsr::PlatformId()), DataDir() + L"/GameData/gfx/logo.jpg");
  EXPECT_EQ(Content(loader, L"gfx/logo"), "jpg");

  Put("GameData/gfx/Icon.PNG", "upper");
  EXPECT_EQ(Content(loader, L"gfx/Icon"), "upper"); // the extension as it is on disk
  EXPECT_EQ(Content(loader, L"gfx/none"), "<none>");
  // A folder that doesn't exist counts as not found and raises no exception.
  EXPECT_EQ(Content(loader, L"nopackage/none"), "<none>");
}

TEST_F(DataResources, NameWithoutExtensionFollowsChangesOfTheFolder) {
  const DataResourceLoader loader(L"", DataDir());
  // Each change is looked up both at once and once the folder's time has settled.
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
  Put("GameData/gfx/a.png", "png");
  EXPECT_EQ(Content(loader, L"gfx/a"), "png");
  settle();
  EXPECT_EQ(Content(loader, L"gfx/a"), "png");
  // The .png has already been answered twice. The new .jpg sorts before it, so the answer has to
  // change at once.
  Put("GameData/gfx/a.jpg", "jpg");
  EXPECT_EQ(Content(loader, L"gfx/a"), "jpg");
  settle();
  EXPECT_EQ(Content(loader, L"gfx/a"), "jpg");
  Remove("GameData/gfx/a.jpg");
  settle();
  EXPECT_EQ(Content(loader, L"gfx/a"), "png");
  Remove("GameData/gfx/a.png");
  EXPECT_EQ(Content(loader, L"gfx/a"), "<none>");
}

TEST_F(DataResources, CompressibleKindsHaveNoRandomAccess) {
  const DataResourceLoader loader(L"", DataDir());
  Put("GameData/xml/a.xml", "<a/>");
  Put("GameData/gfx/b.PNG", "png bytes");

  RefCounterPtr<tsr::InputRandomAccessStream> random;
  ASSERT_TRUE(loader.OpenRandomAccessDataStream(L"gfx/b.PNG", random));
  // In "png bytes" the offsets 0 to 3 hold "png" and the space, so offset 4 is the 'b'.
  random->SetPosition(4, tsr::e_RandomAccessOrigin_Begin);
  EXPECT_EQ(random->ReadByte(), 'b');

  RefCounterPtr<tsr::InputStream> stream;
  ASSERT_TRUE(loader.OpenDataStream(L"xml/a.xml", stream));
  RefCounterPtr<tsr::InputRandomAccessStream> query;
  EXPECT_FALSE(tsr::InputRandomAccessStream::Query(*stream, query));
  try {
    // The file exists but its kind gives no random access, which is an exception and not a false
    // return.
    loader.OpenRandomAccessDataStream(L"xml/a.xml", random);
    FAIL();
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(e.GetText(), L"Stream has no random access \"" + DataDir() + L"/GameData/xml/a.xml\".");
  }
  // A missing file of the same kind returns false, so absence is told apart from lack of random
  // access.
  EXPECT_FALSE(loader.OpenRandomAccessDataStream(L"xml/missing.xml", random));
}

TEST_F(DataResources, LanguageWildcardUsesTheLoadersLanguage) {
  DataResourceLoader loader(L"en", DataDir());
  Put("GameData/text/en/intro.txt", "hello");
  Put("GameData/text/de/intro.txt", "hallo");
  EXPECT_EQ(Content(loader, L"text/{lng}/intro.txt"), "hello");
  loader.SetLanguageId(L"de");
  EXPECT_EQ(Content(loader, L"text/{lng}/intro.txt"), "hallo");
  // Put in place of {lng}, this id would lead the locator out of its package. The lookup throws,
  // where a missing file would only return false.
  loader.SetLanguageId(L"../../..");
  EXPECT_THROW(Content(loader, L"text/{lng}/intro.txt"), tsr::Exception);
}

TEST_F(DataResources, ResourceVersionIsReadOncePerProcess) {
  const DataResourceLoader loader(L"", DataDir());
  Put("GameData/res_version.txt", "abc");
  Put("res_version.txt", "12\n");
  // The text "abc" in GameData yields no number, so the file in the data directory itself supplies
  // 12. Its trailing newline does no harm.
  EXPECT_EQ(loader.GetResourceVersion(), 12u);
  Put("GameData/res_version.txt", "40");
  EXPECT_EQ(loader.GetResourceVersion(), 12u);
  // A new loader on the same directory also answers 12 and not 40, so the number isn't held by the
  // single loader object.
  EXPECT_EQ(DataResourceLoader(L"", DataDir()).GetResourceVersion(), 12u);
}
