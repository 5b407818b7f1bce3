// The night drawer and the night and flashlight modes, drawn by OpenGL in a
// real window (under Xvfb in the tests).
#include "DelveCore/Location/DrawWindowFixture.h"
#include "DelveCore/Location/LocationTestSupport.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/LocationScreen/LocFlashlightMode.h>
#include <DelveCore/LocationScreen/LocLevelProjections.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocNightMode.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using DelveCore::LocationNightDrawer;
using tsr::PointT;
using tsr::RectT;
using tsr::RefCounterPtr;

const char* const c_ProjectXml = R"(<project><Screens>
  <Night>
    <TImage>
      <FlashlightCircle><Source>gfx/circle.bmp</Source><Frames>1</Frames></FlashlightCircle>
      <FlashlightWhite><Source>gfx/white.bmp</Source><Frames>1</Frames></FlashlightWhite>
    </TImage>
  </Night>
  <NoWhite>
    <TImage><FlashlightCircle><Source>gfx/circle.bmp</Source><Frames>1</Frames></FlashlightCircle></TImage>
  </NoWhite>
</Screens></project>)";

using loctest::c_Black;
using loctest::c_Green;
using loctest::c_Red;
using loctest::c_White;
using loctest::Rgb;

// Two levels: the back one 800 units wide and wholly in view, the front one
// 1600 wide with its middle half in view. Each level fills its world red
// (back) or its right half's top green (front), drawn with the night
// drawer's projection as the location screen draws its passes.
class NightScreen : public tsr::TScreen,
                    public DelveCore::LocLevelProjections,
                    public DelveCore::LocModeScreen {
public:
  NightScreen(tsr::GameContext& context, const wchar_t* path)
      : TScreen(context, tsr::ProgressInfo::NoProgress(),
                tsr::TScreenSettings(path, tsr::e_TScreenType_Screen, nullptr)) {
    m_levels.push_back(new tsr::WorldProjection(RectT<float>(0, 0, 800, 600)));
    m_levels.push_back(new tsr::WorldProjection(RectT<float>(0, 0, 1600, 600)));
    m_levels[1]->GetWorldView().SetViewRect(RectT<float>(400, 0, 1200, 600));
    m_fills.push_back(new tsr::FillRect(GetRenderer(), 800, 600, tsr::Color::Red()));
    m_fills.push_back(new tsr::FillRect(GetRenderer(), 800, 300, tsr::Color::Green()));
    m_fills[1]->Placement().SetPosition(PointT<float>(800, 0));
    drawer = std::make_unique<LocationNightDrawer>(*this, *this);
  }
  ~NightScreen() override { drawer.reset(); }
  void Recreate(tsr::ProgressInfo) override {}

  int GetFrontLevel() const override { return static_cast<int>(m_levels.size()) - 1; }
  tsr::WorldProjection& GetLevelProjection(int level) const override { return *m_levels[level]; }
  void SetShade(DelveCore::e_LocationScreenShade, const tsr::Color&, float) override {}
  void SetShadeAlphaDelta(DelveCore::e_LocationScreenShade, float, float) override {}
  LocationNightDrawer& GetNightDrawer() override { return *drawer; }

  // The location's passes 0 to 3 when the drawer lets them draw, then its top
  // with the flashlight's images.
  void DrawLocation(bool top) {
    if (drawer->PreRender()) {
      for (int level = 0; level <= GetFrontLevel(); ++level) {
        const RefCounterPtr<tsr::WorldProjection> previous =
            GetRenderer().SetWorldProjection(&drawer->GetProjection(level, DelveCore::e_RenderZOrder_Layer));
        m_fills[level]->Render();
        GetRenderer().SetWorldProjection(previous.Get());
      }
      if (top)
        drawer->PostRender();
    }
  }

  std::unique_ptr<LocationNightDrawer> drawer;

private:
  std::vector<RefCounterPtr<tsr::WorldProjection>> m_levels;
  std::vector<RefCounterPtr<tsr::FillRect>> m_fills;
};

