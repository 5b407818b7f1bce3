/*
 * Runs the built tsratlas program on small generated PNGs and checks the atlases and the catalogue
 * it writes, first as files and then through the loaders that read them. SetUp writes three
 * pictures into an input folder, and Run puts that folder and the data folder ahead of the test's
 * own arguments, so picture names are relative to the input folder. The singletons are deleted on
 * both sides of a test, because a catalogue once read would hide the one the tool has just
 * written. The last test has no fixture: it only reads what is already in the binary directory, so
 * the demo must have been packed before.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/Objects/TAtlasLoader.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <png.h>

#include <cstdlib>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TPackedImage;
using tsr::impl::TAtlasLoader;

namespace {

// A PNG of the given size in one colour (0xRRGGBBAA).
std::string Png(int width, int height, uint32_t rgba) {
  // The shifts push the bytes in the order red, green, blue, alpha whatever the byte order of the
  // machine, as PNG_FORMAT_RGBA expects: 0xFF0000FF becomes FF 00 00 FF, opaque red.
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i)
    for (int shift : {24, 16, 8, 0})
      pixels.push_back(static_cast<uint8_t>(rgba >> shift));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed. The row stride of 0 means rows
  // without padding, which is how the pixels were pushed.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr))
    return std::string();
  // The second call sets size to the number of bytes really written, so the string is cut to that
  // and carries no trailing zeros into the file.
  bytes.resize(size);
  return bytes;
}

const uint32_t c_Red = 0xFF0000FFu;
const uint32_t c_Blue = 0x0000FFFFu;
const uint32_t c_Green = 0x00FF00FFu;

class TsrAtlasToolTest : public ObjectFixture {
protected:
  void SetUp() override {
    // The catalogue is read once a run: start without one.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    ObjectFixture::SetUp();
    std::filesystem::create_directories(m_input.File("gfx"));
    mwtest::WriteFile(m_input.File("gfx/wide.png"), Png(6, 4, c_Red));
    mwtest::WriteFile(m_input.File("gfx/tall.png"), Png(3, 5, c_Blue));
    mwtest::WriteFile(m_input.File("gfx/dot.png"), Png(2, 2, c_Green));
  }
  void TearDown() override {
    // The list is dropped before the fixture and the singletons go, so its objects do not outlive
    // what they were loaded with.
    list = nullptr;
    ObjectFixture::TearDown();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  int Run(std::vector<std::string> args, const std::string& errors = std::string()) {
    // The program path, the input folder and the output folder go in front, in this order. A
    // non-empty errors path names the file that takes the tool's error output.
    args.insert(args.begin(), {mwtest::BuiltPath("tsratlas"), m_input.Path(), DataFolder()});
    return mwtest::RunProgram(args, std::string(), errors);
  }
  std::string DataFolder() const { return m_temp.Path() + "/data/GameData"; }
  static tsr::Color PixelOf(const wchar_t* atlas, int x, int y) {
    RefCounterPtr<tsr::Image> image;
    // A failed load is recorded but does not stop the test: the caller then gets a default colour
    // and its own comparison follows.
    EXPECT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(atlas), image));
    return image ? image->GetPixelColor(tsr::PointT<int>(x, y)) : tsr::Color();
  }

  mwtest::TempDir m_input;
  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(TsrAtlasToolTest, PackedPicturesLoadThroughTheCatalogue) {
  // In 8 x 8 the tall picture takes the first atlas, the wide one fits neither beside nor below it
  // and opens the second, whose next shelf takes the dot.
  ASSERT_EQ(0, Run({"8", "atl", "gfx/wide.png", "gfx/dot.png", "gfx/tall.png"}));
  EXPECT_TRUE(mwtest::FileExists(DataFolder() + "/gfx_packed/atl000.png"));
  EXPECT_TRUE(mwtest::FileExists(DataFolder() + "/gfx_packed/atl001.png"));
  EXPECT_FALSE(mwtest::FileExists(DataFolder() + "/gfx_packed/atl002.png"));

  // The expected places follow from the 8 x 8 limit. Beside the tall picture the wide one would
  // need 3 + 6 = 9 columns and below it 5 + 4 = 9 rows. The dot lies at top 5 although the wide
  // picture ends at row 4, so one clear row separates the shelves.
  struct Case {
    const wchar_t* source;
    int width, height;
    unsigned atlas;
    int left, top;
  } cases[] = {
      {L"gfx/wide.png", 6, 4, 1, 0, 0}, {L"gfx/tall.png", 3, 5, 0, 0, 0}, {L"gfx/dot.png", 2, 2, 1, 0, 5}};
  for (const Case& c : cases) {
    std::wstring atlas, text;
    ASSERT_TRUE(TAtlasLoader::Instance().GetPackedData(c.source, &atlas, &text)) << c.source;
    // The catalogue gives the atlas name without its number. The number is the index passed to
    // GetRects below, so index 1 belongs to atl001.png.
    EXPECT_EQ(L"gfx_packed/atl", atlas);
    const tsr::PackedImageRects rects(text);
    EXPECT_EQ(c.width, rects.GetWidth()) << c.source;
    EXPECT_EQ(c.height, rects.GetHeight()) << c.source;
    // Each picture must lie whole in one atlas: a single rectangle there, drawn at offset 0, 0 of
    // the picture.
    const std::vector<tsr::PackedImageRect>& placed = rects.GetRects(c.atlas);
    ASSERT_EQ(1u, placed.size()) << c.source;
    EXPECT_EQ(tsr::RectT<int>(c.left, c.top, c.left + c.width, c.top + c.height), placed[0].source)
        << c.source;
    EXPECT_EQ(0, placed[0].x) << c.source;
    EXPECT_EQ(0, placed[0].y) << c.source;
  }
  // The pixels land where the rectangles say; the rest stays clear.
  EXPECT_EQ(tsr::Color(0, 0, 255, 255), PixelOf(L"gfx_packed/atl000.png", 2, 4));
  // Column 3 is the first one to the right of the tall picture, which covers columns 0 to 2.
  EXPECT_EQ(0, PixelOf(L"gfx_packed/atl000.png", 3, 0).a);
  EXPECT_EQ(tsr::Color(255, 0, 0, 255), PixelOf(L"gfx_packed/atl001.png", 5, 3));
  // Row 4 is the clear row between the wide picture (rows 0 to 3) and the dot (rows 5 and 6).
  EXPECT_EQ(0, PixelOf(L"gfx_packed/atl001.png", 0, 4).a);
  EXPECT_EQ(tsr::Color(0, 255, 0, 255), PixelOf(L"gfx_packed/atl001.png", 1, 6));

  // The XML names only the original picture. That it is drawn from the second atlas can come only
  // from the catalogue written above.
  Put("GameData/xml/project.xml", "<project><Packed><TPackedImage><Wide><Source>gfx/wide.png</Source></Wide>"
                                  "</TPackedImage></Packed></project>");
  list = Load(L"project/Packed");
  RefCounterPtr<TPackedImage> wide;
  list->GetExistingObject(L"Wide", wide);
  ASSERT_NE(nullptr, wide->GetPackedSprite());
  const std::vector<tsr::PackedSprite::AtlasData>& atlases = wide->GetPackedSprite()->GetAtlasData();
  ASSERT_EQ(1u, atlases.size());
  // The cast is to a reference, so a texture of another class throws std::bad_cast and fails the
  // test instead of giving a null pointer.
  const std::wstring name = dynamic_cast<ImageTexture&>(*atlases[0].texture).name;
  EXPECT_NE(std::wstring::npos, name.find(L"atl001")) << tsr::CharConv::WToA(name);
}

TEST_F(TsrAtlasToolTest, RefusesPicturesItCannotPack) {
  mwtest::WriteFile(m_input.File("gfx/broken.png"), "not a picture");
  // Where a case has two pictures the good one comes first, so the failure is met after a valid
  // picture. For atlas size 5 the tall picture (3 x 5) just fits and the wide one (6 x 4) does
  // not.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"8", "atl", "gfx/wide.png", "gfx/broken.png"}, "cannot read the PNG picture"},
      {{"8", "atl", "gfx/missing.png"}, "cannot read the PNG picture"},
      {{"5", "atl", "gfx/tall.png", "gfx/wide.png"}, "larger than the atlas size 5"},
      {{"0", "atl", "gfx/tall.png"}, "atlas size"},
      {{"8", "../atl", "gfx/tall.png"}, "plain name"},
      {{"8", "atl"}, "usage"},
  };
  const std::string errors = m_input.File("errors.txt");
  for (const Case& c : cases) {
    EXPECT_NE(0, Run(c.args, errors)) << c.message;
    EXPECT_NE(std::string::npos, mwtest::ReadFile(errors).find(c.message)) << mwtest::ReadFile(errors);
  }
  // Nothing half-written is left behind.
  EXPECT_FALSE(mwtest::FileExists(DataFolder() + "/gfx_packed/quads.xml"));
  // All cases share one data folder, so a single check after the loop covers every refused run.
  EXPECT_FALSE(mwtest::FileExists(DataFolder() + "/gfx_packed/atl000.png"));
}

TEST(TsrAtlasDemo, TheDemoLeafIsPackedIntoTheDataFolder) {
  // Without MW_BINARY_DIR the path starts at the current folder.
  const char* dir = std::getenv("MW_BINARY_DIR");
  const std::string packed = std::string(dir ? dir : ".") + "/data/GameData/gfx_packed/";
  EXPECT_TRUE(mwtest::FileExists(packed + "demo000.png"));
  const std::string quads = mwtest::ReadFile(packed + "quads.xml");
  // The searched text stops inside the rectangle, so the picture's remaining numbers may change
  // without failing the test.
  EXPECT_NE(std::string::npos,
            quads.find("<Source>gfx/demo/leaf.png</Source><Atlas>demo</Atlas><PackedRects>24 16 1 (0 1 "))
      << quads;
}

} // namespace
