// The location screen on a real window (under Xvfb in the tests) with the
// demo locations: drawing, visits, input injected as SDL events, tooltip and
// snapshot. Every frame loop is bounded by a frame count.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/LocationScreen/LocationScreenSupport.h"
#include "Support/DemoWindowFixture.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocGhostEffectAttribute.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/FlashlightMoveEffect.h>
#include <DelveCore/LocationScreen/LocGhostEffect.h>
#include <DelveCore/LocationScreen/LocMistEffect.h>
#include <DelveCore/LocationScreen/LocRandomParticlesEffect.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <Tessera/Window/TouchInput.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/SnapShoter.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using DelveCore::Location;
using DelveCore::LocationScreen;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

class FlagState : public DelveCore::LocationScreenGameState {
public:
  bool IsGamePlayBlocked() const override { return blocked; }
  bool IsStateFlagSet(const std::wstring& flag) const override { return flags.count(flag) != 0; }
  void SetStateFlag(const std::wstring& flag) override { flags.insert(flag); }
  std::set<std::wstring> flags;
  bool blocked = false;
};

// Counts the location's pointer events.
class Clicks : public DelveCore::LocationEventSink {
public:
  void OnObjectClickDown(Location&, const Objects& objects) override {
    downs.push_back(objects.empty() ? L"" : objects.front()->Design().GetReferenceName(false));
  }
  void OnLocationClicked(Location&, bool) override { ++ups; }
  void OnObjectClicked(Location&, DelveCore::LocObject* object) override {
    clicked.push_back(object->Design().GetReferenceName(false));
  }
  std::vector<std::wstring> downs;
  int ups = 0;
  std::vector<std::wstring> clicked;
};

struct Rgb {
  int r, g, b;
};
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
const Rgb c_Sky{0x9c, 0xc8, 0xee}, c_Hedge{0x3f, 0x7f, 0x3a}, c_Grass{0x5a, 0xa0, 0x40},
    c_Cup{0xc0, 0xc0, 0xc0};

