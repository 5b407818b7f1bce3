// Loading stories from small settings: the errors of a broken story leave the
// running one as it was, and the click penalty is resumed only as often as
// the story suspended it.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/StoryUIDefaultImpl.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>

#include <Tessera/Game/TObjectList.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tsr::RefCounterPtr;

// Each child of StoryScript is a story named by its tag. Only "good" can load: the others name a
// style that RemarkStyles lacks, give no style, ask for an object that Objects does not list, or
// ask for one listed under the type TNothing.
const char* const c_Stories =
    "<StoryData><Objects><TImage><Pic><Source>gfx/white.bmp</Source></Pic></TImage>"
    "<TNothing><Odd/></TNothing></Objects><RemarkStyles><Plain/></RemarkStyles></StoryData>"
    "<StoryScript><good><Remarks><R1><Style>Plain</Style></R1></Remarks><Objects><Pic/></Objects></good>"
    "<bad_style><Remarks><R1><Style>Nobody</Style></R1></Remarks></bad_style>"
    "<no_style><Remarks><R1/></Remarks></no_style>"
    "<no_type><Objects><Ghost/></Objects></no_type>"
    "<odd_type><Objects><Odd/></Objects></odd_type></StoryScript>";

class StoryLoadTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    PutProject(std::string());
    MakeScreen();
    story = new DelveCore::Story(*manager, *factory, UI(), tsr::ProgressInfo::NoProgress());
  }
  // The test project with the stories and, when given, the story view.
  void PutProject(const std::string& storyUI) {
    std::string project = runnertest::c_ProjectXml;
    // The stories go in front of the last closing tag, which makes them the last children of the
    // project node. Without such a tag rfind gives npos and insert throws std::out_of_range.
    project.insert(project.rfind("</project>"), c_Stories);
    // In place of the smallest interface's own story view.
    if (!storyUI.empty()) {
      const size_t begin = project.find("<StoryUI>");
      const std::string end = "</StoryUI>";
      // The length runs from the opening tag through the end of the closing one: with begin at 100
      // and the closing tag of 10 characters at 150, 150 + 10 - 100 replaces 60 characters.
      project.replace(begin, project.find(end, begin) + end.size() - begin, storyUI);
    }
    Put("GameData/xml/project.xml", project);
    // One test may put several projects under the same path, so what the loader holds from the
    // previous one has to go before the next read.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  void TearDown() override {
    // The story was made from references to the manager, the factory and the interface screen, so
    // it is released before the base fixture tears down.
    story = nullptr;
    GameScreenFixture::TearDown();
  }
  // Compares addresses, not names: an object of the same name made by another load does not count
  // as the one on the screen.
  bool OnScreen(tsr::TObject* object) const {
    const auto& objects = UI().GetObjects().GetObjectVector();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  }

  RefCounterPtr<DelveCore::Story> story;
};

TEST_F(StoryLoadTest, ABrokenStoryFailsAndLeavesTheRunningOne) {
  story->StartStory(L"good");
  ASSERT_EQ(1u, story->GetBoxedObjects().size());
  tsr::TObject* picture = story->GetBoxedObjects()[0].object.Get();
  ASSERT_TRUE(OnScreen(picture));
  struct Case {
    const wchar_t* story;
    const wchar_t* message; // empty: the settings' own
  };
  // "Ghost" is listed under no type, so its message quotes an empty one, while "Odd" is found and
  // its message quotes TNothing.
  for (const Case& c : {Case{L"bad_style", L"Story remark style is not found: 'Nobody'."},
                        Case{L"no_style", L""}, Case{L"no_type", L"Invalid TObject type in Story: ''."},
                        Case{L"odd_type", L"Invalid TObject type in Story: 'TNothing'."}}) {
    SCOPED_TRACE(runnertest::Narrow(c.story));
    try {
      story->StartStory(c.story);
      ADD_FAILURE() << "no exception";
    } catch (const tsr::Exception& e) {
      if (*c.message)
        EXPECT_EQ(c.message, e.GetText());
      else
        EXPECT_FALSE(e.GetText().empty());
    }
    // "good" is started once, before the loop, so each case also checks that the failures before
    // it left the same story and the same picture in place.
    EXPECT_TRUE(story->IsStoryRunning());
    EXPECT_EQ(L"good", story->GetDescription()->GetName());
    EXPECT_TRUE(OnScreen(picture));
  }
  // FindRemark gives a position counted from 0, so R1, the first remark, is 0 and a missing id is
  // -1.
  EXPECT_EQ(0, story->GetDescription()->FindRemark(L"R1"));
  EXPECT_EQ(-1, story->GetDescription()->FindRemark(L"R2"));
  EXPECT_EQ(picture, story->GetDescription()->FindObject(L"Pic"));
}

// The view needs its caption, its remark template and its Skip button.
TEST_F(StoryLoadTest, AStoryViewWithoutItsRequiredObjectsFails) {
  const std::string caption = "<Caption><Source>Main</Source><Text>-</Text></Caption>";
  const std::string remark = "<Remark><Source>Main</Source><Text>-</Text></Remark>";
  struct Case {
    std::string texts;
    const char* missing;
  };
  // Every case leaves out one required object. The third has both texts, and as the view holds
  // nothing but TText, its missing button is what fails.
  for (const Case& c : {Case{caption, "Remark"}, Case{remark, "Caption"}, Case{caption + remark, "Skip"}}) {
    PutProject("<StoryUI><TText>" + c.texts + "</TText></StoryUI>");
    try {
      RefCounterPtr<DelveCore::StoryUIDefaultImpl> view =
          new DelveCore::StoryUIDefaultImpl(*manager, tsr::ProgressInfo::NoProgress());
      ADD_FAILURE() << "made without " << c.missing;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::string::npos,
                runnertest::Narrow(e.GetText()).find(std::string("ObjectName = ") + c.missing))
          << runnertest::Narrow(e.GetText());
    }
  }
}

// The game screen finishes the story on every change of location, whether one
// runs or not; that must not resume a suspension a remark made.
TEST_F(StoryLoadTest, TheClickPenaltyResumesOnlyWhatTheStorySuspended) {
  DelveCore::LocationScreen& location = MakeLocationScreen(L"garden");
  DelveCore::ClickOvercastProcessor& penalty = location.GetClickOvercast();
  story->SetLocationScreen(&location);
  // Suspensions add up. This one is the test's own and has to outlast every start and finish of
  // the story up to the matching Suspend(false).
  penalty.Suspend(true);
  story->FinishStory();
  EXPECT_TRUE(penalty.IsSuspended()) << "no story ran";
  story->StartStory(L"good");
  // Starting over a running story must not leave a second suspension behind: the single finish and
  // the single Suspend(false) below would then not bring the penalty back.
  story->StartStory(L"good");
  story->FinishStory();
  EXPECT_TRUE(penalty.IsSuspended()) << "the other suspension stays";
  penalty.Suspend(false);
  EXPECT_FALSE(penalty.IsSuspended());
  story->StartStory(L"good");
  EXPECT_TRUE(penalty.IsSuspended());
  // The screen is taken away while the story still holds its suspension, so the resume has to
  // reach the penalty that was suspended, although no location is set when the story finishes.
  story->SetLocationScreen(nullptr);
  story->FinishStory();
  EXPECT_FALSE(penalty.IsSuspended()) << "resumed where it was suspended";
}

} // namespace
