/*
 * Plays the randomizer, the random selector and the repeater from small patches and checks what
 * reaches their children. The children are mostly probes that count their plays and keep the
 * controller values they were given. The selector and repeater fixtures each have a Make that adds
 * the children before the patch that names them, and a helper that plays the result and collects
 * what happened in order. The repeater runs on a clock variable that only moves when a test moves
 * it, so its start times are exact.
 */
#include <gtest/gtest.h>

#include <set>

#include "MusicSupport.h"
#include "RandomSelector.h"
#include "Randomizer.h"
#include "Repeater.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using musictest::List;
using musictest::MakePatch;
using systest::Probe;

class Random : public testing::Test, public systest::GraphFixture {};

TEST_F(Random, RandomizerSetsVolumeAndPanInTheirRangesOnEveryPlay) {
  Add(MakePatch("Child", "Probe"));
  Add(MakePatch("Vary", "Randomizer",
                {{"Enabled", tVariant(true)},
                 {"ChildName", tVariant("Child")},
                 {"VolumeVaryMin", tVariant(0.5f)},
                 {"VolumeVaryMax", tVariant(1.0f)},
                 {"PanVaryMin", tVariant(0.2f)},
                 {"PanVaryMax", tVariant(0.4f)}}));
  auto* vary = Sound("Vary");
  auto* child = Sound<Probe>("Child");
  ASSERT_TRUE(vary && child);
  // A set keeps distinct values only, so more than 100 of them after 200 plays shows that the
  // volume is drawn anew on each play and not once at patch time.
  std::set<float> volumes;
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(vary->Play(-1), 0);
    const float volume = child->External("Volume");
    const float pan = child->External("Pan");
    EXPECT_TRUE(volume >= 0.5f && volume <= 1.0f) << volume;
    EXPECT_TRUE(pan >= 0.2f && pan <= 0.4f) << pan;
    volumes.insert(volume);
  }
  EXPECT_GT(volumes.size(), 100u);
  EXPECT_EQ(child->plays, 200);
}

TEST_F(Random, RandomizerWithDefaultRangesOrDisabledSetsNothing) {
  Add(MakePatch("A", "Probe"));
  Add(MakePatch("B", "Probe"));
  Add(MakePatch("Plain", "Randomizer", {{"Enabled", tVariant(true)}, {"ChildName", tVariant("A")}}));
  // The range alone must not be enough: this patch has a volume minimum but is not enabled. The
  // child still has to be played once, and its volume has to stay at -1, the value these checks
  // expect for a controller nobody set.
  Add(MakePatch("Off", "Randomizer", {{"ChildName", tVariant("B")}, {"VolumeVaryMin", tVariant(0.1f)}}));
  Add(MakePatch("Empty", "Randomizer", {{"Enabled", tVariant(true)}}));
  Sound("Plain")->Play(-1);
  Sound("Off")->Play(-1);
  for (const char* name : {"A", "B"}) {
    EXPECT_EQ(Sound<Probe>(name)->plays, 1) << name;
    EXPECT_EQ(Sound<Probe>(name)->External("Volume"), -1.0f) << name;
    EXPECT_EQ(Sound<Probe>(name)->External("Pan"), -1.0f) << name;
  }
  // With no child named there is nothing to forward to, and Play reports 2.
  EXPECT_EQ(Sound("Empty")->Play(-1), 2);
}

class Selector : public Random {
protected:
  // Names that already exist as sounds are left as they are, so a test can add a child of its own
  // type first. Pick refers to the mixer Pool and not to the children themselves.
  Loom::cRandomSelector* Make(std::initializer_list<const char*> children) {
    for (const char* child : children)
      if (!Sound(child))
        Add(MakePatch(child, "Probe"));
    Add(MakePatch("Pool", "Mixer", {{"SoundList", List(children)}}));
    Add(MakePatch("Pick", "RandomSelector", {{"Enabled", tVariant(true)}, {"ChildName", tVariant("Pool")}}));
    return Holder<Loom::cRandomSelector>("Pick");
  }
  // Plays n times, letting each choice fall silent before the next; the choices in order.
  static std::vector<Loom::cSound*> Choices(Loom::cRandomSelector& pick, int n) {
    std::vector<Loom::cSound*> choices;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(pick.Play(-1), 0);
      choices.push_back(pick.LastChoice());
      // LastChoice is used without a null check, so this helper fits only pools that have
      // something to pick.
      pick.LastChoice()->Kill();
    }
    return choices;
  }
};