class LocationScreenTest : public demotest::DemoWindowFixture {
protected:
  void SetUp() override {
    DemoWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    tsr::DebugLog::Instance().Enable(true);
    locations = std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo::NoProgress());
  }
  void TearDown() override {
    if (screen && location)
      location->RemoveSink(clicks);
    locscreentest::CloseLocationScreen(location, screen);
    locations.reset();
    DemoWindowFixture::TearDown();
  }

  // The screen of a demo location, shown in its location loop.
  void Show(const wchar_t* name, DelveCore::LocationScreenGameState* state) {
    location = locations->FindLocation(name);
    ASSERT_TRUE(location);
    location->GameState().ResetGameState();
    LocationScreen::Create(*context, state, *location, tsr::ProgressInfo::NoProgress(), screen);
    location->AddSink(clicks);
    location->BeginLocationLoop();
    ASSERT_TRUE(screen->IsActive());
    Frames(2);
  }
  // Draw, messages, calculation and display, as the frame loop does.
  void Frames(int count, bool readPixels = false) {
    for (int i = 0; i < count; ++i) {
      renderer->Begin2DScene();
      renderer->ClearScene(tsr::Color::Black());
      screen->RenderScene();
      renderer->End2DScene();
      if (readPixels && i == count - 1) {
        pixels.assign(1024 * 600 * 3, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1024, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
      }
      wintest::Pump();
      screen->CalcScene();
      renderer->Display();
    }
  }
  Rgb At(int x, int y) const {
    const unsigned char* p = &pixels[(static_cast<size_t>(599 - y) * 1024 + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
  float Center(int level = 2) const {
    return screen->GetLevelProjection(level).GetWorldView().GetViewCenter().x;
  }
  void Move(int x, int y, bool held = false) {
    wintest::Push(wintest::MotionEvent(windowId, x, y, held ? SDL_BUTTON_LMASK : 0));
  }
  void Button(bool down, int x, int y) {
    wintest::Push(wintest::ButtonEvent(windowId, down, SDL_BUTTON_LEFT, x, y));
  }
  void Key(bool down, SDL_Scancode key) { wintest::Push(wintest::KeyEvent(windowId, down, key, 0)); }
  // A press at start, one frame per step of the way, and the release after rest frames.
  void Drag(PointT<int> start, const std::vector<PointT<int>>& way, int rest) {
    Move(start.x, start.y);
    Button(true, start.x, start.y);
    Frames(1);
    for (const PointT<int>& p : way) {
      Move(p.x, p.y, true);
      Frames(1);
    }
    Frames(rest);
    Button(false, way.back().x, way.back().y);
    Frames(1);
  }

  std::unique_ptr<DelveCore::LocationManager> locations;
  RefCounterPtr<Location> location;
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  Clicks clicks;
  std::vector<unsigned char> pixels;
};

TEST_F(LocationScreenTest, TheGardenShowsOnThreeLevelsThatMoveApart) {
  Show(L"garden", nullptr);
  EXPECT_TRUE(screen->IsWithParallax());
  Frames(1, true);
  // Each level shows its own picture; the view is 1238 to 2262 on every level.
  EXPECT_PRED2(Near, c_Sky, At(100, 100));
  EXPECT_PRED2(Near, c_Cup, At(2120 - 1238, 475));
  EXPECT_PRED2(Near, c_Hedge, At(100, 400));
  EXPECT_PRED2(Near, c_Grass, At(100, 560));
  // At the right end the middle level has moved a fifth as far as the front one.
  EXPECT_TRUE(screen->SetViewCenter(2, 5000, DelveCore::e_ViewChangeSpeed_Immediate));
  Frames(1, true);
  const int middleLeft = static_cast<int>(screen->GetLevelProjection(1).GetViewRect().left);
  EXPECT_EQ(1476, middleLeft);
  EXPECT_EQ(1341, static_cast<int>(screen->GetLevelProjection(0).GetViewRect().left));
  EXPECT_PRED2(Near, c_Cup, At(2120 - middleLeft, 475));
  EXPECT_PRED2(Near, c_Hedge, At(2120 - 1238, 475));
}

TEST_F(LocationScreenTest, AFirstVisitScrollsFastFromTheRightEndASecondStartsWhereItLeft) {
  FlagState state;
  Show(L"garden", &state);
  EXPECT_EQ(1u, state.flags.count(L"LocationShown_garden"));
  // Fast is 2500 front units a second: half a second from the end to the middle.
  EXPECT_TRUE(screen->IsScrollInProgress());
  EXPECT_GT(Center(), 2900.0f);
  EXPECT_FALSE(screen->IsUserParallaxScrollingEnabled());
  int frames = 0;
  while (screen->IsScrollInProgress() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(screen->IsScrollInProgress());
  EXPECT_LT(frames, 40);
  EXPECT_FLOAT_EQ(1750.0f, Center());
  EXPECT_TRUE(screen->IsUserParallaxScrollingEnabled());

  location->EndLocationLoop();
  EXPECT_FALSE(screen->IsActive());
  screen->SetViewCenter(2, 2400, DelveCore::e_ViewChangeSpeed_Immediate);
  location->BeginLocationLoop();
  Frames(3);
  EXPECT_FALSE(screen->IsScrollInProgress());
  EXPECT_FLOAT_EQ(2400.0f, Center());
}

TEST_F(LocationScreenTest, WithoutParallaxNothingScrollsButTheVisitCounts) {
  FlagState state;
  Show(L"garden-nop", &state);
  EXPECT_FALSE(screen->IsWithParallax());
  EXPECT_EQ(1u, state.flags.count(L"LocationShown_garden-nop"));
  const float start = Center(0);
  Key(true, SDL_SCANCODE_LEFT);
  Frames(5);
  Key(false, SDL_SCANCODE_LEFT);
  Move(3, 300);
  Frames(5);
  Drag({600, 300}, {{580, 300}, {540, 300}}, 0);
  Frames(5);
  EXPECT_EQ(start, Center(0));
  EXPECT_FALSE(screen->IsKineticRunning());
}

// Counts the ends of scrolls.
class ScrollOvers : public DelveCore::LocationScreenEventSink {
public:
  void OnLocationScreenScrollOver(LocationScreen&) override { ++count; }
  int count = 0;
};

TEST_F(LocationScreenTest, EnsureVisibleBringsAnObjectOutOfViewInWithItsWidthToSpare) {
  Show(L"garden", nullptr);
  ScrollOvers overs;
  screen->ScreenEvents().AddSink(overs);
  const auto object = [&](const wchar_t* name) -> DelveCore::LocObject& {
    struct Find : DelveCore::LocObjectOperation {
      void DoLocObjectOperation(DelveCore::LocObject& o) override {
        if (o.Design().GetReferenceName(false) == name)
          found = &o;
      }
      const wchar_t* name = nullptr;
      DelveCore::LocObject* found = nullptr;
    } find;
    find.name = name;
    location->ForEachObject(find);
    if (!find.found)
      throw std::runtime_error("no object");
    return *find.found;
  };
  // In view: nothing moves and a waiting script hears the end at once.
  EXPECT_TRUE(screen->EnsureVisible(object(L"cup"), DelveCore::e_ViewChangeSpeed_Fast));
  EXPECT_EQ(1, overs.count);
  EXPECT_FLOAT_EQ(1750.0f, Center());
  // The lantern (2600 to 2650, front level) comes in from the right, its width
  // clear of the edge, where the screen's buttons lie.
  EXPECT_FALSE(screen->EnsureVisible(object(L"lantern"), DelveCore::e_ViewChangeSpeed_Immediate));
  EXPECT_EQ(2, overs.count);
  EXPECT_FLOAT_EQ(2700.0f, screen->GetWorldProjection().GetViewRect().right);
  // The bird on the middle level (1300 to 1360) comes in from the left, smoothly.
  screen->SetViewCenter(2, 5000, DelveCore::e_ViewChangeSpeed_Immediate);
  EXPECT_FALSE(screen->EnsureVisible(object(L"bird"), DelveCore::e_ViewChangeSpeed_Fast));
  for (int frames = 0; screen->IsScrollInProgress() && frames < 300; ++frames)
    Frames(1);
  EXPECT_EQ(3, overs.count);
  EXPECT_NEAR(1240.0f, screen->GetLevelProjection(1).GetViewRect().left, 0.5f);
  screen->ScreenEvents().RemoveSink(overs);
}

// A plug-in that hears the modes and may keep the location from being drawn.
class RecordingPlugin : public DelveCore::LocationScreenPlugin {
public:
  void ApplyMode(LocationScreen&, const std::wstring& mode, bool on, bool recreate) override {
    modes.push_back(tsr::CharConv::WToA(mode) + (on ? " on" : " off") + (recreate ? " again" : ""));
  }
  void CalcScene(LocationScreen&, float) override { ++calcs; }
  bool PreRender(LocationScreen&) override { return draw; }
  void PostRender(LocationScreen&) override { ++posts; }
  std::vector<std::string> modes;
  int calcs = 0, posts = 0;
  bool draw = true;
};

TEST_F(LocationScreenTest, PluginsHearModesEveryFrameAndMayHideTheLocation) {
  Show(L"garden", nullptr);
  const RefCounterPtr<RecordingPlugin> plugin = new RecordingPlugin;
  screen->AddPlugin(*plugin);
  location->SetMode(L"sunset", true);
  // After a video-mode change every mode the location knows is applied again, in id order.
  screen->Recreate(tsr::ProgressInfo::NoProgress());
  std::vector<std::wstring> ids;
  location->GetModes(ids);
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> expected{"sunset on"};
  for (const std::wstring& id : ids)
    expected.push_back(tsr::CharConv::WToA(id) + (location->IsModeOn(id) ? " on" : " off") + " again");
  EXPECT_EQ(expected, plugin->modes);
  Frames(1);
  EXPECT_EQ(1, plugin->posts);
  plugin->draw = false;
  Frames(2, true);
  EXPECT_EQ(3, plugin->calcs);
  EXPECT_EQ(1, plugin->posts);
  EXPECT_PRED2(Near, Rgb({0, 0, 0}), At(100, 100));
  EXPECT_PRED2(Near, Rgb({0, 0, 0}), At(100, 560));
  screen->RemovePlugin(*plugin);
  // The recreated modes fade their shades out within 0.5 s.
  Frames(40, true);
  EXPECT_PRED2(Near, c_Sky, At(100, 100));
}

// Logs its calls; on its first PreRender it takes itself off the screen and
// puts `next` on.
class SwappingPlugin : public DelveCore::LocationScreenPlugin {
public:
  SwappingPlugin(std::string name, std::vector<std::string>& log, DelveCore::LocationScreenPlugin* next)
      : name(std::move(name)), log(log), next(next) {}
  ~SwappingPlugin() override {
    if (logGone)
      log.push_back(name + " gone");
  }
  bool PreRender(LocationScreen& screen) override {
    log.push_back(name + " pre");
    if (next) {
      const RefCounterPtr<DelveCore::LocationScreenPlugin> incoming = next;
      next = nullptr;
      screen.RemovePlugin(*this);
      screen.AddPlugin(*incoming);
    }
    return true;
  }
  void PostRender(LocationScreen&) override { log.push_back(name + " post"); }
  void CalcScene(LocationScreen&, float) override { log.push_back(name + " calc"); }
  std::string name;
  std::vector<std::string>& log;
  RefCounterPtr<DelveCore::LocationScreenPlugin> next;
  bool logGone = false;
};

TEST_F(LocationScreenTest, PluginsChangedDuringAPassAreCalledFromTheNextPassOn) {
  Show(L"garden", nullptr);
  std::vector<std::string> log;
  const RefCounterPtr<SwappingPlugin> second = new SwappingPlugin("b", log, nullptr);
  {
    const RefCounterPtr<SwappingPlugin> first = new SwappingPlugin("a", log, second.Get());
    first->logGone = true;
    screen->AddPlugin(*first);
  }
  // The screen held the only reference to "a": the drawing keeps it until its end.
  Frames(1);
  EXPECT_EQ((std::vector<std::string>{"a pre", "a post", "a gone", "b calc"}), log);
  log.clear();
  Frames(1);
  EXPECT_EQ((std::vector<std::string>{"b pre", "b post", "b calc"}), log);
  screen->RemovePlugin(*second);
}

TEST_F(LocationScreenTest, ShadesFadeOverTheWholeLocation) {
  Show(L"garden", nullptr);
  DelveCore::LocationShadeDrawer& dark = screen->GetShade(DelveCore::e_LocationScreenShade_Dark);
  screen->SetShade(DelveCore::e_LocationScreenShade_Dark, tsr::Color(0, 0, 0, 127), 0.0f);
  EXPECT_EQ(127, dark.GetColor().a);
  Frames(1, true);
  EXPECT_PRED2(Near, Rgb({c_Sky.r / 2, c_Sky.g / 2, c_Sky.b / 2}), At(100, 100));
  screen->SetShade(DelveCore::e_LocationScreenShade_Dark, tsr::Color(0, 0, 0, 0), 0.5f);
  Frames(15);
  EXPECT_NEAR(63, dark.GetColor().a, 2);
  Frames(16);
  EXPECT_EQ(0, dark.GetColor().a);
  // The alpha delta lowers the shade below its base alpha, never under 0.
  screen->SetShade(DelveCore::e_LocationScreenShade_Ghost, tsr::Color(40, 60, 80, 200), 0.0f);
  screen->SetShadeAlphaDelta(DelveCore::e_LocationScreenShade_Ghost, -1.0f, 0.0f);
  EXPECT_EQ(0, screen->GetShade(DelveCore::e_LocationScreenShade_Ghost).GetColor().a);
  screen->SetShadeAlphaDelta(DelveCore::e_LocationScreenShade_Ghost, 0.0f, 0.0f);
  EXPECT_EQ(200, screen->GetShade(DelveCore::e_LocationScreenShade_Ghost).GetColor().a);
}

TEST_F(LocationScreenTest, OnlyOneOrThreeTopFoldersAreSupported) {
  const auto folder = [](const char* name) { return loctest::Group("Folder", name); };
  const RefCounterPtr<DelveCore::LocLayer> root = loctest::LayerTree(
      "<Location>" + loctest::Group("Folder", "root", 0, false, "", folder("a") + folder("b")) +
      "</Location>");
  location = new Location(L"twofold", *root, nullptr);
  std::wstring error;
  try {
    tsr::ScreenRefCounterPtr<LocationScreen> made;
    LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), made);
  } catch (const tsr::Exception& e) {
    error = e.GetText();
  }
  EXPECT_EQ(L"Not supported parallax layer count: 2.", error);
  location = nullptr;
}

TEST_F(LocationScreenTest, APressAndReleaseInPlaceClicksOnce) {
  Show(L"garden", nullptr);
  // The bird sits at 1300 to 1360 on the middle level.
  Move(1330 - 1238, 340);
  Button(true, 1330 - 1238, 340);
  Frames(1);
  Button(false, 1330 - 1238, 340);
  Frames(1);
  ASSERT_EQ(1u, clicks.downs.size());
  EXPECT_EQ(L"bird", clicks.downs[0]);
  EXPECT_EQ(1, clicks.ups);
  ASSERT_FALSE(clicks.clicked.empty());
  EXPECT_EQ(L"bird", clicks.clicked.front());
  EXPECT_FLOAT_EQ(1750.0f, Center());
}

// A release is a click only after a press the location took: a drag that
// starts on the interface (a puzzle's piece) and ends over a thing of the
// location clicks nothing there.
TEST_F(LocationScreenTest, AReleaseAfterAPressOnTheInterfaceClicksNothing) {
  Show(L"garden", nullptr);
  locscreentest::InterfaceClaim claim;
  window->GetMouseInput().GetEventSource().AddSink(claim);
  claim.claim = true;
  Move(1330 - 1238, 200);
  Button(true, 1330 - 1238, 200);
  Frames(1);
  claim.claim = false;
  Move(1330 - 1238, 340, true);
  Frames(1);
  Button(false, 1330 - 1238, 340);
  Frames(1);
  EXPECT_EQ(0, clicks.ups);
  EXPECT_EQ(std::vector<std::wstring>(), clicks.clicked);
  // The next press and release on the bird click it.
  Button(true, 1330 - 1238, 340);
  Frames(1);
  Button(false, 1330 - 1238, 340);
  Frames(1);
  window->GetMouseInput().GetEventSource().RemoveSink(claim);
  EXPECT_EQ(1, clicks.ups);
  ASSERT_FALSE(clicks.clicked.empty());
  EXPECT_EQ(L"bird", clicks.clicked.front());
}

// Wild releases pause the location only while the penalty is on.
TEST_F(LocationScreenTest, WildClicksPauseTheLocationOnlyWithThePenaltyOn) {
  Show(L"garden", nullptr);
  const auto clickSky = [this](int times) {
    for (int i = 0; i < times; ++i) {
      Move(500, 60);
      Button(true, 500, 60);
      Frames(1);
      Button(false, 500, 60);
      Frames(1);
    }
  };
  clickSky(15);
  EXPECT_FALSE(screen->GetClickOvercast().IsClickPause());
  screen->EnableClickOvercast(true);
  EXPECT_TRUE(screen->IsClickOvercastEnabled());
  clickSky(14);
  EXPECT_FALSE(screen->GetClickOvercast().IsClickPause());
  clickSky(1);
  EXPECT_TRUE(screen->GetClickOvercast().IsClickPause());
}

TEST_F(LocationScreenTest, AHorizontalDragScrollsWithoutAClickAVerticalOneDoesNot) {
  Show(L"garden", nullptr);
  Drag({500, 200}, {{495, 200}, {490, 200}}, 20);
  EXPECT_EQ(0, clicks.ups);
  EXPECT_FLOAT_EQ(1760.0f, Center());
  EXPECT_FALSE(screen->IsKineticRunning()); // released after resting

  Drag({500, 200}, {{500, 230}, {500, 260}}, 20);
  EXPECT_EQ(1, clicks.ups);
  EXPECT_FLOAT_EQ(1760.0f, Center());
}

TEST_F(LocationScreenTest, AQuickReleaseGlidesAndAPressStopsTheGlideWithoutAClick) {
  Show(L"garden", nullptr);
  Drag({600, 200}, {{590, 200}, {570, 200}, {550, 200}}, 0);
  EXPECT_TRUE(screen->IsKineticRunning());
  const float released = Center();
  Frames(3);
  EXPECT_GT(Center(), released);
  Move(700, 200);
  Button(true, 700, 200);
  Frames(1);
  EXPECT_FALSE(screen->IsKineticRunning());
  const float stopped = Center();
  Button(false, 700, 200);
  Frames(3);
  EXPECT_EQ(0, clicks.ups);
  EXPECT_EQ(stopped, Center());
  // The glide runs down by itself: 6000 pixels a second squared.
  Drag({600, 200}, {{590, 200}, {570, 200}}, 0);
  int frames = 0;
  while (screen->IsKineticRunning() && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 60);
}

TEST_F(LocationScreenTest, KeysAndScrollBandsScrollAtTheirSpeeds) {
  Show(L"garden", nullptr);
  Move(500, 300);
  Frames(1);
  Key(true, SDL_SCANCODE_LEFT);
  Frames(1);
  float before = Center();
  Frames(6);
  Key(false, SDL_SCANCODE_LEFT);
  EXPECT_NEAR(before - 40.0f, Center(), 0.5f); // 400 a second
  // The demo bands: 450 a second in the outer 10 pixels, 200 in the rest of 40.
  const struct {
    int x;
    float perFrame;
  } bands[] = {{1020, 7.5f}, {1000, 200.0f / 60}, {5, -7.5f}, {25, -200.0f / 60}, {500, 0.0f}};
  for (const auto& band : bands) {
    Move(band.x, 300);
    Frames(1);
    before = Center();
    Frames(4);
    EXPECT_NEAR(before + 4 * band.perFrame, Center(), 0.5f) << band.x;
  }
  // Held at the world edge the band stops scrolling.
  screen->SetViewCenter(2, 0, DelveCore::e_ViewChangeSpeed_Immediate);
  Move(3, 300);
  Frames(3);
  EXPECT_FLOAT_EQ(512.0f, Center());
}

TEST_F(LocationScreenTest, TheTooltipStaysOnTheScreen) {
  Show(L"garden", nullptr);
  screen->EnableUserParallaxScrolling(false);
  DelveCore::LocationTooltip& tooltip = screen->GetTooltip();
  ASSERT_NE(nullptr, tooltip.GetPanel());
  tsr::RectT<float> screenRect;
  screen->GetScreenRect(screenRect);
  Move(1023, 599);
  Frames(1);
  tooltip.ShowTooltip(L"Bird");
  Frames(2);
  EXPECT_TRUE(tooltip.IsTooltipShown());
  tsr::RectT<float> rect = tooltip.GetPanel()->GetPlacementRect(true);
  EXPECT_FLOAT_EQ(screenRect.right, rect.right);
  EXPECT_FLOAT_EQ(screenRect.bottom, rect.bottom);
  EXPECT_FLOAT_EQ(320.0f, rect.GetWidth());
  Frames(1, true);
  EXPECT_PRED2(Near, Rgb({28, 50, 20}), At(1023 - 160, 599 - 5)); // the grass under the dark panel

  // A window narrower than the panel: it ends at the right edge.
  window->SetVideoMode(tsr::VideoMode(200, 600, 32), false);
  wintest::Pump(3);
  screen->GetScreenRect(screenRect);
  ASSERT_LT(screenRect.GetWidth(), 320.0f);
  Move(100, 300);
  Frames(1);
  tooltip.ShowTooltip(L"A longer name");
  Frames(2);
  rect = tooltip.GetPanel()->GetPlacementRect(true);
  EXPECT_FLOAT_EQ(screenRect.right, rect.right);
  EXPECT_LT(rect.left, screenRect.left);

  tooltip.ShowTooltip(std::wstring());
  EXPECT_FALSE(tooltip.IsTooltipShown());
}

TEST_F(LocationScreenTest, ASnapshotHoldsEveryLevelInTheFrontWorld) {
  Show(L"garden", nullptr);
  const RefCounterPtr<tsr::Image> shot = tsr::SnapShoter(*renderer).CreateImage(*screen);
  ASSERT_EQ(3500, shot->GetWidth());
  ASSERT_EQ(600, shot->GetHeight());
  const auto at = [&](int x, int y) {
    const tsr::Color c = shot->GetPixelColor(PointT<int>(x, y));
    return Rgb{c.r, c.g, c.b};
  };
  EXPECT_PRED2(Near, c_Sky, at(1500, 100));
  EXPECT_PRED2(Near, c_Hedge, at(1200, 400));
  EXPECT_PRED2(Near, c_Grass, at(100, 560));
}

} // namespace

// The ghost world, search help and the flashlight move in the demo cellar.
namespace {

const Rgb c_Walls{0x37, 0x2b, 0x24};

std::vector<RefCounterPtr<DelveCore::LocObject>> AllObjects(const Location& location) {
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location.GetObjects(objects);
  return objects;
}

DelveCore::LocObject& CellarObject(const Location& location, const wchar_t* name) {
  for (const RefCounterPtr<DelveCore::LocObject>& object : AllObjects(location)) {
    if (object->Design().GetReferenceName(false) == name)
      return *object;
  }
  throw std::runtime_error("no such object");
}

// The ghost effect in the screen's effect list, or null.
DelveCore::LocGhostEffect* GhostEffect(LocationScreen& screen) {
  for (const RefCounterPtr<DelveCore::LocEffect>& effect : screen.Effects().GetSlots()) {
    if (auto* ghost = dynamic_cast<DelveCore::LocGhostEffect*>(effect.Get()))
      return ghost;
  }
  return nullptr;
}

// Entering through the saved state tints and shades the cellar, shows its
// ghost-only skull in its own colour, hides the candle and fills the level
// with the demo's mist and wisps; leaving gives everything back.
TEST_F(LocationScreenTest, TheCellarEntersAndLeavesTheGhostWorld) {
  Show(L"cellar", nullptr);
  Frames(1, true);
  EXPECT_PRED2(Near, c_Walls, At(400, 300));
  ASSERT_FALSE(GhostEffect(*screen));
  EXPECT_TRUE(CellarObject(*location, L"skull").State().IsHidden());

  location->GameState().SetGhostWorld(true);
  DelveCore::LocGhostEffect* ghost = GhostEffect(*screen);
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(CellarObject(*location, L"candle").State().IsHidden());
  EXPECT_FALSE(CellarObject(*location, L"skull").State().IsHidden());
  ASSERT_TRUE(DelveCore::GetGhostEffectAttribute(CellarObject(*location, L"skull")));
  const auto& mist = dynamic_cast<DelveCore::LocMistEffect&>(*ghost->GetMist());
  EXPECT_EQ(5u, mist.GetClouds().size()) << "no parallax: CloudCount clouds";
  EXPECT_EQ(1u,
            dynamic_cast<DelveCore::LocRandomParticlesEffect&>(*ghost->GetParticles()).GetFactories().size());
  Frames(60, true);
  EXPECT_EQ(5u, mist.GetClouds().size());
  const DelveCore::LocGraphic& skull = *CellarObject(*location, L"skull").GetImage();
  EXPECT_EQ(tsr::Color(0x40, 0x80, 0xc0, 0xff), skull.GetColor());
  EXPECT_NEAR(0.75f, skull.GetAlpha(), 0.01f);
  EXPECT_EQ(tsr::e_EnvColorMode_Add, CellarObject(*location, L"walls").GetImage()->GetColorMode());
  EXPECT_FALSE(Near(c_Walls, At(400, 300))) << At(400, 300);

  location->GameState().SetGhostWorld(false);
  EXPECT_FALSE(GhostEffect(*screen));
  for (const RefCounterPtr<DelveCore::LocObject>& object : AllObjects(*location)) {
    const DelveCore::LocGraphic& image = *object->GetImage();
    EXPECT_EQ(tsr::Color::White(), image.GetColor());
    EXPECT_EQ(0.0f, image.GetRotationAngle());
  }
  Frames(2, true);
  EXPECT_PRED2(Near, c_Walls, At(400, 300));
}

// The ghost world's skull moves where only the spirit goggles show it: before
// they are on, the shade hides it and a click on it finds nothing; once they
// are on, the shade lifts and the same click finds it.
TEST_F(LocationScreenTest, OnlyTheSpiritGogglesShowWhatMovesInTheGhostWorld) {
  Show(L"cellar", nullptr);
  location->GameState().SetGhostWorld(true);
  Frames(2, true);
  const Rgb hidden = At(670, 385);
  const auto clickSkull = [this] {
    clicks.clicked.clear();
    Move(670, 385);
    Button(true, 670, 385);
    Frames(1);
    Button(false, 670, 385);
    Frames(1);
    return std::count(clicks.clicked.begin(), clicks.clicked.end(), L"skull");
  };
  EXPECT_EQ(0, clickSkull()) << "found without the goggles";
  EXPECT_LT(hidden.r + hidden.g + hidden.b, 3 * 48) << "the skull shows through the shade";

  location->SetMode(L"spiritgoggles", true);
  Frames(40, true);
  const Rgb seen = At(670, 385);
  EXPECT_GT(seen.r + seen.g + seen.b, hidden.r + hidden.g + hidden.b + 3 * 40);
  EXPECT_EQ(1, clickSkull());
}

// Search help pulses the key and the bottle once each; the effects leave the
// list when over.
TEST_F(LocationScreenTest, SearchHelpPulsesEachObjectOnce) {
  Show(L"cellar", nullptr);
  screen->HilightObjects({&CellarObject(*location, L"key"), &CellarObject(*location, L"bottle"), nullptr});
  std::vector<RefCounterPtr<DelveCore::LocEffect>> started;
  for (const RefCounterPtr<DelveCore::LocEffect>& effect : screen->Effects().GetSlots()) {
    if (effect)
      started.push_back(effect);
  }
  ASSERT_EQ(2u, started.size());
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop,
            CellarObject(*location, L"key").GetImage()->GetRenderZOrder());
  Frames(50);
  for (const RefCounterPtr<DelveCore::LocEffect>& effect : started)
    EXPECT_TRUE(effect->IsEffectOver());
  for (const RefCounterPtr<DelveCore::LocEffect>& effect : screen->Effects().GetSlots())
    EXPECT_FALSE(effect);
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, CellarObject(*location, L"key").GetImage()->GetRenderZOrder());
}