class NightDrawerTest : public loctest::DrawWindowFixture {
protected:
  // The test's own data, or the demo data of the build tree.
  void Open() override { OpenImpl(false); }
  void Open(bool demo) {
    FreshFramework();
    if (HasFatalFailure())
      return;
    Guarded([this, demo] { OpenImpl(demo); });
  }
  void OpenImpl(bool demo) {
    if (demo) {
      const char* binary = std::getenv("MW_BINARY_DIR");
      ASSERT_NE(nullptr, binary) << "the demo data lies in the build tree";
      tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
    } else {
      Put("xml/framework.xml", "<framework><TSonoMusic><MainMusic/></TSonoMusic></framework>");
      Put("xml/project.xml", c_ProjectXml);
      Put("gfx/circle.bmp", mwtest::WhiteBmp(64, 64));
      Put("gfx/white.bmp", mwtest::WhiteBmp(64, 64));
      tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
    }
    OpenWindow(L"Night");
    screen = new NightScreen(*context, demo ? L"project/Screens/Location" : L"project/Screens/Night");
  }
  void TearDown() override {
    screen = nullptr;
    DrawWindowFixture::TearDown();
  }
  void Put(const std::string& relative, const std::string& bytes) {
    const std::string path = temp.File("data/GameData/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, bytes);
  }

  // One frame of the location on a grey screen, with or without its top;
  // pixels in window rows from the top.
  void Frame(bool top = true) {
    tsr::MessageLoop loop(false);
    loop.ProcessMessages(false);
    screen->drawer->CalcScene();
    renderer->Begin2DScene();
    renderer->ClearScene(tsr::Color::Gray());
    screen->DrawLocation(top);
    renderer->End2DScene();
    pixels.Read();
    renderer->Display();
  }
  Rgb At(int x, int y) const { return pixels.At(x, y); }
  int Count(const Rgb& colour) const { return pixels.Count(colour); }
  void Mode(DelveCore::LocMode& mode, bool on) { mode.ApplyMode(*screen, *effects, on); }

  RefCounterPtr<NightScreen> screen;
  RefCounterPtr<DelveCore::LocEffectList> effects = new DelveCore::LocEffectList;
};

// Day draws everything; night alone draws nothing of the location; with the
// flashlight only the box around it shows, on every level at its own place,
// under the circle image.
TEST_F(NightDrawerTest, NightIsBlackButForTheFlashlightsBox) {
  DelveCore::LocNightMode night;
  DelveCore::LocFlashlightMode flashlight;
  Frame();
  EXPECT_EQ(c_Red, At(100, 100));
  EXPECT_EQ(c_Green, At(600, 100));

  Mode(flashlight, true);
  Frame();
  EXPECT_EQ(c_Red, At(100, 100)) << "the flashlight alone changes nothing";

  Mode(flashlight, false);
  Mode(night, true);
  Frame();
  EXPECT_EQ(800 * 600, Count(c_Black)) << "night without the flashlight";

  Mode(flashlight, true);
  Mode(flashlight, true);
  screen->drawer->CaptureFlashlight(true);
  screen->drawer->SetFlashlightPosition(PointT<float>(400.4f, 299.6f));
  Frame();
  EXPECT_EQ(64 * 64, Count(c_White)) << "the circle on the box";
  EXPECT_EQ(800 * 600 - 64 * 64, Count(c_Black));
  EXPECT_EQ(c_White, At(400, 300));
  EXPECT_EQ(c_Black, At(366, 300));
  EXPECT_EQ(c_Black, At(434, 300));

  // Passes up to the overlay go through the lit boxes, the interface does not.
  for (int level = 0; level <= 1; ++level) {
    EXPECT_NE(&screen->GetLevelProjection(level),
              &screen->drawer->GetProjection(level, DelveCore::e_RenderZOrder_OverlayTop));
    EXPECT_EQ(&screen->GetLevelProjection(level),
              &screen->drawer->GetProjection(level, DelveCore::e_RenderZOrder_InterfaceTop));
  }

  Mode(night, false);
  Frame();
  EXPECT_EQ(c_Red, At(100, 100)) << "day again";
}

// The lit box itself: the back level's red and the front level's green,
// each at its own place, and nothing outside (62 × 62 pixels for a 64 × 64 circle).
TEST_F(NightDrawerTest, TheBoxShowsEachLevelInPlace) {
  screen->drawer->SetNight(true);
  screen->drawer->SetFlashlightOn(true);
  screen->drawer->CaptureFlashlight(true);
  screen->drawer->SetFlashlightPosition(PointT<float>(400, 300));
  Frame(false);
  EXPECT_EQ(c_Green, At(420, 280)) << "the front level's top right";
  EXPECT_EQ(c_Red, At(380, 320)) << "the back level";
  EXPECT_EQ(c_Red, At(420, 320));
  EXPECT_EQ(62 * 62, Count(c_Red) + Count(c_Green));
  EXPECT_EQ(c_Black, At(360, 300));
  EXPECT_EQ(c_Black, At(400, 340));
}

// A capture holds its own position; a touch wins over the pointer; releasing
// the capture moves the system pointer to the rounded captured position.
TEST_F(NightDrawerTest, FlashlightFollowsCaptureTouchOrPointer) {
  LocationNightDrawer& drawer = *screen->drawer;
  SDL_Window* handle = static_cast<SDL_Window*>(window->GetHandle());
  SDL_WarpMouseInWindow(handle, 50, 60);
  for (int i = 0; i < 10 && window->GetMouseInput().GetMousePosition() != PointT<int>(50, 60); ++i) {
    SDL_Delay(10);
    tsr::MessageLoop(false).ProcessMessages(false);
  }
  ASSERT_EQ(PointT<int>(50, 60), window->GetMouseInput().GetMousePosition());
  EXPECT_EQ(PointT<float>(50, 60), drawer.GetFlashlightPosition()) << "no touch yet: the pointer";
  drawer.SetTouchFlashlightPosition(PointT<int>(300, 200));
  EXPECT_EQ(PointT<float>(300, 200), drawer.GetFlashlightPosition());

  drawer.CaptureFlashlight(true);
  EXPECT_EQ(PointT<float>(50, 60), drawer.GetFlashlightPosition()) << "captured where the pointer was";
  drawer.SetFlashlightPosition(PointT<float>(123.5f, 77.4f));
  EXPECT_EQ(PointT<float>(123.5f, 77.4f), drawer.GetFlashlightPositionImpl(false));
  EXPECT_EQ(PointT<float>(124, 77), drawer.GetFlashlightPositionImpl(true));

  drawer.CaptureFlashlight(false);
  EXPECT_FALSE(drawer.IsFlashlightCaptured());
  int windowX = 0, windowY = 0, x = 0, y = 0;
  SDL_GetWindowPosition(handle, &windowX, &windowY);
  SDL_GetGlobalMouseState(&x, &y);
  EXPECT_EQ(124, x - windowX);
  EXPECT_EQ(77, y - windowY);
  EXPECT_EQ(PointT<float>(300, 200), drawer.GetFlashlightPosition()) << "the touch again";

  SDL_WarpMouseInWindow(handle, 10, 10);
  drawer.CaptureFlashlight(false);
  SDL_GetGlobalMouseState(&x, &y);
  EXPECT_EQ(10, x - windowX) << "releasing without a capture moves nothing";
}

// The demo's location template: a round light, tinted warm, dark corners.
TEST_F(NightDrawerTest, TheDemoTemplateLightsARoundWarmSpot) {
  TearDown();
  Open(true);
  screen->drawer->SetNight(true);
  screen->drawer->SetFlashlightOn(true);
  screen->drawer->CaptureFlashlight(true);
  screen->drawer->SetFlashlightPosition(PointT<float>(400, 300));
  Frame();
  EXPECT_EQ((Rgb{255, 24, 8}), At(392, 306)) << "the back level's red, multiplied and lit";
  EXPECT_EQ(c_Black, At(339, 241)) << "a corner of the box, under the circle";
  EXPECT_EQ(c_Black, At(200, 300));
}

TEST_F(NightDrawerTest, ScreensWithoutTheFlashlightImagesFail) {
  std::wstring error;
  try {
    NightScreen bare(*context, L"project/Screens/NoWhite");
  } catch (const tsr::Exception& e) {
    error = e.GetText();
  }
  EXPECT_NE(std::wstring::npos, error.find(L"FlashlightWhite")) << tsr::CharConv::WToA(error);
}

} // namespace
