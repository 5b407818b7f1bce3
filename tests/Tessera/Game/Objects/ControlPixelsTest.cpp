// Controls drawn by the OpenGL renderer into a real window (needs a display).
#include "Tessera/Game/GameTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/Desktop.h>

#include <GL/gl.h>

#include <cstdlib>

using tsr::Color;
using tsr::RefCounterPtr;

namespace {

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, uint8_t grey) {
  std::string bmp = spritetest::WhiteBmp(width, height);
  std::fill(bmp.begin() + 54, bmp.end(), static_cast<char>(grey));
  return bmp;
}

// The back buffer's pixel at window coordinates (top-left origin).
Color Pixel(int x, int y) {
  uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Color(p[0], p[1], p[2], 255);
}

// A black button at (100, 100) that turns white under the pointer, with the
// caption "a" (one white glyph 8 x 10) at +2,+3, under the pointer at +20,+3;
// a half-transparent black panel at (300, 100).
const char* const c_ProjectXml = R"(<project><Screens><Pixels>
  <TButton><Fading><Source>gfx/fade</Source><Position>100,100</Position><UseCompression>false</UseCompression>
    <Caption><Source>Main</Source><Text>a</Text><Position>left+2,top+3</Position>
      <MouseOverPosition>left+20,top+3</MouseOverPosition></Caption></Fading></TButton>
  <TPanel><Shade><Position>300,100</Position><Width>50</Width><Height>40</Height>
    <BackgroundColor>00000080</BackgroundColor></Shade></TPanel>
</Pixels></Screens></project>)";

class ControlPixelsTest : public gametest::GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    setenv("SDL_VIDEODRIVER", "x11", 0);
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/fade_s.bmp", SolidBmp(40, 20, 0));
    Put("GameData/gfx/fade_m.bmp", SolidBmp(40, 20, 255));
    const std::wstring glyphs = L"a ";
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(16, 10));
    tsr::Desktop::Instance().CreateNewWindow(nullptr, tsr::VideoMode(800, 600, 32), false, false, L"Controls",
                                             realWindow);
    ASSERT_TRUE(realWindow);
    tsr::RendererFactory::Instance().CreateRenderer(*realWindow, {tsr::e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
    clock.Attach(*renderer);
    context = new tsr::GameContext(*renderer, nullptr);
    screen = new objtest::TestScreen(*context);
    screen->SetActive(true);
    list = tsr::TObjectList::Create(*screen, tsr::XmlPath(L"project/Screens/Pixels"),
                                    tsr::ProgressInfo::NoProgress());
    renderer->Display(); // frame numbers from 0
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    realWindow->GetMouseInput().FireMouseEnter(tsr::PointT<int>(0, 0), buttons);
  }
  void TearDown() override {
    list = nullptr;
    screen = nullptr;
    context = nullptr;
    renderer = nullptr;
    realWindow = nullptr;
    GameFixture::TearDown();
  }
  // Draws a frame on a red background and leaves it in the back buffer.
  void Draw() {
    renderer->Begin2DScene();
    renderer->ClearScene(Color::Red());
    renderer->NextScreenZPosition();
    list->Render();
    renderer->End2DScene();
  }
  void Frame() {
    Draw();
    renderer->Display();
    list->CalcScene();
  }

  RefCounterPtr<tsr::Window> realWindow;
  RefCounterPtr<tsr::Renderer> renderer;
  tsr::FixedStepClock clock;
  RefCounterPtr<tsr::GameContext> context;
  RefCounterPtr<objtest::TestScreen> screen;
  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(ControlPixelsTest, BackgroundsAreHalfTransparent) {
  Frame();
  Draw();
  const Color shaded = Pixel(320, 120);
  EXPECT_NEAR(127, shaded.r, 2);
  EXPECT_EQ(0, shaded.g);
  EXPECT_EQ(Color::Red(), Pixel(360, 120)); // beside the panel
}

TEST_F(ControlPixelsTest, CaptionsFadeWithTheButtonImages) {
  Frame();
  Draw();
  EXPECT_EQ(Color::Black(), Pixel(110, 115)); // the standard image
  EXPECT_EQ(Color::White(), Pixel(105, 108)); // the caption's glyph at +2,+3
  realWindow->GetMouseInput().FireMouseMove(tsr::PointT<int>(110, 110));
  for (int i = 0; i < 6; ++i) // half of 0.2 s
    Frame();
  Draw();
  // The images are mixed half and half; each caption shows at half strength
  // over them.
  const Color mixed = Pixel(110, 115);
  EXPECT_NEAR(128, mixed.r, 8);
  EXPECT_EQ(mixed.r, mixed.g);
  const Color oldCaption = Pixel(105, 108);
  const Color newCaption = Pixel(123, 108);
  EXPECT_NEAR(191, oldCaption.r, 10);
  EXPECT_NEAR(191, newCaption.r, 10);
  for (int i = 0; i < 12; ++i)
    Frame();
  Draw();
  EXPECT_EQ(Color::White(), Pixel(110, 115));
  EXPECT_EQ(Color::White(), Pixel(123, 108));
}

} // namespace
