/*
 * Checks the grid arithmetic and then how an arrangement clip enters while other music is playing.
 * Each test builds its own graph, plays clips by name and moves the mix clock; the recorders at
 * the bottom of the graph then tell at which mix time each sample was started or stopped. The sync
 * system's arrangement and unison lists are static, and the tests read them directly to see which
 * clips count as current. Starts are handed down ahead of time, so a short run is often enough to
 * see a start that lies far in the future.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MusicSupport.h"
#include "SyncUtil.h"

namespace {

using Loom::cSyncSystem;
using Loom::Hash;
using Loom::tVariant;
using musictest::MusicFixture;

// Adds a looped region of 4000000 frames, about 90 seconds at 44100 Hz. That is longer than any
// run here, so no test reaches the loop end, though the start of the next pass can already be
// recorded.
musictest::tProps Looped(musictest::tProps props = {}) {
  props.push_back({"SourceModeSyncEnabled", tVariant(true)});
  props.push_back({"TimeLineLoopEnabled", tVariant(true)});
  props.push_back({"ResourceStartPosition", tVariant(0u)});
  props.push_back({"ResourceEndPosition", tVariant(4000000u)});
  return props;
}

// Keeps the order and the duplicates of the list, since the tests compare both.
std::vector<uint32_t> Names(const cSyncSystem::tList& list) {
  std::vector<uint32_t> names;
  for (const auto& entry : list)
    names.push_back(entry.mName.AsUnsigned());
  return names;
}

TEST(SyncGrid, PeriodsAndNextGridPoints) {
  MusicFixture graph; // the defaults
  using Loom::SyncUtil::GridPeriod;
  struct Case {
    uint32_t count;
    const char* unit;
    double period;
  };
  // At 120 beats per minute a beat is half a second, 22050 frames, so a bar of four beats is
  // 88200. LoopPoints takes the length of the loop, here 0 to 88200. An unknown unit or a count of
  // 0 gives a period of 0, which means no grid.
  const Case cases[] = {{1, "Measures", 88200}, {2, "Beats", 44100},   {500, "Milliseconds", 22050},
                        {1, "Seconds", 44100},  {300, "Samples", 300}, {1, "LoopPoints", 88200},
                        {1, "Bogus", 0},        {0, "Samples", 0},     {0, "Measures", 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(GridPeriod(c.count, Hash(c.unit), 120.0, 4, 0, 88200, 0, 5292000), c.period) << c.unit;
  EXPECT_EQ(GridPeriod(1, Hash("Measures"), 0.0, 4, 0, 0, 0, 0), 0.0); // no tempo: no grid
  EXPECT_EQ(GridPeriod(1, Hash("LoopPoints"), 120.0, 4, 0, 0, 100, 50), 0.0);
  EXPECT_EQ(GridPeriod(100000, Hash("Seconds"), 120.0, 4, 0, 0, 0, 0), 4410000000.0); // no 32-bit wrap

  using Loom::SyncUtil::FramesToNextGridPoint;
  // 100000 is 11800 frames past the grid point at 88200, which leaves 88200 - 11800 = 76400.
  EXPECT_EQ(FramesToNextGridPoint(100000, 0, 88200), 76400u);
  EXPECT_EQ(FramesToNextGridPoint(88200, 0, 88200), 88200u); // on a grid point: the next one
  EXPECT_EQ(FramesToNextGridPoint(100000, 1000, 44100), 33300u);
  EXPECT_EQ(FramesToNextGridPoint(500, 1000, 44100), 500u); // before the reference: the reference
  EXPECT_EQ(FramesToNextGridPoint(100000, 0, 0.0), 0u);     // no grid: at once
  // The next grid point lies beyond the 32-bit range. The sum on the right wraps, and the
  // subtraction wraps back, so the expected distance is still the true one, 19920.
  EXPECT_EQ(FramesToNextGridPoint(0xFFFFFFF0u, 0, 88200), 0xFFFFFFF0u / 88200 * 88200 + 88200 - 0xFFFFFFF0u);
}

// With nothing playing there is no grid to wait for, so the start is at t0 itself and not at the
// next bar.
TEST(Sync, NothingCurrentStartsNowAsTheOnlyEntry) {
  MusicFixture graph;
  graph.Music("Old", Looped());
  const int64_t t0 = graph.Now();
  ASSERT_EQ(graph.Sound("Old")->Play(-1), 0);
  graph.RunMix(2048);
  EXPECT_EQ(graph.Rec("Old Sample")->plays, std::vector<int64_t>({t0}));
  EXPECT_EQ(Names(cSyncSystem::mArrangementList), std::vector<uint32_t>({Hash("Old")}));
  EXPECT_TRUE(cSyncSystem::mUnisonList.empty());
}

// Old music at 120 beats per minute, 4 beats a bar, at position 100000: the next bar is 76400 frames on.
TEST(Sync, EveryEnterModeStartsAtTheNextBar) {
  struct Case {
    const char* mode;
    bool oldStops;
    std::vector<const char*> list;
    bool unison;
  };
  // Unison leaves the arrangement list alone and puts New on the unison list. RoundTrip places New
  // ahead of Old, Follow places it behind. With Stop and PlayInUnison New is the only entry, and
  // Old gets a stop on the bar where New begins.
  const Case cases[] = {{"Unison", false, {"Old"}, true},
                        {"RoundTrip", false, {"New", "Old"}, false},
                        {"Follow", false, {"Old", "New"}, false},
                        {"Stop", true, {"New"}, false},
                        {"PlayInUnison", true, {"New"}, false}};
  for (const Case& c : cases) {
    MusicFixture graph;
    graph.Music("Old", Looped());
    graph.Music("New", Looped({{"SourceModeSyncSourceMode", tVariant(c.mode)}}));
    graph.Sound("Old")->Play(-1);
    graph.RunMix(100000);
    uint32_t position = 0;
    graph.Sound("Old")->GetCurrentPosition(position);
    ASSERT_EQ(position, 100000u) << c.mode;

    const int64_t now = graph.Now();
    ASSERT_EQ(graph.Sound("New")->Play(-1), 0);
    // Far less than the 76400 frames to the bar, but enough for the start to be handed to the
    // sample with its future time.
    graph.RunMix(2048);
    EXPECT_EQ(graph.Rec("New Sample")->plays, std::vector<int64_t>({now + 76400})) << c.mode;
    const auto& stops = graph.Rec("Old Sample")->stops; // also the clip's own end at the loop end
    EXPECT_EQ(std::count(stops.begin(), stops.end(), now + 76400), c.oldStops ? 1 : 0) << c.mode;
    std::vector<uint32_t> expected;
    for (const char* name : c.list)
      expected.push_back(Hash(name));
    EXPECT_EQ(Names(cSyncSystem::mArrangementList), expected) << c.mode;
    EXPECT_EQ(Names(cSyncSystem::mUnisonList),
              c.unison ? std::vector<uint32_t>({Hash("New")}) : std::vector<uint32_t>())
        << c.mode;
  }
}

TEST(Sync, ReplaceStopsOrFadesTheCurrentClipsAsTheirPatchesAsk) {
  MusicFixture graph;
  graph.Music("Faded", Looped({{"MasterModeFadeTime", tVariant(200u)}}));
  // Kept enters with Follow so that Faded stays current beside it; New then finds two clips to
  // deal with, each with its own wish.
  graph.Music("Kept", Looped({{"SourceModeSyncSourceMode", tVariant("Follow")},
                              {"MasterModeSyncSourceMode", tVariant("DoNothing")}}));
  graph.Music("New", Looped());
  graph.Sound("Faded")->Play(-1);
  graph.RunMix(10000);
  graph.Sound("Kept")->Play(-1);
  graph.RunMix(2048);
  const int64_t now = graph.Now();
  graph.Sound("New")->Play(-1);
  // The two runs add up to 12048 frames, so now is 12050 and the bar is 12050 + 88200 - 12048 =
  // 88202, one bar after Faded began.
  const int64_t bar = now + 88200 - (now - 2) % 88200; // Faded started at mix time 2
  auto* faded = graph.Sound<Loom::cArrangement>("Faded Arrangement");
  // The negative rate is set at once, but the fade waits for the bar. It lasts 200 ms, 8820
  // frames, so the run of 200000 frames covers it and the kill that follows.
  EXPECT_LT(faded->Rate(), 0.0);
  EXPECT_EQ(faded->FadeStartTime(), bar);
  graph.RunMix(200000);
  EXPECT_EQ(graph.Rec("New Sample")->plays.front(), bar);
  EXPECT_EQ(faded->Level(), 0.0);
  EXPECT_GT(graph.Rec("Faded Sample")->kills, 0);
  const auto& kept = graph.Rec("Kept Sample")->stops; // only its own end at the loop end
  EXPECT_EQ(std::count(kept.begin(), kept.end(), bar), 0);
  EXPECT_EQ(graph.Rec("Kept Sample")->kills, 0);
  EXPECT_TRUE(graph.Sound("Kept")->IsPlaying());
  // Kept still sounds but is no longer current: DoNothing spares the sound, not its entry.
  EXPECT_EQ(Names(cSyncSystem::mArrangementList), std::vector<uint32_t>({Hash("New")}));
}

// Only 10000 frames pass, so the second recorded start is the loop's next pass handed over early
// and not an effect of the second Play. That Play shows only as a second entry of the same name.
TEST(Sync, CurrentClipIsNotRestartedButGainsAnEntry) {
  MusicFixture graph;
  graph.Music("Old", Looped());
  const int64_t t0 = graph.Now();
  graph.Sound("Old")->Play(-1);
  graph.RunMix(5000);
  graph.Sound("Old")->Play(-1);
  graph.RunMix(5000);
  // The start and the next loop pass only.
  EXPECT_EQ(graph.Rec("Old Sample")->plays, std::vector<int64_t>({t0, t0 + 4000000}));
  EXPECT_EQ(Names(cSyncSystem::mArrangementList), std::vector<uint32_t>({Hash("Old"), Hash("Old")}));
}

// The region from 1000 to 45100 is 44100 frames long, so the stop comes that long after the start,
// although the sample's clip reaches much further. With no loop the track then leaves the update
// list.
TEST(Sync, UnloopedClipStopsAfterItsRegion) {
  MusicFixture graph;
  graph.Music("Short", {{"SourceModeSyncEnabled", tVariant(true)},
                        {"ResourceStartPosition", tVariant(1000u)},
                        {"ResourceEndPosition", tVariant(45100u)}});
  const int64_t t0 = graph.Now();
  graph.Sound("Short")->Play(-1);
  graph.RunMix(60000);
  EXPECT_EQ(graph.Rec("Short Sample")->plays, std::vector<int64_t>({t0}));
  EXPECT_EQ(graph.Rec("Short Sample")->stops, std::vector<int64_t>({t0 + 44100}));
  EXPECT_FALSE(graph.Sound("Short Track")->IsOnUpdateList());
}

TEST(Sync, FadeInWhenTheArrangementIsNotCurrent) {
  MusicFixture graph;
  graph.Music("Soft", Looped({{"SourceModeFadeTime", tVariant(100u)}}));
  graph.Sound("Soft")->Play(-1);
  auto* arrangement = graph.Sound<Loom::cArrangement>("Soft Arrangement");
  EXPECT_EQ(arrangement->Level(), 0.0);
  // 100 ms at 44100 Hz is 4410 frames, just the length of the fade, after which the rate has to be
  // back at 0.
  graph.RunMix(4410);
  EXPECT_EQ(arrangement->Level(), 1.0);
  EXPECT_EQ(arrangement->Rate(), 0.0);
  EXPECT_TRUE(arrangement->IsPlaying());
}

// The sound system's own clearing of the lists when it kills everything.
TEST(Sync, KillAllSoundsClearsTheLists) {
  MusicFixture graph;
  graph.Music("Old", Looped());
  graph.Sound("Old")->Play(-1);
  graph.system().KillAllSounds();
  EXPECT_TRUE(cSyncSystem::mArrangementList.empty());
  // With no entry left the source reads as name 0.
  EXPECT_EQ(cSyncSystem::SyncSource().AsUnsigned(), 0u);
}

} // namespace
