// Location animations drawn by OpenGL in a real window (under Xvfb in the
// tests): melting between frames and what a case draws when.
#include "DelveCore/Location/DrawWindowFixture.h"
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationSprite.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using DelveCore::LocAnimation;
using tsr::RefCounterPtr;

// Frame 0 red, 1 white, 2 blue, 3 green, all on one square.
const char* const c_Scene = R"(location 3 "scene"
  Folder "level"
    Animation "lamp" id=1
      Image "f3" rect=100,100,200,200 colour=00ff00
      Image "f2" rect=100,100,200,200 colour=0000ff
      Image "f1" rect=100,100,200,200 colour=ffffff
      Image "f0" rect=100,100,200,200 colour=ff0000
)";

// Allows three steps per channel, since blending rounds fractions: an expected 143 accepts 140 to
// 146.
bool Near(const loctest::Rgb& colour, int r, int g, int b) {
  return std::abs(colour.r - r) <= 3 && std::abs(colour.g - g) <= 3 && std::abs(colour.b - b) <= 3;
}

class AnimationDrawTest : public loctest::DrawWindowFixture {
protected:
  // The location's files must be in place before the layer file is read from the temporary folder,
  // and the objects are initialised before the window opens. The manual screen comes last because
  // it is built from the context.
  void Open() override {
    UseLocation(c_Scene, "<framework><TSonoMusic><MainMusic/></TSonoMusic><ManualScreen/></framework>");
    host = std::make_unique<loctest::TestHost>(
        loctest::LoadLayerFile(temp.File("data/GameData/xml/locations/3.xml")), L"scene");
    host->InitializeObjects();
    OpenWindow(L"Location");
    screen = new loctest::ManualScreen(*context);
  }
  void TearDown() override {
    // The object gives up its rendering before the host that owns it goes, and the screen is
    // released before the base class tears down the rest. The check covers a test that ended
    // before Open had made the host, as lamp() would dereference null.
    if (host)
      lamp().ResetRendering();
    host.reset();
    screen = nullptr;
    DrawWindowFixture::TearDown();
  }
  LocAnimation& lamp() const { return host->Get<LocAnimation>(L"lamp"); }
  // The settings come first so that rendering and the new game both start from them.
  void Load(const std::string& settings) {
    lamp().Settings().LoadSettings(*loctest::Settings(loctest::ParseXml(settings)));
    lamp().InitializeRendering(*screen);
    host->NewGame();
  }
  // One frame of the whole tree; nothing advances.
  void Frame() {
    DrawFrame(tsr::Color::Black(), [this] {
      // A step of zero seconds leaves a hand-set timeline frame where it is, yet still lets the
      // objects take over placement changes before they are drawn.
      host->root->SignalCalcScene(0, true);
      host->root->SignalRenderScene(DelveCore::e_RenderZOrder_Layer, true);
    });
  }

  std::unique_ptr<loctest::TestHost> host;
  RefCounterPtr<loctest::ManualScreen> screen;
};

TEST_F(AnimationDrawTest, MeltingBlendsTheTwoNeighbouringFrames) {
  // AlwaysRender makes the case draw without being started, so the test can put the timeline on a
  // chosen frame.
  Load("<Object1><Melting>true</Melting><AlwaysRender>true</AlwaysRender></Object1>");
  tsr::TimelineAnimation& timeline = lamp().MainCase().GetTimeline();
  // Between frame 2 (blue) and 3 (green). Over black, blue gives 255 x 0.75 = 191. Green at 0.25
  // then leaves 191 x 0.75 = 143 of it and adds 255 x 0.25 = 64.
  timeline.SetFrame(2.25f);
  Frame();
  // Blue at 75 %, then green at 25 % over it.
  EXPECT_TRUE(Near(pixels.At(150, 150), 0, 64, 143)) << pixels.At(150, 150);
  // The square ends at x = 200, so this point shows the bare background.
  EXPECT_EQ(loctest::c_Black, pixels.At(250, 150));
  EXPECT_FLOAT_EQ(1, lamp().GetImage()->GetAlpha()) << "the alphas are set back";

  // From the last frame it melts into frame 0.
  timeline.SetFrame(3.5f);
  Frame();
  EXPECT_TRUE(Near(pixels.At(150, 150), 128, 64, 0)) << pixels.At(150, 150);

  // A whole frame shows alone.
  timeline.SetFrame(1);
  Frame();
  EXPECT_EQ(loctest::c_White, pixels.At(150, 150));
}

TEST_F(AnimationDrawTest, AnIdleCaseDrawsNothingButFollowsThePlacement) {
  Load("<Object1/>");
  // Frame 2 is blue, so a case that drew by mistake would be counted below.
  lamp().MainCase().GetTimeline().SetFrame(2);
  lamp().GetImage()->Placement().SetTranslation(50, 0);
  Frame();
  EXPECT_EQ(0, pixels.Count(loctest::c_Blue)) << "not started and not always drawn";
  // The sprite takes over the picture's shift even while nothing is drawn, so a later start
  // appears in the right place.
  EXPECT_FLOAT_EQ(50, lamp().MainCase().GetSprite().FramePlacement().GetTranslation().x);

  lamp().MainCase().StartAnimation();
  // Starting puts the timeline back to frame 0, so the blue frame has to be chosen again after it.
  lamp().MainCase().GetTimeline().SetFrame(2);
  Frame();
  // Shifted by 50, the square covers x from 150 to 250: 160 and 240 lie inside it, while 120
  // belongs to the old place alone.
  EXPECT_EQ(loctest::c_Blue, pixels.At(160, 150));
  EXPECT_EQ(loctest::c_Black, pixels.At(120, 150)) << "moved with the object's picture";
  EXPECT_EQ(loctest::c_Blue, pixels.At(240, 150));

  // A hidden case draws nothing.
  lamp().GetImage()->SetVisible(false);
  // The case is still started here, so it is the picture's visibility that stops the drawing.
  Frame();
  EXPECT_EQ(0, pixels.Count(loctest::c_Blue));
}

} // namespace
