// The story player over a renderer double: stepping and auto play, the
// refusals, object fades and moves, and the end of every wait when the story
// finishes.
#include "DelveCore/GameUI/StoryTestSupport.h"

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/TObjectList.h>

#include <algorithm>

namespace {

using storytest::StoryUIDouble;
using tsr::RefCounterPtr;
using Op = RefCounterPtr<DelveCore::GameWaitedOp>;
using Strings = std::vector<std::string>;

class StoryTest : public storytest::StoryFixture {
protected:
  // "hall_intro" plays the remarks Arrival, Greeting and Warning in this order and has two
  // objects, Portrait and Lantern. The fixture owns the story that the reference points to.
  DelveCore::Story& Start() {
    DelveCore::Story& made = MakeStory(ui.Get());
    made.StartStory(L"hall_intro");
    return made;
  }
  // An unknown name throws, so a misspelled one ends the test instead of giving a null object to
  // work on.
  const DelveCore::Story::BoxedObject& Boxed(const wchar_t* name) const {
    for (const auto& entry : story->GetBoxedObjects())
      if (entry.object->GetObjectName() == name)
        return entry;
    throw std::runtime_error("no story object");
  }
  // The cast to a reference throws std::bad_cast for an object that is not a TImage.
  static tsr::Sprite& Sprite(tsr::TObject& object) { return *dynamic_cast<tsr::TImage&>(object).GetSprite(); }
  float Alpha(const wchar_t* name) const { return Sprite(*Boxed(name).object).GetAlpha(); }
  tsr::PointT<float> Position(tsr::TObject& object) const {
    return Sprite(object).Placement().GetPosition(false);
  }
  // Counts over everything recorded since the fixture was made, as the recorder is not emptied
  // between stories.
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(recorder.events.begin(), recorder.events.end(), event));
  }

  // The factory shares this double with the story, so a flag set here is what the story sees at
  // its next query.
  RefCounterPtr<StoryUIDouble> ui = new StoryUIDouble;
};

TEST_F(StoryTest, RemarksPlayInTurnAndNoneFollowsTheLast) {
  DelveCore::Story& s = MakeStory(ui.Get());
  Op op;
  EXPECT_FALSE(s.NextRemark(op, 0.0f)) << "no story runs";
  EXPECT_TRUE(s.IsStoryForwarded()) << "nothing to wait for without a story";
  s.StartStory(L"hall_intro");
  EXPECT_TRUE(s.IsStoryRunning());
  EXPECT_FALSE(s.IsStoryForwarded());
  EXPECT_EQ(Strings{"show caption"}, ui->calls);
  EXPECT_EQ(Strings{"start"}, recorder.events);

  Op first;
  // A step opens a new section before it plays the remark. In the double this clears the forwarded
  // flag, so a click that hurried the previous remark does not hurry the next.
  ASSERT_TRUE(s.NextRemark(first, 0.0f));
  EXPECT_EQ(0u, s.GetCurrentRemark());
  EXPECT_EQ((Strings{"show caption", "section", "play Arrival 0"}), ui->calls);
  Frames(2);
  EXPECT_FALSE(first->IsWaitedOpOver()) << "still playing";

  // Cut short, the first remark counts as over.
  Op second;
  // Nothing has set the double's over flag since Arrival began, so the first wait ends because of
  // this step alone, and "over 0" is recorded once.
  ASSERT_TRUE(s.NextRemark(second, 2.0f));
  EXPECT_TRUE(first->IsWaitedOpOver());
  EXPECT_EQ("play Greeting 2", ui->calls.back());
  EXPECT_EQ(1, Count("over 0"));
  // Nobody steps on, so the story finds the same remark over in both frames and signals it twice,
  // while the current remark stays the same.
  ui->over = true;
  Frames(2);
  EXPECT_TRUE(second->IsWaitedOpOver());
  EXPECT_EQ(2, Count("over 1")) << "signalled every frame while over";

  Op third;
  ASSERT_TRUE(s.NextRemark(third, 0.0f));
  EXPECT_EQ("play Warning 0", ui->calls.back());
  // A refused step leaves the operation it was given untouched, here null, and the current remark
  // stays at the last index, 2.
  Op none;
  EXPECT_FALSE(s.NextRemark(none, 0.0f));
  EXPECT_EQ(nullptr, none.Get());
  EXPECT_TRUE(s.IsStoryRunning()) << "the last remark leaves the story running";
  EXPECT_EQ(2u, s.GetCurrentRemark());
}