// The rule concerns neighbours only: A, B, A is allowed, A, A is not. The sum of 300 plays shows
// that each Play started exactly one child.
TEST_F(Selector, NeverPicksTheSameChildTwiceInARow) {
  auto* pick = Make({"A", "B", "C"});
  ASSERT_NE(pick, nullptr);
  const auto choices = Choices(*pick, 300);
  for (size_t i = 1; i < choices.size(); ++i)
    ASSERT_NE(choices[i], choices[i - 1]) << i;
  EXPECT_EQ(std::set<Loom::cSound*>(choices.begin(), choices.end()).size(), 3u);
  EXPECT_EQ(Sound<Probe>("A")->plays + Sound<Probe>("B")->plays + Sound<Probe>("C")->plays, 300);
}

// With a single child the rule against repeats has to give way, or the second Play would find no
// candidate.
TEST_F(Selector, OneChildIsPickedEveryTime) {
  auto* pick = Make({"A"});
  for (Loom::cSound* choice : Choices(*pick, 5))
    EXPECT_EQ(choice, Sound("A"));
  EXPECT_EQ(Sound<Probe>("A")->plays, 5);
}

// A mixer whose list holds its first sound once more.
class DoublingMixer : public Loom::cMixer {
public:
  // The base call comes first because it fills the child list; the list {A} then becomes {A, A}.
  int OnEndSetPatch() override {
    Loom::cMixer::OnEndSetPatch();
    if (!mChildren.empty())
      mChildren.push_back(mChildren.front());
    return 0;
  }
};

// The pool counts two children, but both are the same sound. A search that draws until it finds
// one other than the last choice would never end here, so A has to be accepted again.
TEST_F(Selector, OneSoundListedTwiceDoesNotHang) {
  Loom::cLoomSoundSystem::RegisterPlayerType(Hash("DoublingMixer"),
                                             [] { return (Loom::cIPatchHolder*)new DoublingMixer; });
  Add(MakePatch("A", "Probe"));
  Add(MakePatch("Pool", "DoublingMixer", {{"SoundList", List({"A"})}}));
  Add(MakePatch("Pick", "RandomSelector", {{"Enabled", tVariant(true)}, {"ChildName", tVariant("Pool")}}));
  auto* pick = Holder<Loom::cRandomSelector>("Pick");
  ASSERT_EQ(Sound<Loom::cMixer>("Pool")->Children().size(), 2u);
  for (Loom::cSound* choice : Choices(*pick, 5))
    EXPECT_EQ(choice, Sound("A"));
  Loom::cLoomSoundSystem::UnregisterPlayerType(Hash("DoublingMixer"));
}

// Three ways to have no choice: a child that is not a mixer, a mixer without children, and no
// child name. Play gives 0 in each case, unlike the randomizer and the repeater, which give 2
// without a child.
TEST_F(Selector, NothingToChooseFromPlaysNothing) {
  Add(MakePatch("NotAMixer", "Probe"));
  Add(MakePatch("Empty", "Mixer"));
  Add(MakePatch("P1", "RandomSelector", {{"Enabled", tVariant(true)}, {"ChildName", tVariant("NotAMixer")}}));
  Add(MakePatch("P2", "RandomSelector", {{"Enabled", tVariant(true)}, {"ChildName", tVariant("Empty")}}));
  Add(MakePatch("P3", "RandomSelector", {{"Enabled", tVariant(true)}}));
  for (const char* name : {"P1", "P2", "P3"})
    EXPECT_EQ(Sound(name)->Play(-1), 0) << name;
  EXPECT_EQ(Sound<Probe>("NotAMixer")->plays, 0);
}

// Milliseconds. It lives at namespace scope because the lambda handed to the repeater captures
// nothing.
uint32_t gClock = 0;

