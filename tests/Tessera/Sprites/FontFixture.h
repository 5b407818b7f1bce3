/*
 * Lets font tests write small bitmap fonts to disk and load them back through a real font manager.
 * A test lists glyphs, by hand or with Row, turns them into description text with Describe, stores
 * that with AddFont and loads the result with Font. The fixture points the framework's singletons
 * at a temporary folder before each test and deletes them after it.
 */
#pragma once

#include "SpriteTestDoubles.h"
#include "Support/WhiteBmp.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace spritetest {

using mwtest::WhiteBmp;

// One glyph of a hand-made description.
struct GlyphSpec {
  wchar_t c;
  // Written to the width list, apart from the rectangle's w, so a glyph can advance by more or
  // less than its drawn width.
  int advance;
  int x, y, w, h;
};

// Glyphs of width w and the given advance side by side along a strip of height h.
inline std::vector<GlyphSpec> Row(const std::wstring& chars, int advance, int w, int h) {
  std::vector<GlyphSpec> glyphs;
  // Row(L"ab", 9, 8, 12) gives the rectangles (0, 0, 8, 12) and (8, 0, 8, 12), both advancing by
  // 9.
  for (std::size_t i = 0; i < chars.size(); ++i)
    glyphs.push_back({chars[i], advance, static_cast<int>(i) * w, 0, w, h});
  return glyphs;
}

// The lists run in parallel: entry i of each belongs to glyph i. Characters are parted by spaces,
// the other lists by commas, and each offset is (0,0).
inline std::string Describe(const std::vector<GlyphSpec>& glyphs) {
  std::wstring chars = L"Define CharList\n(", widths = L"Define WidthList\n(", rects = L"Define RectList\n(",
               offsets = L"Define OffsetList\n(";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphSpec& g = glyphs[i];
    const std::wstring sep = i ? L"," : L"";
    chars += L" '" + std::wstring(1, g.c) + L"'";
    widths += sep + std::to_wstring(g.advance);
    rects += sep + L"(" + std::to_wstring(g.x) + L"," + std::to_wstring(g.y) + L"," + std::to_wstring(g.w) +
             L"," + std::to_wstring(g.h) + L")";
    offsets += sep + L"(0,0)";
  }
  return CharConv::WToU8(chars + L" )\n" + widths + L")\n" + rects + L")\n" + offsets + L")\n");
}

// A data folder of its own and a fake renderer; fonts go to gfx/<owner>/fonts.
class FontTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Singletons left from an earlier test would keep its folders, so they go before the new ones
    // are set.
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_dir.WPath() + L"/appdata");
    ResourceLoader::Instance().SetDataDirectory(m_dir.WPath() + L"/data");
    fonts.reset(new BitmapFontManager(*scene.renderer));
  }
  void TearDown() override {
    // The manager goes first, while the framework objects still exist.
    fonts.reset();
    FrameworkSingletonFactory::DeleteAllObjects();
  }

  std::string FontFolder(const std::string& owner = "project") {
    const std::string folder = m_dir.Path() + "/data/GameData/gfx/" + owner + "/fonts";
    std::filesystem::create_directories(folder);
    return folder;
  }
  void AddFont(const std::string& name, const std::string& description, int stripWidth, int stripHeight,
               const std::string& owner = "project") {
    const std::string folder = FontFolder(owner);
    mwtest::WriteFile(folder + "/" + name + ".txt", description);
    // A width of 0 writes the description without its bitmap.
    if (stripWidth > 0)
      mwtest::WriteFile(folder + "/_" + name + ".bmp", WhiteBmp(stripWidth, stripHeight));
  }
  RefCounterPtr<BitmapFont> Font(const std::string& name) {
    // Starts out null and is returned as GetFont leaves it.
    RefCounterPtr<BitmapFont> font;
    fonts->GetFont(CharConv::U8ToW(name), font);
    return font;
  }

  // Members are destroyed in reverse order, so the folder outlasts the scene, and the scene's
  // renderer outlasts the manager built on it.
  mwtest::TempDir m_dir;
  SpriteScene scene;
  std::unique_ptr<BitmapFontManager> fonts;
};

} // namespace spritetest
