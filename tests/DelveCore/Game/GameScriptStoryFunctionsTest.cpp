// The story functions of level scripts over the demo story "hall_intro" with
// the default story view: steps list their operations only when accepted,
// the story waits return at once when there is nothing to wait for, wait
// their time or their operations, and end when the player skips the story.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/GameUI/StoryUIDefaultImpl.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/TObjectList.h>

#include <gtest/gtest.h>

namespace {

using tsr::RefCounterPtr;

// Runs the story functions against the real default story view inside the interface double. A
// chunk's step reaches the story, which lists operations on the screen. These progress only when
// the story is calculated, so the helpers call CalcScene beside the frames of the screen.
class StoryFunctionsTest : public scripttest::ScriptFunctionFixture {
protected:
  void SetUp() override {
    ScriptFunctionFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function. Without this check the
    // lines below would use a manager and factory that may not have been made.
    if (HasFatalFailure())
      return;
    view = new DelveCore::StoryUIDefaultImpl(*manager, tsr::ProgressInfo::NoProgress());
    // The factory gets a bare pointer while the member keeps the view alive. It is set before the
    // story double is built from that factory.
    factory->storyUI = view.Get();
    UI().story = new runnertest::UIDouble::StoryDouble(UI(), *factory);
    Enter(L"hall");
  }
  void TearDown() override {
    // TearDown also runs after a failed set-up, hence the test for the factory and its interface.
    // The story is finished while its view still exists, and only then is the view released.
    if (factory && factory->made)
      UI().story->FinishStory();
    view = nullptr;
    ScriptFunctionFixture::TearDown();
  }
  runnertest::UIDouble& UI() const { return *factory->made; }
  DelveCore::Story& Story() const { return *UI().story; }
  // A frame of play with the story calculated as the interface does.
  void StoryFrames(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
      Story().CalcScene(storytest_frame);
    }
  }
  // Runs the chunk with the loop of play as its waits run it, the step called
  // each frame with its number; the frames it took. Bounded by frames.
  int RunLooped(const std::string& chunk, std::function<void(int)> step = nullptr, int limitFrames = 900) {
    // The wait functions play frames inside Run, so they are counted by an event sink. A chunk
    // that never waits gives 0. The Lua error text goes into the member "error" for the caller to
    // check.
    int frames = 0;
    gamedemo::EachFrame each([&] {
      ++frames;
      Story().CalcScene(storytest_frame);
      if (step)
        step(frames);
    });
    gametest::FrameLimit limit(limitFrames);
    manager->GetManagerEvents().AddSink(each);
    manager->GetManagerEvents().AddSink(limit);
    error = Run(chunk);
    // Both sinks are locals, so they must leave the manager before this function returns.
    manager->GetManagerEvents().RemoveSink(limit);
    manager->GetManagerEvents().RemoveSink(each);
    return frames;
  }
  tsr::TObject& StoryObject(const wchar_t* name) const {
    for (const auto& entry : Story().GetBoxedObjects())
      if (entry.object->GetObjectName() == name)
        return *entry.object;
    // Throws instead of returning null, as callers use the reference at once.
    throw std::runtime_error("no story object");
  }
  void Click(const wchar_t* name) {
    RefCounterPtr<tsr::TButton> button;
    // The button is looked up on the view's own screen and its handler called directly, without
    // mouse input.
    view->GetStoryScreen().GetObjects().GetExistingObject(name, button);
    view->OnButtonClick(*button);
  }
  void Skip() { Click(L"Skip"); }

  // The clock's fixed step keeps story time and frame counts together, so half a second of story
  // is 30 calculated frames.
  static constexpr float storytest_frame = static_cast<float>(tsr::FixedStepClock::c_FrameStep);
  RefCounterPtr<DelveCore::StoryUIDefaultImpl> view;
  std::string error;
};

TEST_F(StoryFunctionsTest, AcceptedStepsListTheirOperations) {
  EXPECT_EQ("", Run("StoryNextRemark() StoryShowObject('Portrait') StoryAutoPlay()"));
  EXPECT_FALSE(Waited(L"")) << "no story runs: every step is refused";

  EXPECT_EQ("", Run("StoryStart('hall_intro') StoryNextSection() StoryNextRemark()"));
  EXPECT_TRUE(Story().IsStoryRunning());
  EXPECT_TRUE(view->IsStoryUIShown());
  EXPECT_EQ(0u, Story().GetCurrentRemark());
  EXPECT_TRUE(Waited(L""));
  // Empties the list, so that the next Waited can only be true through the steps that follow.
  screen->ClearWaitedOps();

  // A duration of 0 sets the final state within the call, yet the operation stays listed until the
  // next calculated frame.
  EXPECT_EQ("", Run("StoryShowObject('Portrait', 0) StoryMoveObject('Portrait', 10, 20)"));
  EXPECT_TRUE(StoryObject(L"Portrait").IsEnabled());
  const tsr::PointT<float> at =
      dynamic_cast<tsr::TImage&>(StoryObject(L"Portrait")).GetSprite()->Placement().GetPosition(false);
  EXPECT_EQ(tsr::PointT<float>(10, 20), at);
  EXPECT_TRUE(Waited(L"")) << "listed, over in the next frame";
  StoryFrames(1);
  EXPECT_FALSE(Waited(L""));

  EXPECT_EQ("", Run("StoryShowObject('Nobody') StoryMoveObject('Nobody', 1, 2)"));
  EXPECT_FALSE(Waited(L""));
  EXPECT_EQ("", Run("StoryShowObject('Lantern')"));
  // The condition also calculates the story, once for each poll; without that the fade would stand
  // still. The default lasts half a second.
  EXPECT_NEAR(30, FramesUntil([&] {
                Story().CalcScene(storytest_frame);
                return !Waited(L"");
              }),
              2)
      << "the default fade";
  EXPECT_EQ("", Run("StoryHideObject('Lantern', 0)"));
  EXPECT_FALSE(StoryObject(L"Lantern").IsEnabled());

  EXPECT_EQ("", Run("StoryAutoPlay() StoryNextRemark()"));
  EXPECT_TRUE(Story().IsAutoPlay());
  EXPECT_EQ("", Run("StoryFinish()"));
  EXPECT_FALSE(Story().IsStoryRunning());
  EXPECT_FALSE(view->IsStoryUIShown());
  StoryFrames(1);
  EXPECT_FALSE(Waited(L"")) << "finishing ends the story's operations";
}

