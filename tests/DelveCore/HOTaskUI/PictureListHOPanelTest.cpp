// The picture-list panel over a real collector: the strip's layout, scaling,
// fades, slides into gaps, waiting thumbnails and the cleared event.
#include "DelveCore/HOTaskUI/HOPanelFixture.h"
#include "DelveCore/Level/HOTestSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <DelveCore/GameUI/UIBindingFactory.h>
#include <DelveCore/HOTaskUI/PictureListHOPanel.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::PictureListHOPanel;
using DelveCore::SearchPoolHOCollector;
using hotest::Find;
using hotest::Search;
using tsr::RefCounterPtr;
using EventList = std::vector<std::string>;
using Ints = std::vector<int>;

// A strip 200 wide with a margin of 20, thumbnails 10 apart and at most 64
// large, fades of 0.5 s and slides of 100 pixels a second.
std::string PanelXml(int width = 200, bool withTemplate = true) {
  return "<project><Screens><GameUI><HOModi><TPanel><PictureList><Width>" + std::to_string(width) +
         "</Width><Height>80</Height>"
         "<Properties><FadeTime>0.5</FadeTime><SlideSpeed>100</SlideSpeed><ThumbnailIndent>10</"
         "ThumbnailIndent>"
         "</Properties>" +
         (withTemplate ? "<SampleImage><Position>left+20,top</Position></SampleImage>" : "") +
         "<TSonoSound><SoundHOThumbIn>Thumb In</SoundHOThumbIn><SoundHOThumbOut>Thumb Out</SoundHOThumbOut>"
         "</TSonoSound></PictureList></TPanel></HOModi></GameUI></Screens></project>";
}

// Gives each test a picture-list panel over thumbnails written to a temporary data directory.
// MakePanel sets the panel's layout, Start then binds a real collector over o0, o1 and so on, and
// Run drives the panel by calling its CalcScene, so fades and slides move only as far as a test
// lets them.
class PictureListHOPanelTest : public hotest::HOPanelFixture<PictureListHOPanel> {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/text_project.xml", "<Texts/>");
    // o1 is twice as large as a thumbnail may be, o0 and o2 to o5 are small.
    for (int i = 0; i < 6; ++i)
      Put("GameData/gfx/project/game/picturemasks/garden/o" + std::to_string(i) + ".bmp",
          i == 1 ? spritetest::WhiteBmp(128, 64) : spritetest::WhiteBmp(32, 32));
    screen->SetActive(true);
    MakePanel(PanelXml());
  }
  void MakePanel(const std::string& xml) {
    Put("GameData/xml/project.xml", xml);
    // The panel reads its layout while it is built, so the new project file has to be written and
    // the cached one dropped before NewPanel.
    tsr::ResourceLoader::Instance().ClearCache();
    NewPanel();
  }
  // Objects o0 .. o<n-1>, each its own sub-task, chosen in order.
  void Start(int count, const Ints& foundBefore = {}) {
    std::vector<hotest::ObjectSpec> objects;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      objects.push_back(Search("o" + std::to_string(i), i + 1, "w" + std::to_string(i)));
      ids.push_back("w" + std::to_string(i));
    }
    location = hotest::MakeLocation(m_temp, objects);
    hotest::StoreChoice(*location, ids);
    // Found before the collector exists, as in a restored game: the panel meets these sub-tasks as
    // already done and hears no event for them.
    for (const int i : foundBefore)
      Find(*location, "o" + std::to_string(i));
    RefCounterPtr<DelveCore::HOTask> task = new DelveCore::PictureListHOTask;
    // The returned pointer is a temporary that lives until the end of this statement. The
    // collector member takes its own count within it, so the object survives.
    collector = dynamic_cast<SearchPoolHOCollector*>(
        DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *task).Get());
    panel->SetHOTask(collector.Get());
    // Drops the sounds made while binding, so a test hears only what it causes itself.
    Heard();
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.7 s is 42 frames even if the float product comes
    // out slightly below 42.
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame)
      panel->CalcScene(1.0f / 60);
  }
  Ints Pending() const {
    return Ints(panel->GetPendingSubTasks().begin(), panel->GetPendingSubTasks().end());
  }
  float Offset(int subTask) const { return panel->GetThumbnailOffset(subTask); }
  float Alpha(int subTask) const { return panel->GetThumbnail(subTask).GetSprite()->GetAlpha(); }
};

