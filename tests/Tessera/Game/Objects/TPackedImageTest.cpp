/*
 * Checks how images find their place in an atlas through the catalogue gfx_packed/quads.xml, and
 * how they fall back to tiled images when it has no usable entry. A test that needs the catalogue
 * writes it before its first lookup or load. From there it either asks TAtlasLoader directly or
 * loads a screen and inspects the images built from it. The catalogue is state that outlives a
 * test, so the fixture drops the framework singletons before and after.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TAtlasLoader.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TPackedImage;
using tsr::impl::TAtlasLoader;

namespace {

const char* const c_Rects = "8 8 1 (0 1 (0 0 0 8 0 8))";

// gfx/only.bmp is listed twice, first with atlas old and then with two, so a lookup that stopped
// at the first entry would return gfx_packed/old. The broken entry has a good source and atlas but
// a rectangle string cut off in the middle.
const std::string c_Quads = std::string(R"(<quads>
  <Image><Source>gfx/pic_PC.bmp</Source><Atlas>one</Atlas><PackedRects>)") +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/pic.bmp</Source><Atlas>two</Atlas><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/only.bmp</Source><Atlas>old</Atlas><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/only.bmp</Source><Atlas>two</Atlas><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/loose.bmp</Source><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/Case.bmp</Source><Atlas>one</Atlas><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Image>
  <Image><Source>gfx/broken.bmp</Source><Atlas>one</Atlas><PackedRects>8 8 1 (0 1 ((</PackedRects></Image>
  <Picture><Source>gfx/other.bmp</Source><Atlas>one</Atlas><PackedRects>)" +
                            c_Rects + R"(</PackedRects></Picture>
</quads>)";

// Broken and Sourceless sit outside Packed, so that their exceptions do not stop the good images
// from loading.
const char* const c_ProjectXml = R"(<project>
  <Packed><TPackedImage>
    <Specific><Source>gfx/pic{os}.bmp</Source><Position>abs+40,abs+30</Position><Alpha>0.5</Alpha>
      <Scale>2</Scale></Specific>
    <Independent><Source>gfx/only{os}.bmp</Source></Independent>
    <Loose><Source>gfx/loose.bmp</Source><Alpha>0.25</Alpha></Loose>
    <Cased><Source>gfx/case.bmp</Source></Cased>
    <Other><Source>gfx/other.bmp</Source></Other>
  </TPackedImage></Packed>
  <Broken><TPackedImage><Item><Source>gfx/broken.bmp</Source></Item></TPackedImage></Broken>
  <Sourceless><TPackedImage><Item><Alpha>1</Alpha></Item></TPackedImage></Sourceless>
</project>)";

class TPackedImageTest : public ObjectFixture {
protected:
  void SetUp() override {
    // The catalogue is read once a run: start without one.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    // The plain pictures are needed too: without a catalogue even the packable images are read
    // from gfx/.
    for (const char* name : {"pic", "pic_PC", "only", "loose", "case", "Case", "other", "broken"})
      Put(std::string("GameData/gfx/") + name + ".bmp", spritetest::WhiteBmp(8, 8));
    Put("GameData/gfx_packed/one000.bmp", spritetest::WhiteBmp(16, 16));
    Put("GameData/gfx_packed/two000.bmp", spritetest::WhiteBmp(16, 16));
  }
  // The list is released before the base fixture is torn down; left to the destructor, it would
  // keep its images beyond both steps. Deleting the singletons last keeps this test's catalogue
  // from serving the next one.
  void TearDown() override {
    list = nullptr;
    ObjectFixture::TearDown();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  RefCounterPtr<TPackedImage> Get(const std::wstring& name) {
    RefCounterPtr<TPackedImage> image;
    list->GetExistingObject(name, image);
    return image;
  }
  // Needs a packed image, so callers assert the packed sprite first. A missing atlas throws from
  // at(), and a texture of another type from the cast to a reference.
  static std::wstring AtlasOf(const TPackedImage& image) {
    return dynamic_cast<ImageTexture&>(*image.GetPackedSprite()->GetAtlasData().at(0).texture).name;
  }

  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(TPackedImageTest, CatalogueLookup) {
  Put("GameData/gfx_packed/quads.xml", c_Quads);
  struct Case {
    const wchar_t* source;
    const wchar_t* atlas; // null: not packed
  } cases[] = {
      {L"gfx/pic{os}.bmp", L"gfx_packed/one"},  // the platform form first
      {L"gfx/only{os}.bmp", L"gfx_packed/two"}, // then without "{os}"; the later entry wins
      {L"gfx/pic.bmp", L"gfx_packed/two"},
      {L"gfx/loose.bmp", nullptr}, // no "Atlas"
      {L"gfx/case.bmp", nullptr},  // exact letter case
      {L"gfx/other.bmp", nullptr}, // not an "Image"
      {L"gfx/none.bmp", nullptr},
  };
  for (const Case& c : cases) {
    std::wstring atlas, rects;
    // The atlas comes back as a path without number or extension: one in the catalogue becomes
    // gfx_packed/one, while the picture on disk is one000.bmp.
    EXPECT_EQ(c.atlas != nullptr, TAtlasLoader::Instance().GetPackedData(c.source, &atlas, &rects))
        << c.source;
    if (c.atlas) {
      EXPECT_EQ(c.atlas, atlas) << c.source;
      EXPECT_EQ(tsr::CharConv::AToW(c_Rects), rects) << c.source;
    }
  }
  // Both outputs may be null when just the presence of a source is asked for.
  EXPECT_TRUE(TAtlasLoader::Instance().GetPackedData(L"gfx/pic.bmp", nullptr, nullptr));
}

TEST_F(TPackedImageTest, PackedImagesShareAtlasesAndOthersFallBack) {
  Put("GameData/gfx_packed/quads.xml", c_Quads);
  list = Load(L"project/Packed");
  const RefCounterPtr<TPackedImage> specific = Get(L"Specific");
  ASSERT_NE(nullptr, specific->GetPackedSprite());
  EXPECT_EQ(nullptr, specific->GetFallback());
  const RefCounterPtr<TPackedImage> independent = Get(L"Independent");
  ASSERT_NE(nullptr, independent->GetPackedSprite());
  EXPECT_NE(std::wstring::npos, AtlasOf(*specific).find(L"one000")) << AtlasOf(*specific);
  EXPECT_NE(std::wstring::npos, AtlasOf(*independent).find(L"two000")) << AtlasOf(*independent);
  // Atlases come whole and uncompressed, shared through the cache.
  ImageTexture& atlas =
      dynamic_cast<ImageTexture&>(*independent->GetPackedSprite()->GetAtlasData()[0].texture);
  EXPECT_EQ(2, atlas.traits);
  {
    // The clone has a packed sprite of its own accord, yet its texture must be the same object,
    // which is why addresses are compared and not names.
    RefCounterPtr<tsr::TObject> twin = independent->Clone();
    EXPECT_EQ(&atlas, dynamic_cast<TPackedImage&>(*twin).GetPackedSprite()->GetAtlasData()[0].texture.Get());
  }
  // The image keys reach the packed sprite.
  tsr::PackedSprite& sprite = *specific->GetPackedSprite();
  EXPECT_FLOAT_EQ(0.5f, sprite.GetAlpha());
  EXPECT_FLOAT_EQ(2, sprite.GetScaling().x);
  EXPECT_EQ(tsr::PointT<float>(40, 30), sprite.Placement().GetPosition(false));
  EXPECT_EQ(&sprite, specific->GetGraphic().Get());
  // Fallbacks are tiled images read from the same node.
  for (const wchar_t* name : {L"Loose", L"Cased", L"Other"}) {
    const RefCounterPtr<TPackedImage> image = Get(name);
    EXPECT_EQ(nullptr, image->GetPackedSprite()) << name;
    ASSERT_NE(nullptr, image->GetFallback()) << name;
    EXPECT_EQ(&image->GetFallback()->GetSprite(), image->GetSprite().Get()) << name;
  }
  EXPECT_FLOAT_EQ(0.25f, Get(L"Loose")->GetFallback()->GetSprite().GetAlpha());
}

// SetUp writes no quads.xml, so even Specific and Independent, packed in the test above, must come
// out with a fallback and no packed sprite.
TEST_F(TPackedImageTest, WithoutTheCatalogueEveryImageIsTiled) {
  list = Load(L"project/Packed");
  for (const auto& object : list->GetObjectVector()) {
    const TPackedImage& image = dynamic_cast<TPackedImage&>(*object);
    EXPECT_EQ(nullptr, image.GetPackedSprite()) << object->GetObjectName();
    EXPECT_NE(nullptr, image.GetFallback()) << object->GetObjectName();
  }
}

// A source found in the catalogue commits the image to its entry: gfx/broken.bmp exists as a plain
// picture, yet the unreadable rectangles throw instead of leading to the fallback.
TEST_F(TPackedImageTest, BadRectanglesAndMissingSourcesThrow) {
  Put("GameData/gfx_packed/quads.xml", c_Quads);
  struct Case {
    const wchar_t* path;
    const wchar_t* message;
  } cases[] = {{L"project/Broken", L"Invalid PackedImageRects string."},
               {L"project/Sourceless", L"Missing or invalid child: Source{os}"}};
  for (const Case& c : cases) {
    try {
      Load(c.path);
      ADD_FAILURE() << "no exception for " << tsr::CharConv::WToA(c.path);
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.message)) << tsr::CharConv::WToA(e.GetText());
    }
  }
}

} // namespace