class Repeater : public Random {
protected:
  Repeater() {
    Loom::cRepeater::SetClock([] { return gClock; });
  }
  // The clock is set on the class and not on one repeater, so it would stay in place for later
  // tests if it were not taken back here.
  ~Repeater() override { Loom::cRepeater::SetClock(nullptr); }
  Loom::cRepeater* Make(musictest::tProps props) {
    Add(MakePatch("Child", "Probe"));
    props.push_back({"Enabled", tVariant(true)});
    props.push_back({"ChildName", tVariant("Child")});
    Add(MakePatch("Rep", "Repeater", props));
    return Holder<Loom::cRepeater>("Rep");
  }
  // Moves the clock in steps of 100 ms, one update per step; the clock at each start of the child.
  std::vector<uint32_t> Drive(uint32_t until, bool childEnds) {
    std::vector<uint32_t> starts;
    auto* child = Sound<Probe>("Child");
    // Goes on from the value the test gave the clock, includes until itself, and leaves the clock
    // one step beyond it.
    for (; gClock <= until; gClock += 100) {
      const int before = child->plays;
      system().Update();
      if (child->plays != before) {
        starts.push_back(gClock);
        // Ending the child at once lets the next repeat find it silent; otherwise that repeat
        // would pass without a start.
        if (childEnds)
          child->Kill();
      }
    }
    return starts;
  }
};

// The first start comes with the first update, at 5000. Driving on to 10000 leaves room for a
// fourth start at 8000, which must not come.
TEST_F(Repeater, StartsTheChildThreeTimesOneSecondApartThenStops) {
  gClock = 5000;
  auto* rep = Make({{"RepeatsMin", tVariant(3u)},
                    {"RepeatsMax", tVariant(3u)},
                    {"IntervalMin", tVariant(1000u)},
                    {"IntervalMax", tVariant(1000u)}});
  ASSERT_NE(rep, nullptr);
  ASSERT_EQ(rep->Play(-1), 0);
  EXPECT_TRUE(rep->IsPlaying());
  EXPECT_EQ(Drive(10000, true), std::vector<uint32_t>({5000, 6000, 7000}));
  EXPECT_FALSE(rep->IsPlaying());
  EXPECT_FALSE(rep->IsOnUpdateList());
}

// The child starts at 1000 and is never ended, so the later repeats run out without starting it
// again. The repeater counts as playing until an update finds the child silent.
TEST_F(Repeater, ChildStillPlayingIsNotRestartedButTheRepeatCounts) {
  gClock = 0;
  auto* rep = Make({{"RepeatsMin", tVariant(3u)},
                    {"RepeatsMax", tVariant(3u)},
                    {"IntervalMin", tVariant(1000u)},
                    {"IntervalMax", tVariant(1000u)},
                    {"Immediate", tVariant(true)}});
  rep->Play(-1);
  EXPECT_EQ(Drive(5000, false), std::vector<uint32_t>({1000})); // the first start waits one interval
  EXPECT_EQ(rep->RemainingRepeats(), 0u);
  EXPECT_TRUE(rep->IsPlaying()); // waits for the child
  Sound("Child")->Kill();
  system().Update();
  EXPECT_FALSE(rep->IsPlaying());
}

// The maximum is exclusive: 2 to 5 gives 2, 3 or 4. The count is read straight after Play, before
// an update can use up a repeat.
TEST_F(Repeater, RandomCountStaysBelowTheMaximum) {
  auto* rep =
      Make({{"RepeatsMin", tVariant(2u)}, {"RepeatsMax", tVariant(5u)}, {"RandomRepeats", tVariant(true)}});
  std::set<uint32_t> counts;
  for (int i = 0; i < 200; ++i) {
    rep->Play(-1);
    counts.insert(rep->RemainingRepeats());
    rep->Stop(0);
  }
  EXPECT_EQ(counts, std::set<uint32_t>({2, 3, 4}));
}

// Changes the minimum alone on a repeater with default intervals; the maximum has to follow to
// 1500 so that the range never runs backwards.
TEST_F(Repeater, IntervalMinimumAboveTheMaximumRaisesIt) {
  auto* rep = Make({});
  rep->HandleParameterChange(Hash("IntervalMin"), tVariant(1500u), true);
  EXPECT_EQ(rep->IntervalMin(), 1500u);
  EXPECT_EQ(rep->IntervalMax(), 1500u);
}

// Infinite makes this the strictest case: a repeater that got onto the update list without a child
// would have no count to end it.
TEST_F(Repeater, WithoutAChildNothingRepeats) {
  Add(MakePatch("Alone", "Repeater", {{"Enabled", tVariant(true)}, {"Infinite", tVariant(true)}}));
  auto* rep = Holder<Loom::cRepeater>("Alone");
  EXPECT_EQ(rep->Play(-1), 2);
  EXPECT_FALSE(rep->IsPlaying());
  EXPECT_FALSE(rep->IsOnUpdateList());
}

} // namespace