TEST_F(StoryFunctionsTest, WaitsWithNothingToWaitForReturnAtOnce) {
  for (const char* chunk :
       {"StoryWaitTime(0)", "StoryWaitOp()", "StoryWaitTime(5)", "StoryStart('hall_intro') StoryWaitOp()",
        "StoryStart('hall_intro') StoryWaitTime(0)", "StoryStart('hall_intro') StoryWaitTime(-1)"}) {
    // Zero frames show that the wait never entered the loop. That holds without a story, even for
    // five seconds, and with a story for times of zero or less.
    EXPECT_EQ(0, RunLooped(chunk + std::string(" done = true"))) << chunk;
    EXPECT_EQ("", error) << chunk;
    EXPECT_EQ("true", Global("done")) << chunk;
    UI().story->FinishStory();
    screen->ClearWaitedOps();
  }
}

TEST_F(StoryFunctionsTest, WaitsLastTheirTimeOrTheirOperations) {
  struct Case {
    const char* chunk;
    int frames;
  };
  // StoryWaitTime waits its seconds, and StoryWaitOp with a number returns after that time.
  // Without one it lasts as long as the operations, here the one second given to StoryNextRemark.
  for (const Case& c : {Case{"StoryWaitTime(0.5)", 30}, Case{"StoryNextRemark() StoryWaitOp(0.5)", 30},
                        Case{"StoryNextRemark(1) StoryWaitOp()", 60}}) {
    const int frames = RunLooped(std::string("StoryStart('hall_intro') ") + c.chunk + " done = true");
    EXPECT_EQ("", error) << c.chunk;
    EXPECT_EQ("true", Global("done")) << c.chunk;
    // One frame less and four more are allowed for the frames in which a wait starts and ends.
    EXPECT_GE(frames, c.frames - 1) << c.chunk;
    EXPECT_LE(frames, c.frames + 4) << c.chunk;
    UI().story->FinishStory();
    screen->ClearWaitedOps();
  }
}

TEST_F(StoryFunctionsTest, ASkippedStoryEndsBothWaits) {
  for (const char* wait : {"StoryNextRemark() StoryWaitOp()", "StoryWaitTime(20)"}) {
    // Unskipped, the wait of 20 seconds would need 1200 frames, more than the helper's limit of
    // 900. With the skip in frame 10 either wait has to be over by frame 13.
    const int frames =
        RunLooped(std::string("StoryStart('hall_intro') ") + wait + " done = true", [&](int frame) {
          if (frame == 10)
            Skip();
        });
    EXPECT_EQ("", error) << wait;
    EXPECT_EQ("true", Global("done")) << wait;
    EXPECT_LE(frames, 13) << wait;
    EXPECT_TRUE(Story().IsStoryCancelled());
    UI().story->FinishStory();
    screen->ClearWaitedOps();
  }
}

// The closing story played by itself: one "Next" on its first remark ends
// that remark only; the wait lasts until the last remark has been read, and
// each later remark stays for a readable time.
TEST_F(StoryFunctionsTest, ANextOnAnAutoPlayedStoryGoesOnToTheNextRemarkOnly) {
  // Element i counts the frames during which remark i was the current one.
  std::vector<int> shownFrames;
  const int frames = RunLooped(
      "StoryStart('demo_end') StoryAutoPlay(true) StoryWaitOp() done = true",
      [&](int frame) {
        // Frames after the end of the story belong to no remark and are not counted.
        if (!Story().IsStoryRunning())
          return;
        const unsigned long remark = Story().GetCurrentRemark();
        // The list grows with the highest remark seen; remarks that were jumped over keep a count
        // of 0.
        if (remark >= shownFrames.size())
          shownFrames.resize(remark + 1, 0);
        ++shownFrames[remark];
        if (frame == 10)
          Click(L"Forward");
      },
      3000);
  EXPECT_EQ("", error);
  EXPECT_EQ("true", Global("done"));
  EXPECT_LT(frames, 3000);
  // Stops the test before the elements below are read from a list that is too short.
  ASSERT_GE(shownFrames.size(), 3u) << "the wait ended after " << frames << " frames";
  // The click comes in frame 10, so 12 leaves two frames to react. The later remarks need 180
  // frames, three seconds each.
  EXPECT_LE(shownFrames[0], 12) << "\"Next\" ended the first remark";
  for (size_t i = 1; i < 3; ++i)
    EXPECT_GE(shownFrames[i], 180) << "remark " << i << " shown " << shownFrames[i] << " frames";
  UI().story->FinishStory();
  screen->ClearWaitedOps();
}

} // namespace