// The captured flashlight moves at its speed onto the target; a move to where
// it already is ends in its first frame with velocity 0.
TEST_F(LocationScreenTest, TheFlashlightMovesOntoItsTarget) {
  Show(L"cellar", nullptr);
  DelveCore::LocationNightDrawer* drawer = screen->GetNightDrawer();
  ASSERT_TRUE(drawer);
  drawer->CaptureFlashlight(true);
  drawer->SetFlashlightPosition(tsr::PointT<float>(100, 100));
  const RefCounterPtr<DelveCore::FlashlightMoveEffect> stay =
      new DelveCore::FlashlightMoveEffect(*screen, tsr::PointT<float>(100, 100), 300);
  EXPECT_EQ(0.0f, stay->GetVelocity().x);
  EXPECT_EQ(0.0f, stay->GetVelocity().y);
  Frames(1);
  EXPECT_TRUE(stay->IsEffectOver());

  const RefCounterPtr<DelveCore::FlashlightMoveEffect> move =
      new DelveCore::FlashlightMoveEffect(*screen, tsr::PointT<float>(400, 500), 600);
  EXPECT_FLOAT_EQ(360.0f, move->GetVelocity().x);
  EXPECT_FLOAT_EQ(480.0f, move->GetVelocity().y);
  int frames = 0;
  while (!move->IsEffectOver() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(50, frames, 1);
  EXPECT_NEAR(400.0f, drawer->GetFlashlightPosition().x, 0.01f);
  EXPECT_NEAR(500.0f, drawer->GetFlashlightPosition().y, 0.01f);
  drawer->CaptureFlashlight(false);
}

} // namespace

