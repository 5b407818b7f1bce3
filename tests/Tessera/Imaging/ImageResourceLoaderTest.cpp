/*
 * Loads pictures by resource name from loose files in a temporary data folder and checks three
 * outcomes: found, absent and undecodable. LoadImage replaces an absent picture with a drawn
 * placeholder and logs it, whereas LoadImageEx just returns false. A picture that fails to decode
 * throws, and the caller's pointer keeps its old picture. The fixture resets the framework
 * singletons around each test, because the log, the storage location and the resource loader are
 * shared state.
 */
#include "ImagingFixture.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <filesystem>

using tsr::Image;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

// Loose files of a data folder, and the debug log in a temporary folder.
class ImageResourceLoaderTest : public ::testing::Test {
protected:
  // Old singletons go first so that none keeps an earlier test's paths. The storage location is
  // set before the log is enabled, so the log's files land in this test's folder.
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_dir.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
  }
  // Runs before m_dir is destroyed, so the singletons are gone while the folder they use is still
  // there.
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  // Names are relative to GameData, the folder in which the loader looks up names below its data
  // directory.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::string path = m_dir.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, bytes);
  }
  // Closing the streams first puts all buffered log text into the file before it is read.
  std::string AbsentLog() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(m_dir.File("appdata/ProgramLog/Current/absent-images.log"));
  }

  mwtest::TempDir m_dir;
};

// Eleven 4-byte words, the "PVR!" tag and one more word make 44 + 4 + 4 = 52 bytes, the length
// given in the first word. The single data byte holds eight 1-bit pixels.
std::string Pvr8x1(uint8_t bits) {
  std::string h;
  for (uint32_t v : {52u, 1u, 8u, 0u, 0x7Cu, 1u, 1u, 0u, 0u, 0u, 0u})
    imgtest::PutLE(h, v);
  h += "PVR!";
  imgtest::PutLE(h, 1);
  return h + static_cast<char>(bits);
}

TEST_F(ImageResourceLoaderTest, MissingImageGivesThePlaceholderAndOneRecord) {
  tsr::DataResourceLoader data(L"en", m_dir.WPath() + L"/data");
  tsr::ImageResourceLoader loader(data);
  RefCounterPtr<Image> image;
  bool missing = false;
  loader.LoadImage(L"gfx/logo{os}.png", image, &missing);
  EXPECT_TRUE(missing);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 100);
  EXPECT_EQ(image->GetHeight(), 100);
  EXPECT_EQ(image->GetPixelType(), tsr::e_PixelType_Luminance);
  // Takes row before column, the reverse of PointT's x, y order.
  const auto at = [&](int row, int column) { return *image->GetPixels(PointT<int>(column, row)); };
  // The second diagonal runs where row + column = 100, so (10, 90) is lit and (10, 89) is not.
  EXPECT_EQ(at(10, 90), 255);
  EXPECT_EQ(at(10, 89), 0);
  EXPECT_EQ(at(10, 10), 255);
  EXPECT_EQ(at(0, 50), 255);
  EXPECT_EQ(at(99, 50), 255);
  EXPECT_EQ(at(50, 99), 255);
  EXPECT_EQ(at(50, 51), 0);
  int lit = 0;
  for (std::size_t i = 0; i < image->GetPixelsBufferSize(); ++i)
    lit += image->GetPixels()[i] == 255;
  // 396 + 98 + 97 - 1 = 590. The second diagonal has one pixel less inside the frame, because in
  // row 1 it falls on column 99, which is the frame.
  EXPECT_EQ(lit, 4 * 99 + 98 + 97 - 1); // frame, both diagonals inside it, crossing once

  const std::string log = AbsentLog();
  EXPECT_NE(log.find("(Error) gfx/logo_PC.png"), std::string::npos) << log;
  // First and last occurrence being the same means a single record. The check above rules out that
  // both are npos.
  EXPECT_EQ(log.find("gfx/logo_PC.png"), log.rfind("gfx/logo_PC.png"));
}

TEST_F(ImageResourceLoaderTest, FoundImagesAndFailedDecodes) {
  Put("gfx/mask.pvr", Pvr8x1(0x5A));
  // 30 bytes end in the middle of the 52-byte header.
  Put("gfx/broken.pvr", Pvr8x1(0x5A).substr(0, 30));
  tsr::DataResourceLoader data(L"en", m_dir.WPath() + L"/data");
  tsr::ImageResourceLoader loader(data);
  RefCounterPtr<Image> image;
  // Starts as true so that the loader has to clear it.
  bool missing = true;
  // The name has no extension; the loader finds mask.pvr by itself.
  loader.LoadImage(L"gfx/mask", image, &missing);
  EXPECT_FALSE(missing);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixelType(), tsr::e_PixelType_BW1);
  EXPECT_EQ(image->GetImageName(), L"mask.pvr");

  const RefCounterPtr<Image> before = image;
  EXPECT_FALSE(loader.LoadImageEx(L"gfx/none.pvr", image));
  EXPECT_EQ(image.Get(), before.Get());
  EXPECT_THROW(loader.LoadImage(L"gfx/broken.pvr", image), tsr::Exception);
  EXPECT_EQ(image.Get(), before.Get());
  // Neither the LoadImageEx miss nor the failed decode is recorded as an absent image.
  EXPECT_EQ(AbsentLog(), "");

  // The resource loader's image loader reads its data directory.
  tsr::ResourceLoader::Instance().SetDataDirectory(m_dir.WPath() + L"/data");
  RefCounterPtr<Image> viaResources;
  EXPECT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(L"gfx/mask.pvr", viaResources));
  EXPECT_EQ(imgtest::Bytes(*viaResources), "\x5A");
}

} // namespace