TEST_F(StoryTest, AutoPlayStartsEachRemarkInTheFrameThePreviousEnds) {
  DelveCore::Story& s = Start();
  Op op;
  ASSERT_TRUE(s.AutoPlay(false, op));
  EXPECT_EQ("play Arrival 0", ui->calls.back());
  // While auto play runs, steps by hand are refused and set no operation. NextSection returns
  // nothing, so the unchanged number of renderer calls has to show that it did nothing.
  Op refused;
  EXPECT_FALSE(s.NextRemark(refused, 0.0f));
  EXPECT_FALSE(s.ShowObject(L"Lantern", true, 0.0f, refused));
  EXPECT_FALSE(s.MoveObject(L"Lantern", tsr::PointT<float>(1, 1), 0.0f, refused));
  const size_t calls = ui->calls.size();
  s.NextSection();
  EXPECT_EQ(calls, ui->calls.size()) << "no new section during auto play";
  EXPECT_EQ(nullptr, refused.Get());

  // PlayRemark set the double's flag to not over, so auto play stays on the first remark however
  // many frames pass.
  Frames(3);
  EXPECT_EQ("play Arrival 0", ui->calls.back());
  for (const char* next : {"play Greeting 0", "play Warning 0"}) {
    // Each new remark clears the flag again, so it is set once per turn. A single frame must both
    // notice the end and start the next remark, or the last call would still be the previous one.
    ui->over = true;
    Frames(1);
    EXPECT_EQ(next, ui->calls.back());
  }
  // The first frame notices that Warning is over, and only the second finishes the story. The auto
  // play operation waits for that finish, not for the last remark.
  ui->over = true;
  Frames(1);
  EXPECT_TRUE(s.IsStoryRunning()) << "the story ends one frame after its last remark";
  EXPECT_FALSE(op->IsWaitedOpOver());
  Frames(1);
  EXPECT_FALSE(s.IsStoryRunning());
  EXPECT_FALSE(s.IsAutoPlay());
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ("hide", ui->calls.back());

  // A story without remarks ends in the next frame; with no story at all
  // auto play only finishes.
  s.StartStory(L"no_such_story");
  ASSERT_TRUE(s.AutoPlay(false, op));
  Frames(1);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_FALSE(s.IsStoryRunning());
  // Earlier stories have left their own "finish" events, so only the difference counts: the call
  // returns false and still sends exactly one more.
  const int finished = Count("finish");
  EXPECT_FALSE(s.AutoPlay(false, op));
  EXPECT_EQ(finished + 1, Count("finish"));
}

TEST_F(StoryTest, ObjectsFadeOverTheirDurationAndStayEnabledWhenHidden) {
  DelveCore::Story& s = Start();
  EXPECT_TRUE(Boxed(L"Portrait").frame) << "boxed";
  EXPECT_FALSE(Boxed(L"Lantern").frame);
  const auto& objects = interfaceScreen->GetObjects().GetObjectVector();
  const auto at = [&](tsr::TObject* object) { return std::find(objects.begin(), objects.end(), object); };
  // Objects that come earlier in the vector lie under later ones, so the frame needs the lower
  // position.
  EXPECT_LT(at(Boxed(L"Portrait").frame.Get()), at(Boxed(L"Portrait").object.Get())) << "frame under object";
  EXPECT_FALSE(Boxed(L"Lantern").object->IsEnabled());

  Op op;
  // A duration of 0 finishes inside the call: no frame is calculated before the checks.
  ASSERT_TRUE(s.ShowObject(L"Portrait", true, 0.0f, op));
  EXPECT_TRUE(op->IsWaitedOpOver()) << "at once";
  EXPECT_TRUE(Boxed(L"Portrait").object->IsEnabled());
  EXPECT_TRUE(Boxed(L"Portrait").frame->IsEnabled());
  EXPECT_FLOAT_EQ(1.0f, Alpha(L"Portrait"));

  // A negative duration picks the default fade. At 60 frames a second its 0.5 s take 30 frames,
  // with one frame of tolerance for rounding in the summed steps.
  ASSERT_TRUE(s.ShowObject(L"Lantern", true, -1.0f, op));
  EXPECT_FLOAT_EQ(0.0f, Alpha(L"Lantern"));
  EXPECT_NEAR(30, FramesUntil([&] { return op->IsWaitedOpOver(); }), 1) << "the default fade, 0.5 s";
  ASSERT_TRUE(s.ShowObject(L"Lantern", false, -1.0f, op));
  EXPECT_NEAR(30, FramesUntil([&] { return op->IsWaitedOpOver(); }), 1);
  EXPECT_TRUE(Boxed(L"Lantern").object->IsEnabled()) << "faded out, not disabled";
  EXPECT_LE(Alpha(L"Lantern"), 0.0f);
  // The fade-out left the alpha at about 0, and one frame of a 1 s fade adds 1/60, about 0.017,
  // which is under 0.02. A fade starting from full alpha would fail here.
  ASSERT_TRUE(s.ShowObject(L"Lantern", true, 1.0f, op));
  Frames(1);
  EXPECT_LT(Alpha(L"Lantern"), 0.02f) << "fades in from where it was";
  EXPECT_FALSE(s.ShowObject(L"Nobody", true, 0.0f, op));
}