namespace {

using loctest::Name;
using loctest::Names;

class DropRecorder : public DelveCore::LocationEventSink {
public:
  void OnDragObjectDropped(Location&,
                           const std::pair<DelveCore::LocDrag*, DelveCore::LocDrop*>& drop) override {
    events.push_back("dropped " + Name(drop.first) + " on " + Name(drop.second));
  }
  void OnDragObjectDroppedWrong(Location&, DroppedWrongEvent* event) override {
    events.push_back("wrong " + Name(event->drag) + " [" + Names(event->hitObjects) + "]");
  }
  std::vector<std::string> events;
};

} // namespace

// The hall's books go to the shelf of their family, carried by the mouse.
TEST_F(LocationScreenTest, BooksAreCarriedToTheShelfOfTheirFamily) {
  Show(L"hall", nullptr);
  ASSERT_TRUE(screen->SetViewCenter(2, 2300, DelveCore::e_ViewChangeSpeed_Immediate));
  Frames(2);
  DropRecorder drops;
  location->AddSink(drops);
  const auto object = [this](const std::wstring& name) -> DelveCore::LocObject& {
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& o : objects) {
      if (o->Design().GetReferenceName(false) == name)
        return *o;
    }
    throw std::runtime_error("no object");
  };
  const auto centre = [this](DelveCore::LocObject& o) {
    const tsr::RectT<float> r = o.Design().GetPosition();
    return location->GetCoordConv(o).WorldToWindow(
        PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  auto& red = dynamic_cast<DelveCore::LocDrag&>(object(L"1red"));
  auto& green = dynamic_cast<DelveCore::LocDrag&>(object(L"1green"));
  auto& blue = dynamic_cast<DelveCore::LocDrag&>(object(L"2blue"));
  auto& left = dynamic_cast<DelveCore::LocDrop&>(object(L"1"));
  const PointT<int> redAt = centre(red), leftAt = centre(left), rightAt = centre(object(L"2"));
  const auto way = [](PointT<int> from, PointT<int> to) {
    std::vector<PointT<int>> steps;
    for (int i = 1; i <= 4; ++i)
      steps.emplace_back(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    return steps;
  };

  // Not asked for yet: the press takes nothing and nothing moves.
  Drag(redAt, way(redAt, PointT<int>(redAt.x, redAt.y - 100)), 1);
  EXPECT_FALSE(screen->IsDragSentryActive());
  EXPECT_TRUE(drops.events.empty());
  EXPECT_EQ(PointT<float>(0, 0), red.GetSelectedPosition().GetImage()->Placement().GetTranslation());

  for (DelveCore::LocDrag* book : {&red, &green, &blue})
    book->ActivateForSearch();
  // Over nothing: a wrong drop without hits, and the book returns.
  Move(redAt.x, redAt.y);
  Button(true, redAt.x, redAt.y);
  Frames(1);
  ASSERT_TRUE(screen->IsDragSentryActive());
  for (const PointT<int>& p : way(redAt, PointT<int>(600, 200))) {
    Move(p.x, p.y, true);
    Frames(1);
  }
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, red.GetSelectedPosition().GetImage()->GetRenderZOrder());
  EXPECT_NE(PointT<float>(0, 0), red.GetSelectedPosition().GetImage()->Placement().GetTranslation());
  Button(false, 600, 200);
  Frames(1);
  EXPECT_EQ(std::vector<std::string>{"wrong 1red []"}, drops.events);
  EXPECT_FALSE(screen->IsDragSentryActive());
  EXPECT_EQ(PointT<float>(0, 0), red.GetSelectedPosition().GetImage()->Placement().GetTranslation());
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, red.GetSelectedPosition().GetImage()->GetRenderZOrder());
  EXPECT_TRUE(red.IsExisting());

  // The other family's shelf refuses and is listed; its own shelf takes it.
  drops.events.clear();
  Drag(redAt, way(redAt, rightAt), 1);
  EXPECT_EQ(std::vector<std::string>{"wrong 1red [2]"}, drops.events);
  drops.events.clear();
  Drag(redAt, way(redAt, leftAt), 1);
  EXPECT_EQ(std::vector<std::string>{"dropped 1red on 1"}, drops.events);
  EXPECT_FALSE(red.IsExisting());
  EXPECT_EQ(L"red", left.GetSelectedPosition().GetFilledState());

  // A click picks the green book up; it follows the pointer until the next click.
  drops.events.clear();
  const PointT<int> greenAt = centre(green);
  Move(greenAt.x, greenAt.y);
  Button(true, greenAt.x, greenAt.y);
  Frames(1);
  Button(false, greenAt.x, greenAt.y);
  Frames(1);
  ASSERT_TRUE(screen->IsDragSentryActive());
  for (const PointT<int>& p : way(greenAt, leftAt)) {
    Move(p.x, p.y);
    Frames(1);
  }
  Button(true, leftAt.x, leftAt.y);
  Frames(1);
  Button(false, leftAt.x, leftAt.y);
  Frames(1, true);
  EXPECT_EQ(std::vector<std::string>{"dropped 1green on 1"}, drops.events);
  EXPECT_FALSE(screen->IsDragSentryActive());
  EXPECT_TRUE(left.IsFilled());
  // The red book shows on the shelf.
  const DelveCore::LocImage& redFill = *left.GetSelectedPosition().FindFillImage(L"red");
  const PointT<int> shown = location->GetCoordConv(left).WorldToWindow(PointT<float>(
      (redFill.GetPosition().left + redFill.GetPosition().right) / 2, redFill.GetPosition().top + 10));
  EXPECT_PRED2(Near, (Rgb{0xa0, 0x20, 0x20}), At(shown.x, shown.y));

  // Escape puts a carried book back.
  const PointT<int> blueAt = centre(blue);
  Move(blueAt.x, blueAt.y);
  Button(true, blueAt.x, blueAt.y);
  Frames(1);
  Button(false, blueAt.x, blueAt.y);
  Frames(1);
  Move(blueAt.x - 50, blueAt.y - 50);
  Frames(1);
  ASSERT_TRUE(screen->IsDragSentryActive());
  Key(true, SDL_SCANCODE_ESCAPE);
  Key(false, SDL_SCANCODE_ESCAPE);
  Frames(1);
  EXPECT_FALSE(screen->IsDragSentryActive());
  EXPECT_TRUE(blue.IsExisting());
  EXPECT_EQ(PointT<float>(0, 0), blue.GetSelectedPosition().GetImage()->Placement().GetTranslation());
  // So does a right click.
  Move(blueAt.x, blueAt.y);
  Button(true, blueAt.x, blueAt.y);
  Frames(1);
  Button(false, blueAt.x, blueAt.y);
  Frames(1);
  ASSERT_TRUE(screen->IsDragSentryActive());
  wintest::Push(wintest::ButtonEvent(windowId, true, SDL_BUTTON_RIGHT, blueAt.x, blueAt.y));
  wintest::Push(wintest::ButtonEvent(windowId, false, SDL_BUTTON_RIGHT, blueAt.x, blueAt.y));
  Frames(1);
  EXPECT_FALSE(screen->IsDragSentryActive());
  EXPECT_EQ(std::vector<std::string>{"dropped 1green on 1"}, drops.events) << "no drop either time";
  location->RemoveSink(drops);
}

