/*
 * Loads image and tiled-image objects from XML settings and checks the sprites and textures they
 * end up with. The fixture writes the settings and plain white bitmaps and then loads the object
 * list, so a test can fetch an object by name and follow it to its sprite and texture. The bitmaps
 * differ in width, so a sprite's size tells which file it came from. Language changes go through
 * the shared resource loader and locale, and the loader's language is put back after a test.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Graphics/Sprite.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TImage;
using tsr::TObjectList;
using tsr::TTiledImage;

namespace {

// The TImage nested in the TImage type node is a template: Plain, Zero and the other entries
// without a Source take strip.bmp and 4 frames from it, while Flag and Still override both.
// Broken, BrokenTiles and Explicit stand outside Screens/Pictures because SetUp loads that branch,
// and an entry without a source makes the load throw.
const char* const c_ProjectXml = R"(<project>
  <Screens><Pictures>
    <TImage>
      <TImage><Source>gfx/strip.bmp</Source><Frames>4</Frames></TImage>
      <Plain/>
      <Zero><StartFrame>0</StartFrame></Zero>
      <Third><StartFrame>3</StartFrame><TexturePriority>9</TexturePriority></Third>
      <Packed><UseCompression>true</UseCompression><TexturePriority>5</TexturePriority></Packed>
      <Blank><UseCompression>true</UseCompression><LeaveBlankAreas>true</LeaveBlankAreas></Blank>
      <Even><Scale>2</Scale></Even>
      <Uneven><Scale>1.5, 3</Scale><Color>FF000080</Color><Alpha>0.5</Alpha><RotateAngle>30</RotateAngle>
        <RotationCenter>0,1</RotationCenter><Interpolate>false</Interpolate></Uneven>
      <Flag><Source>gfx/flag_{lng}.bmp</Source><Frames>1</Frames><Position>left+10,top+20</Position>
        <Color>00FF00</Color></Flag>
      <Still><Source>gfx/still.bmp</Source><Frames>1</Frames></Still>
    </TImage>
    <TTiledImage>
      <Wide><Source>gfx/wide.bmp</Source><MinTileSize>64</MinTileSize><MaxTileSize>128</MaxTileSize>
        <UseCompression>true</UseCompression><TexturePriority>4</TexturePriority><Alpha>0.25</Alpha></Wide>
      <Local><Source>gfx/flag_{lng}.bmp</Source><MinTileSize>64</MinTileSize></Local>
    </TTiledImage>
  </Pictures></Screens>
  <Broken><TImage><NoSource/></TImage></Broken>
  <BrokenTiles><TTiledImage><NoSource/></TTiledImage></BrokenTiles>
  <Explicit><TImage><Item><Alpha>0.75</Alpha></Item></TImage></Explicit>
</project>)";

class TImageTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/strip.bmp", spritetest::WhiteBmp(64, 16));
    Put("GameData/gfx/still.bmp", spritetest::WhiteBmp(8, 8));
    Put("GameData/gfx/flag_EN.bmp", spritetest::WhiteBmp(32, 8));
    Put("GameData/gfx/flag_DE.bmp", spritetest::WhiteBmp(48, 8));
    Put("GameData/gfx/wide.bmp", spritetest::WhiteBmp(300, 100));
    list = Load(L"project/Screens/Pictures");
  }
  void TearDown() override {
    // Without this the member would keep its reference until the fixture's destructor, which runs
    // after the base TearDown.
    list = nullptr;
    // The loader is a singleton, so a language set by one test would otherwise carry over into the
    // next.
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    ObjectFixture::TearDown();
  }
  // The image is used unchecked because GetExistingObject throws when the name is absent or the
  // object has another type.
  RefCounterPtr<tsr::Sprite> Sprite(const std::wstring& name) {
    RefCounterPtr<TImage> image;
    list->GetExistingObject(name, image);
    return image->GetSprite();
  }
  // A reference cast throws std::bad_cast for a texture of another type, so there is no null
  // result to check.
  static ImageTexture& TextureOf(const tsr::Sprite& sprite) {
    return dynamic_cast<ImageTexture&>(sprite.GetTexture());
  }
  // The loader gets the language before the signal, so sinks that reload during the signal resolve
  // {lng} to the new one. The final false marks the change as lasting rather than temporary.
  static void ChangeLanguage(const wchar_t* language) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    tsr::Locale& locale = tsr::Locale::Instance();
    locale.GetEventSource(true).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
    locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
  }
  template <class T> void ExpectMissingSource(const wchar_t* path) {
    try {
      Load(path);
      // A load that throws nothing has to fail here, or the test would pass without reaching the
      // check in the handler.
      GTEST_FAIL() << "no exception";
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(L"Missing or invalid child: Source{os}")) << e.GetText();
    }
  }

  RefCounterPtr<TObjectList> list;
};

// StartFrame counts from one while GetFrame counts from zero: 3 gives frame 2, and both 0 and a
// missing value give frame 0. In the traits UseCompression adds 1 and LeaveBlankAreas 2, so Blank
// has 3. A single Scale value applies to both axes.
TEST_F(TImageTest, SpriteKeys) {
  struct Case {
    const wchar_t* name;
    float frame;
    int traits;
    tsr::PointT<float> scale;
  } cases[] = {
      {L"Plain", 0, 0, {1, 1}},     {L"Zero", 0, 0, {1, 1}},  {L"Third", 2, 0, {1, 1}},
      {L"Packed", 0, 1, {1, 1}},    {L"Blank", 0, 3, {1, 1}}, {L"Even", 0, 0, {2, 2}},
      {L"Uneven", 0, 0, {1.5f, 3}},
  };
  for (const Case& c : cases) {
    RefCounterPtr<TImage> image;
    list->GetExistingObject(c.name, image);
    const RefCounterPtr<tsr::Sprite> sprite = image->GetSprite();
    EXPECT_EQ(c.frame, sprite->GetFrame()) << c.name;
    EXPECT_EQ(4u, sprite->GetFrameCount()) << c.name;
    // The width is that of one frame, not of the strip: 64 pixels / 4 frames = 16.
    EXPECT_EQ(16, sprite->GetWidth()) << c.name;
    EXPECT_EQ(c.traits, image->GetTextureTraits(image->GetObjectNode())) << c.name;
    EXPECT_EQ(c.scale, sprite->GetScaling()) << c.name;
  }
  const RefCounterPtr<tsr::Sprite> plain = Sprite(L"Plain"), uneven = Sprite(L"Uneven");
  // Plain sets none of these values and so shows the defaults, which Uneven then overrides.
  EXPECT_EQ(tsr::Color::White(), plain->GetColor());
  EXPECT_EQ(tsr::PointT<float>(0.5f, 0.5f), plain->GetRotationCenter());
  EXPECT_EQ(tsr::e_Interpolation_Linear, plain->GetInterpolation());
  // The colour is written as RRGGBBAA, so the last byte of FF000080 gives alpha 128. The Alpha
  // setting is kept apart from it and stays 0.5.
  EXPECT_EQ(tsr::Color(255, 0, 0, 128), uneven->GetColor());
  EXPECT_EQ(0.5f, uneven->GetAlpha());
  EXPECT_EQ(30, uneven->GetRotationAngle());
  EXPECT_EQ(tsr::PointT<float>(0, 1), uneven->GetRotationCenter());
  EXPECT_EQ(tsr::e_Interpolation_Nearest, uneven->GetInterpolation());
}

TEST_F(TImageTest, OneSourceSharesATextureAtTheHighestPriority) {
  // "Packed" differs in compression only, which is no part of the texture's
  // key; keeping blank areas is.
  EXPECT_EQ(&Sprite(L"Plain")->GetTexture(), &Sprite(L"Third")->GetTexture());
  EXPECT_EQ(&Sprite(L"Plain")->GetTexture(), &Sprite(L"Packed")->GetTexture());
  EXPECT_NE(&Sprite(L"Plain")->GetTexture(), &Sprite(L"Blank")->GetTexture());
  EXPECT_EQ(3, TextureOf(*Sprite(L"Blank")).traits);
  // Plain asks for no priority itself. It shares the texture with Third, which asks for 9, and
  // with Packed, whose 5 comes later in the document and must not lower it.
  EXPECT_EQ(9, TextureOf(*Sprite(L"Plain")).priority);
}

TEST_F(TImageTest, ExplicitSourcesAndMissingSources) {
  RefCounterPtr<tsr::SettingsNode> node;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"project/Explicit/TImage/Item", node);
  // Item has no Source, so the path comes from the argument, while Alpha is still read from the
  // node.
  const RefCounterPtr<TImage> image = new TImage(*screen, *node, L"gfx/still.bmp");
  EXPECT_EQ(8, image->GetSprite()->GetWidth());
  EXPECT_EQ(0.75f, image->GetSprite()->GetAlpha());
  // The node alone could not tell the clone its source, so the explicit path has to be carried
  // over.
  const RefCounterPtr<TImage> clone = static_cast<TImage*>(image->Clone());
  EXPECT_EQ(&image->GetSprite()->GetTexture(), &clone->GetSprite()->GetTexture());
  RefCounterPtr<TImage> none;
  try {
    list->GetExistingObject(L"Wide", none); // a tiled image, not an image
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& e) {
    // The text names the object and the type asked for, so a wrong type is reported in the same
    // way as an unknown name.
    EXPECT_EQ(L"T-object was not found: check the object name and type. ObjectName = Wide (tsr::TImage).",
              e.GetText());
  }
  ExpectMissingSource<TImage>(L"project/Broken");
  ExpectMissingSource<TTiledImage>(L"project/BrokenTiles");
}

TEST_F(TImageTest, LastingLanguageChangesReloadLocalizedPictures) {
  const RefCounterPtr<tsr::Sprite> flag = Sprite(L"Flag"), still = Sprite(L"Still");
  RefCounterPtr<TTiledImage> tiles;
  list->GetExistingObject(L"Local", tiles);
  EXPECT_EQ(32, flag->GetWidth());
  EXPECT_EQ(32, tiles->GetSprite().GetWidth());
  // Still has no {lng} in its source, so the change must leave it with this very texture.
  const tsr::Texture* stillTexture = &still->GetTexture();
  ChangeLanguage(L"DE");
  // The sprite was fetched before the change, so the new width shows that it was updated in place:
  // 32 from flag_EN, then 48 from flag_DE.
  EXPECT_EQ(48, flag->GetWidth());
  EXPECT_NE(std::wstring::npos, TextureOf(*flag).name.find(L"flag_DE")) << TextureOf(*flag).name;
  // The reload must keep the position and colour from the settings. 00FF00 gives no alpha and so
  // gets 255.
  EXPECT_EQ(tsr::PointT<float>(10, 20), flag->Placement().GetPosition(false));
  EXPECT_EQ(tsr::Color(0, 255, 0, 255), flag->GetColor());
  EXPECT_EQ(stillTexture, &still->GetTexture());
  EXPECT_EQ(48, tiles->GetSprite().GetWidth());
}

TEST_F(TImageTest, ImagesAreParentsThatTakeNoInput) {
  RefCounterPtr<TImage> flag;
  list->GetExistingObject(L"Flag", flag);
  EXPECT_FALSE(flag->IsParentInteractive());
  EXPECT_TRUE(flag->IsParentEnabled());
  flag->SetEnabled(false);
  EXPECT_FALSE(flag->IsParentEnabled());
  tsr::RectT<float> rect;
  flag->GetParentObjectRect(rect);
  EXPECT_EQ(flag->GetSprite()->GetPlacementRect(true), rect);
  // "left+10": the screen's left edge plus 10.
  tsr::RectT<float> screenRect;
  screen->GetScreenRect(screenRect);
  EXPECT_EQ(screenRect.left + 10, rect.left);
  EXPECT_EQ(screenRect.top + 20, rect.top);
}

TEST_F(TImageTest, TiledImages) {
  RefCounterPtr<TTiledImage> wide;
  list->GetExistingObject(L"Wide", wide);
  const tsr::TiledSprite& sprite = wide->GetSprite();
  EXPECT_EQ(300, sprite.GetWidth());
  EXPECT_EQ(100, sprite.GetHeight());
  // With no tiles the loop below would pass without checking anything.
  ASSERT_FALSE(sprite.GetTiles().empty());
  for (const auto& tile : sprite.GetTiles()) {
    EXPECT_LE(tile->GetWidth(), 128);
    EXPECT_EQ(1, TextureOf(*tile).traits);
    EXPECT_EQ(4, TextureOf(*tile).priority);
  }
  EXPECT_EQ(0.25f, sprite.GetAlpha());
  EXPECT_FALSE(wide->IsParentInteractive());
  // From an image already decoded, and its clone through the cache.
  RefCounterPtr<tsr::SettingsNode> node;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"project/Explicit/TImage/Item", node);
  const RefCounterPtr<tsr::Image> picture = new tsr::Image(40, 30, tsr::e_PixelType_RGBA8);
  // The fixture writes no gfx/made.png, so the width of 40 has to come from the picture passed in.
  const RefCounterPtr<TTiledImage> made = new TTiledImage(*screen, *node, L"gfx/made.png", picture.Get());
  EXPECT_EQ(40, made->GetSprite().GetWidth());
  EXPECT_EQ(0.75f, made->GetSprite().GetAlpha());
  const RefCounterPtr<TTiledImage> clone = static_cast<TTiledImage*>(made->Clone());
  EXPECT_EQ(40, clone->GetSprite().GetWidth()); // the cache knows the size
}

} // namespace
