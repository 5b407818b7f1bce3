/*
 * Tests the cache that turns image locators into shared textures, and the tile and atlas loaders
 * that draw on it. Small PVR files are written to a temporary data folder, and a fake renderer
 * makes textures that carry their image's width, so a test can tell which file was loaded.
 * Identity is checked by comparing pointers, and reuse by counting created textures. The cache
 * keeps released textures until a later request collects them.
 */
#include "Support/LocaleDoubles.h"
#include "Support/RenderTestDoubles.h"
#include "Tessera/Imaging/ImagingFixture.h"

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/LanguageSettings.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/AtlasLoaderFromCache.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/ImageTilesLoaderFromCache.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <filesystem>

using tsr::GraphicCache;
using tsr::Image;
using tsr::PointT;
using tsr::RectT;
using tsr::RefCounterPtr;
using tsr::Texture;

namespace {

// A texture that remembers the width of the image it was made from.
class SizedTexture : public rendertest::FakeTexture {
public:
  SizedTexture(tsr::Renderer& renderer, int width_) : FakeTexture(renderer, 16), width(width_) {}
  int width;
};

class TexturingRenderer : public rendertest::FakeRenderer {
public:
  using FakeRenderer::FakeRenderer;
  // The overridden method is const, hence the mutable counter and the const_cast needed to hand
  // the texture its renderer.
  void CreateTexture(int, Image& image, unsigned int, RefCounterPtr<Texture>& texture) const override {
    ++made;
    texture = new SizedTexture(const_cast<TexturingRenderer&>(*this), image.GetWidth());
  }
  void CreateTexture(int, Image& image, const RectT<int>&, RefCounterPtr<Texture>& texture) const override {
    ++made;
    texture = new SizedTexture(const_cast<TexturingRenderer&>(*this), image.GetWidth());
  }
  mutable int made = 0;
};

using mwtest::TwoLanguages;

// A one-bit PVR mask of width (a multiple of 8) pixels by one row.
std::string PvrRow(uint32_t width) {
  // Eleven words, the tag and one more word make 44 + 4 + 4 = 52 bytes, the header size stored in
  // the first word. At one bit per pixel a width of 8 needs one data byte, and a width of 16 needs
  // two.
  std::string h;
  for (uint32_t v : {52u, 1u, width, 0u, 0x7Cu, width / 8, 1u, 0u, 0u, 0u, 0u})
    imgtest::PutLE(h, v);
  h += "PVR!";
  imgtest::PutLE(h, 1);
  return h + std::string(width / 8, '\x5A');
}

class GraphicCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Singletons outlive a test, so they are dropped before the new folders are set; a loader or
    // locale from an earlier test would bring its cached data along.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_dir.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    Put("gfx/a.pvr", PvrRow(8));
    Put("gfx/b.pvr", PvrRow(16));
    // The two languages differ in width, 8 against 16, so the width of a texture shows which file
    // it came from.
    Put("gfx/EN/flag.pvr", PvrRow(8));
    Put("gfx/DE/flag.pvr", PvrRow(16));
    tsr::ResourceLoader::Instance().SetDataDirectory(m_dir.WPath() + L"/data");
    window = new rendertest::FakeWindow;
    renderer = new TexturingRenderer(*window);
    cache = std::make_unique<GraphicCache>(*renderer);
  }
  void TearDown() override {
    // Torn down in reverse order of creation: the cache was built on the renderer, and the
    // renderer on the window.
    cache.reset();
    renderer = nullptr;
    window = nullptr;
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  void Put(const std::string& relative, const std::string& bytes) {
    const std::string path = m_dir.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, bytes);
  }
  // Requests a texture with one frame and without naming a fallback choice; a missing file then
  // gives a placeholder, not null.
  RefCounterPtr<Texture> Get(int traits, const wchar_t* locator) {
    RefCounterPtr<Texture> texture;
    cache->CreateTexture(traits, locator, 1u, texture);
    return texture;
  }

  mwtest::TempDir m_dir;
  RefCounterPtr<rendertest::FakeWindow> window;
  RefCounterPtr<TexturingRenderer> renderer;
  std::unique_ptr<GraphicCache> cache;
};

TEST_F(GraphicCacheTest, OnlyCompressionIsSharedAcrossTraits) {
  const RefCounterPtr<Texture> plain = Get(0, L"gfx/a.pvr");
  ASSERT_TRUE(plain);
  struct Case {
    int traits;
    // Bit 1 may differ and the texture is still shared. Bits 2 and 4 separate textures, and 5 is 4
    // + 1, so its bit 4 keeps it apart from the plain one.
    bool shared;
  } cases[] = {{1, true}, {2, false}, {4, false}, {5, false}};
  // Holding the results keeps a later request in the loop from collecting them.
  std::vector<RefCounterPtr<Texture>> held;
  for (const Case& c : cases) {
    held.push_back(Get(c.traits, L"gfx/a.pvr"));
    EXPECT_EQ(c.shared, held.back().Get() == plain.Get()) << "traits " << c.traits;
  }
  // Another frame count or rectangle is another texture.
  RefCounterPtr<Texture> frames;
  cache->CreateTexture(0, L"gfx/a.pvr", 2u, frames);
  EXPECT_NE(plain.Get(), frames.Get());
  RefCounterPtr<Texture> rect;
  cache->CreateTexture(0, L"gfx/a.pvr", RectT<int>(0, 0, 4, 1), rect);
  EXPECT_NE(plain.Get(), rect.Get());
}