TEST_F(PictureListHOPanelTest, AStripOfWhatFitsAndTheRestWaits) {
  Start(5);
  // 32, then 64 (shrunk by half), then 32: the fourth would end beyond 200 - 2 * 20.
  EXPECT_EQ((Ints{0, 1, 2}), panel->GetVisibleSubTasks());
  EXPECT_EQ((Ints{3, 4}), Pending());
  // Each offset is the one before plus that thumbnail's width plus the indent of 10: 0, 0 + 32 +
  // 10 = 42, 42 + 64 + 10 = 116, 116 + 32 + 10 = 158. The fourth would end at 190 while 160 is the
  // room. It has its offset all the same, but stays disabled while it waits.
  const struct {
    int subTask;
    float offset, width;
    bool enabled;
  } cases[] = {{0, 0, 32, true}, {1, 42, 64, true}, {2, 116, 32, true}, {3, 158, 32, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.offset, Offset(c.subTask)) << c.subTask;
    EXPECT_EQ(c.width, panel->GetThumbnailWidth(c.subTask)) << c.subTask;
    EXPECT_EQ(c.enabled, panel->GetThumbnail(c.subTask).IsEnabled()) << c.subTask;
  }
  // The 128 by 64 picture is halved to a width of 64, so its height has to become 32.
  const tsr::RectT<float> shrunk = panel->GetThumbnail(1).GetSprite()->GetScaledRect(false);
  EXPECT_EQ(32, shrunk.bottom - shrunk.top) << "the ratio stays";
  EXPECT_EQ(L"0 / 5", panel->GetScore());
}

TEST_F(PictureListHOPanelTest, TwoGapsCloseOneAfterTheOtherLeftmostFirst) {
  // With a width of 300 the room is 260. The fifth thumbnail starts at 200 and ends at 232, so
  // nothing waits and only the slides are seen.
  MakePanel(PanelXml(300));
  Start(5);
  ASSERT_EQ((Ints{0, 1, 2, 3, 4}), panel->GetVisibleSubTasks());
  Find(*location, "o0");
  Find(*location, "o2");
  EXPECT_EQ((EventList{"Thumb Out", "Thumb Out"}), Heard());
  // Found sub-tasks leave the visible list at once, although their thumbnails still fade out.
  EXPECT_EQ((Ints{1, 3, 4}), panel->GetVisibleSubTasks());
  // 100 pixels a second, one gap at a time: 42 before 1, then 42 between 1 and 3.
  Run(0.4f);
  // 24 frames move 40 pixels: 1 goes from 42 to 2, and 3 goes along from 158 to 118. The slide
  // does not wait for the fades, which take 0.5 s.
  EXPECT_NEAR(2, Offset(1), 0.01f);
  EXPECT_NEAR(118, Offset(3), 0.01f);
  // Three frames could move 5 pixels, but only 2 are left of the first gap.
  Run(0.05f);
  EXPECT_EQ(0, Offset(1)) << "the last step ends on the gap's edge";
  Run(0.5f);
  EXPECT_EQ(0, Offset(1));
  // The first gap took 3 to 116. The second closes until 3 stands behind 1, at 64 + 10 = 74, and 4
  // follows at 74 + 32 + 10 = 116.
  EXPECT_NEAR(74, Offset(3), 0.01f);
  EXPECT_NEAR(116, Offset(4), 0.01f);
  EXPECT_FALSE(panel->GetThumbnail(0).IsEnabled());
  EXPECT_FALSE(panel->GetThumbnail(2).IsEnabled());
}