// A pointer resting in a scroll band on a book that a press would take leaves
// the hall still, so that the press takes the book and the drag carries it;
// on a book not yet asked for, the band scrolls as anywhere else.
TEST_F(LocationScreenTest, TheScrollBandsLeaveABookThatAPressWouldTakeUnderThePointer) {
  Show(L"hall", nullptr);
  DropRecorder drops;
  location->AddSink(drops);
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  std::vector<DelveCore::LocDrag*> books;
  DelveCore::LocDrag* red = nullptr;
  for (const RefCounterPtr<DelveCore::LocObject>& o : objects) {
    if (auto* book = dynamic_cast<DelveCore::LocDrag*>(o.Get())) {
      books.push_back(book);
      if (o->Design().GetReferenceName(false) == L"1red")
        red = book;
    }
  }
  ASSERT_TRUE(red);
  const tsr::RectT<float> r = red->Design().GetPosition();
  const float redX = (r.left + r.right) / 2;
  const int y = location->GetCoordConv(*red).WorldToWindow(PointT<float>(redX, (r.top + r.bottom) / 2)).y;
  // The red book's middle 6 pixels inside either edge, then half a second of rest.
  const auto restOnRed = [&](bool left) {
    const int x = left ? 6 : 1017;
    screen->SetViewCenter(2, redX - static_cast<float>(x) + 512, DelveCore::e_ViewChangeSpeed_Immediate);
    Frames(1);
    const float before = Center();
    Move(x, y);
    Frames(30);
    return std::make_pair(before, x);
  };

  for (const bool left : {true, false}) {
    const auto rest = restOnRed(left);
    EXPECT_NE(rest.first, Center()) << "not asked for yet: the band scrolls, left " << left;
  }
  for (DelveCore::LocDrag* book : books)
    book->ActivateForSearch();
  for (const bool left : {true, false}) {
    const auto rest = restOnRed(left);
    EXPECT_EQ(rest.first, Center()) << "left " << left;
    // Pressed where it rests and carried onto the floor in the middle.
    Button(true, rest.second, y);
    Frames(1);
    EXPECT_TRUE(screen->IsDragSentryActive()) << "left " << left;
    for (int i = 1; i <= 4; ++i) {
      Move(rest.second + (512 - rest.second) * i / 4, y, true);
      Frames(1);
    }
    Button(false, 512, y);
    Frames(1);
    EXPECT_EQ(1u, drops.events.size()) << "left " << left;
    EXPECT_TRUE(!drops.events.empty() && drops.events[0].find("wrong 1red") == 0) << "left " << left;
    drops.events.clear();
  }
  location->RemoveSink(drops);
}