TEST_F(GraphicCacheTest, AReleasedTextureGoesAtTheNextRequest) {
  RefCounterPtr<Texture> a = Get(0, L"gfx/a.pvr");
  const RefCounterPtr<Texture> b = Get(0, L"gfx/b.pvr");
  a = nullptr;
  RefCounterPtr<Texture> cached;
  // A lookup does not collect: the texture is still found although the cache holds the last
  // reference to it.
  EXPECT_TRUE(cache->GetCachedTexture(0, L"gfx/a.pvr", 1u, cached));
  // The lookup took a new reference, which would keep the texture alive through the next
  // collection.
  cached = nullptr;
  EXPECT_EQ(2u, cache->GetTextureCount());
  Get(0, L"gfx/b.pvr"); // a hit collects too
  EXPECT_EQ(1u, cache->GetTextureCount());
  EXPECT_FALSE(cache->GetCachedTexture(0, L"gfx/a.pvr", 1u, cached));
  EXPECT_TRUE(cache->GetCachedTexture(0, L"gfx/b.pvr", 1u, cached));
}

TEST_F(GraphicCacheTest, MissingImagesAndGivenImages) {
  RefCounterPtr<Image> image;
  // The last argument turns placeholders off, so a missing file gives no texture and leaves the
  // image empty.
  EXPECT_FALSE(cache->CreateTextureEx(0, L"gfx/none.pvr", &image, 1u, false));
  EXPECT_FALSE(image);
  // With placeholders a missing image still gives a cached texture.
  const RefCounterPtr<Texture> placeholder = Get(0, L"gfx/none.pvr");
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder.Get(), Get(0, L"gfx/none.pvr").Get());
  // A given image is used as it is and its size is not recorded.
  RefCounterPtr<Image> given;
  ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(L"gfx/b.pvr", given));
  // No file has this locator; the width of 16 below can come only from the image passed in.
  const RefCounterPtr<Texture> fromGiven = cache->CreateTextureEx(0, L"gfx/given.pvr", &given, 1u, false);
  ASSERT_TRUE(fromGiven);
  EXPECT_EQ(16, static_cast<SizedTexture&>(*fromGiven).width);
  PointT<int> size;
  EXPECT_FALSE(cache->GetCachedImageSize(L"gfx/given.pvr", size));
}

TEST_F(GraphicCacheTest, LocalizedImagesReloadAfterALanguageChange) {
  TwoLanguages persist;
  tsr::Locale::Instance().LoadLocale(persist);
  const RefCounterPtr<Texture> flag = Get(0, L"gfx/{lng}/flag.pvr");
  const RefCounterPtr<Texture> plain = Get(0, L"gfx/a.pvr");
  ASSERT_TRUE(flag);
  EXPECT_EQ(8, static_cast<SizedTexture&>(*flag).width);
  // The first flag is still held, so the old texture is alive when the new language asks for the
  // same locator. It must get a different one, while the plain image, whose locator has no
  // language part, stays shared.
  tsr::Locale::Instance().SetLanguageId("DE", false);
  const RefCounterPtr<Texture> german = Get(0, L"gfx/{lng}/flag.pvr");
  ASSERT_TRUE(german);
  EXPECT_NE(flag.Get(), german.Get());
  EXPECT_EQ(16, static_cast<SizedTexture&>(*german).width);
  EXPECT_EQ(plain.Get(), Get(0, L"gfx/a.pvr").Get());
}

TEST_F(GraphicCacheTest, TileLoaderKnowsCachedSizesWithoutLoading) {
  // Asking for the width and then making a sprite may cost one texture in total, not one for each
  // step.
  const int before = renderer->made;
  {
    tsr::ImageTilesLoaderFromCache tiles(*cache, L"gfx/b.pvr", nullptr);
    EXPECT_EQ(16, tiles.GetImageWidth());
    RefCounterPtr<tsr::Sprite> sprite;
    tiles.CreateTileSprite(RectT<int>(0, 0, 8, 1), 0, sprite);
    EXPECT_TRUE(sprite);
  }
  EXPECT_EQ(before + 1, renderer->made);
  // The file is gone: the size still comes from the cache.
  std::filesystem::remove(m_dir.File("data/GameData/gfx/b.pvr"));
  tsr::ImageTilesLoaderFromCache again(*cache, L"gfx/b.pvr", nullptr);
  EXPECT_EQ(16, again.GetImageWidth());
  EXPECT_EQ(1, again.GetImageHeight());
}

TEST_F(GraphicCacheTest, AtlasTexturesKeepTheWholeRectangle) {
  // Atlas number 7 becomes the three-digit suffix 007 after the base name.
  Put("gfx/atlas007.pvr", PvrRow(8));
  tsr::AtlasLoaderFromCache atlas(*cache, L"gfx/atlas");
  RefCounterPtr<Texture> texture;
  atlas.LoadAtlas(7, 0, texture);
  ASSERT_TRUE(texture);
  RefCounterPtr<Texture> cached;
  // The atlas texture is stored under trait 2, one of the bits that separate textures, so a lookup
  // with trait 0 would not find it.
  EXPECT_TRUE(cache->GetCachedTexture(2, L"gfx/atlas007", 1u, cached));
  EXPECT_EQ(texture.Get(), cached.Get());
}

} // namespace