TEST_F(PictureListHOPanelTest, WaitingThumbnailsFadeInOnceThereIsRoomAndTheSolvedStripClears) {
  Start(5);
  Find(*location, "o0");
  Find(*location, "o1");
  Heard();
  EXPECT_EQ((Ints{2}), panel->GetVisibleSubTasks());
  Run(0.5f);
  EXPECT_EQ(0, Alpha(0));
  EXPECT_EQ(0, Alpha(1));
  // Thumbnail 2 has to slide from 116 to 0, which takes 1.16 s. With the 0.5 s above, 1.2 s have
  // passed by now.
  Run(0.7f);
  EXPECT_EQ(0, Offset(2));
  EXPECT_EQ((Ints{2, 3, 4}), panel->GetVisibleSubTasks());
  EXPECT_TRUE(Pending().empty());
  EXPECT_NEAR(42, Offset(3), 0.01f);
  EXPECT_NEAR(84, Offset(4), 0.01f);
  EXPECT_EQ((EventList{"Thumb In", "Thumb In"}), Heard());
  Run(0.5f);
  EXPECT_EQ(1, Alpha(3));
  EXPECT_EQ(1, Alpha(4));
  EXPECT_EQ(0, cleared.cleared);

  for (const char* name : {"o2", "o3", "o4"})
    Find(*location, name);
  // Half of the fade time. The next run brings it to 0.55 s, just past the 0.5 s after which the
  // strip is empty and the event may come.
  Run(0.25f);
  EXPECT_EQ(0, cleared.cleared) << "fades still run";
  Run(0.3f);
  EXPECT_EQ(1, cleared.cleared);
  Run(0.5f);
  EXPECT_EQ(1, cleared.cleared) << "once per task";
  EXPECT_EQ(L"5 / 5", panel->GetScore());
}

TEST_F(PictureListHOPanelTest, ASecondTaskEmptiesTheWaitingSetOfTheFirst) {
  Start(5);
  ASSERT_EQ((Ints{3, 4}), Pending());
  // The fixture lets go of the first collector before Start replaces the location that collector
  // was built on.
  collector = nullptr;
  Start(2, {0});
  EXPECT_EQ((Ints{1}), panel->GetVisibleSubTasks());
  EXPECT_TRUE(Pending().empty());
  EXPECT_FALSE(panel->GetThumbnail(0).IsEnabled()) << "a done sub-task takes no room";
  EXPECT_EQ(0, Offset(1));
}

TEST_F(PictureListHOPanelTest, ASolvedTaskClearsAtOnce) {
  Start(3, {0, 1, 2});
  EXPECT_TRUE(panel->GetVisibleSubTasks().empty());
  // With nothing left to fade, a single frame is enough for the event.
  Run(1.0f / 60);
  EXPECT_EQ(1, cleared.cleared);
}

TEST_F(PictureListHOPanelTest, ANarrowPanelStillShowsOneThumbnailShrunkToFit) {
  MakePanel(PanelXml(70));
  Start(3);
  EXPECT_EQ((Ints{0}), panel->GetVisibleSubTasks());
  EXPECT_EQ((Ints{1, 2}), Pending());
  // The margins leave 70 - 2 * 20 = 30 pixels, less than the picture's 32. The thumbnail is shrunk
  // to just under 30 instead of waiting, since otherwise nothing would ever be shown.
  EXPECT_LT(panel->GetThumbnailWidth(0), 70 - 2 * 20);
  EXPECT_GT(panel->GetThumbnailWidth(0), 29);
  // Once it fades, the next one takes its place, shrunk as well.
  Find(*location, "o0");
  // 0.5 s for the fade and a few frames more for the next thumbnail to come in.
  Run(0.6f);
  EXPECT_EQ((Ints{1}), panel->GetVisibleSubTasks());
  EXPECT_LT(panel->GetThumbnailWidth(1), 70 - 2 * 20);
}

TEST_F(PictureListHOPanelTest, AMissingTemplateFailsThePanel) {
  // The fixture's panel goes first, unhooked from the recorder. TearDown accepts the null pointer
  // left here.
  panel->RemoveSink(cleared);
  panel = nullptr;
  Put("GameData/xml/project.xml", PanelXml(200, false));
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_THROW(PictureListHOPanel{*screen}, tsr::Exception);
}

} // namespace