TEST_F(StoryTest, MovesJumpOrRunAtAConstantSpeedToTheirTarget) {
  DelveCore::Story& s = Start();
  const DelveCore::Story::BoxedObject& portrait = Boxed(L"Portrait");
  const tsr::PointT<float> from = Position(*portrait.object);
  const tsr::PointT<float> target(from.x + 100.0f, from.y);
  Op op;
  // 100 units in 2 s are 50 a second, so 60 frames cover half the way and about 60 more are left.
  ASSERT_TRUE(s.MoveObject(L"Portrait", target, 2.0f, op));
  Frames(60);
  EXPECT_NEAR(from.x + 50.0f, Position(*portrait.object).x, 0.5f) << "50 units a second";
  EXPECT_EQ(Position(*portrait.object).x, Position(*portrait.frame).x) << "the frame follows";
  EXPECT_FALSE(op->IsWaitedOpOver());
  EXPECT_NEAR(60, FramesUntil([&] { return op->IsWaitedOpOver(); }), 1);
  // Compared without tolerance: the last step has to land on the target itself, not on a sum of
  // rounded steps.
  EXPECT_EQ(target.x, Position(*portrait.object).x) << "exactly on the target";
  EXPECT_EQ(target.y, Position(*portrait.object).y);

  // A duration far below one frame has to act like 0 and end inside the call. Adding it to x keeps
  // the two targets apart, so the second jump cannot pass by staying where the first one ended.
  for (float duration : {0.0f, 0.00001f}) {
    const tsr::PointT<float> jump(5.0f + duration, 6.0f);
    ASSERT_TRUE(s.MoveObject(L"Portrait", jump, duration, op));
    EXPECT_TRUE(op->IsWaitedOpOver()) << duration;
    EXPECT_EQ(jump.x, Position(*portrait.object).x) << duration;
  }
  EXPECT_FALSE(s.MoveObject(L"Nobody", target, 1.0f, op));
}

TEST_F(StoryTest, FinishingEndsEveryWaitAndFadesTheObjectsOut) {
  DelveCore::Story& s = Start();
  Op remark, fade, move, autoPlay;
  // Shown at once, so the fade-out below starts from full alpha.
  ASSERT_TRUE(s.ShowObject(L"Lantern", true, 0.0f, fade));
  ASSERT_TRUE(s.NextRemark(remark, 0.0f));
  ui->over = false;
  // The fade and the move would take 600 frames each. After a single frame both are far from done,
  // so only FinishStory can end their waits, and it does so without another frame. Lantern is then
  // gone in about 30 frames, the default fade, instead of the 599 that were left.
  ASSERT_TRUE(s.ShowObject(L"Lantern", false, 10.0f, fade));
  ASSERT_TRUE(s.MoveObject(L"Portrait", tsr::PointT<float>(900, 500), 10.0f, move));
  Frames(1);
  s.FinishStory();
  for (const Op& op : {remark, fade, move})
    EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_FALSE(s.IsStoryRunning());
  EXPECT_TRUE(s.IsStoryForwarded());
  EXPECT_EQ("hide", ui->calls.back());
  EXPECT_EQ("finish", recorder.events.back());
  // The fades go on after the story.
  EXPECT_NEAR(30, FramesUntil([&] { return Alpha(L"Lantern") <= 0.0f; }), 1);

  // A new story takes the old objects off the screen at once.
  tsr::TObject* old = Boxed(L"Lantern").object.Get();
  s.StartStory(L"hall_intro");
  const auto& objects = interfaceScreen->GetObjects().GetObjectVector();
  EXPECT_EQ(objects.end(), std::find(objects.begin(), objects.end(), old));
  // The new story's objects replace the old ones: two, not four.
  EXPECT_EQ(2u, s.GetBoxedObjects().size());
}

TEST_F(StoryTest, SkippingRefusesEveryStep) {
  DelveCore::Story& s = Start();
  Op op;
  ASSERT_TRUE(s.NextRemark(op, 0.0f));
  // Only the renderer's flag changes. The story has to ask for it at each step, and it refuses
  // even though it is still running.
  ui->cancelled = true;
  EXPECT_TRUE(s.IsStoryForwarded());
  EXPECT_FALSE(s.NextRemark(op, 0.0f));
  EXPECT_FALSE(s.ShowObject(L"Lantern", true, 0.0f, op));
  EXPECT_FALSE(s.MoveObject(L"Lantern", tsr::PointT<float>(1, 1), 0.0f, op));
}

TEST_F(StoryTest, WithoutARendererEveryRemarkIsOverInTheNextFrame) {
  // With a null renderer nothing can report the end of a remark, so the story itself takes it as
  // over after one frame. It still does not count as forwarded, unlike when no story runs.
  DelveCore::Story& s = MakeStory(nullptr);
  s.StartStory(L"hall_intro");
  Op op;
  ASSERT_TRUE(s.NextRemark(op, 0.0f));
  Frames(1);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_FALSE(s.IsStoryForwarded());
}

} // namespace