namespace {

// A touch moves the flashlight there even when the mouse pointer is elsewhere.
TEST_F(LocationScreenTest, TouchesMoveTheFlashlight) {
  Show(L"cellar", nullptr);
  DelveCore::LocationNightDrawer* drawer = screen->GetNightDrawer();
  ASSERT_NE(nullptr, drawer);
  Move(900, 500);
  Frames(1);
  EXPECT_EQ(PointT<float>(900, 500), drawer->GetFlashlightPosition()) << "no touch yet: the pointer";
  window->GetTouchInput().FireTouchesBegan({tsr::TouchInfo(PointT<int>(300, 200), tsr::e_TouchPhase_Began)});
  EXPECT_EQ(PointT<float>(300, 200), drawer->GetFlashlightPosition());
  window->GetTouchInput().FireTouchesMoved({tsr::TouchInfo(PointT<int>(320, 210), tsr::e_TouchPhase_Moved)});
  EXPECT_EQ(PointT<float>(320, 210), drawer->GetFlashlightPosition());
  window->GetTouchInput().FireTouchesEnded({tsr::TouchInfo(PointT<int>(320, 210), tsr::e_TouchPhase_Ended)});
  Move(50, 50);
  Frames(1);
  EXPECT_EQ(PointT<float>(320, 210), drawer->GetFlashlightPosition()) << "the last touch, not the pointer";
}

} // namespace
