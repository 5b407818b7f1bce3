/*
 * Checks when a track starts, cuts, repeats and cancels the clips on its timeline. Clips are
 * recorders, so each test compares the mix times and offsets they were handed with the times
 * worked out from the track's start. Positions and times are in frames, and the track hands over
 * starts and stops before they are due; a recorded time can therefore lie in the future. The last
 * test leaves the recorders out and follows an event argument through a parameter and an
 * automation clip to a mixer channel.
 */
#include <gtest/gtest.h>

#include "MusicSupport.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using musictest::List;
using musictest::MakePatch;
using musictest::Recorder;

class Track : public testing::Test, public musictest::MusicFixture {
protected:
  Loom::cTrackPlayer* LoopedTrack(uint32_t loopStart, uint32_t loopEnd,
                                  std::initializer_list<const char*> clips) {
    // The qualifier is needed: inside this fixture the plain name Track means the class itself and
    // hides the helper it inherits.
    MusicFixture::Track("Track", clips,
                        {{"TimeLineLoopEnabled", tVariant(true)},
                         {"TimeLineLoopStartPosition", tVariant(loopStart)},
                         {"TimeLineLoopEndPosition", tVariant(loopEnd)}});
    return Sound<Loom::cTrackPlayer>("Track");
  }
};

TEST_F(Track, ClipOnAPlainTimelinePlaysItsLengthAtItsPosition) {
  Clip("Clip", 44100, 66150);
  MusicFixture::Track("Track", {"Clip"});
  auto* track = Sound<Loom::cTrackPlayer>("Track");
  ASSERT_NE(track, nullptr);
  const int64_t t0 = Now();
  track->Play(-1);
  // Runs far beyond the clip's end at 66150, so a second start or stop would show up in the lists.
  RunMix(200000);
  EXPECT_EQ(Rec("Clip")->plays, std::vector<int64_t>({t0 + 44100}));
  EXPECT_EQ(Rec("Clip")->offsets, std::vector<uint32_t>({0u}));
  EXPECT_EQ(Rec("Clip")->stops, std::vector<int64_t>({t0 + 66150}));
}

// A clip that runs past the loop end is cut there and comes again on every pass.
TEST_F(Track, LoopCutsTheClipAndSchedulesItOnEveryPass) {
  Clip("Clip", 22050, 132300);
  auto* track = LoopedTrack(0, 88200, {"Clip"});
  ASSERT_NE(track, nullptr);
  const int64_t t0 = Now() + 3000;
  track->Play(t0);
  // Ends 30000 frames into the third pass. The clip's third start, 22050 into that pass, has then
  // begun, so the fourth is already handed over and four starts are recorded.
  RunMix(3000 + 88200 * 2 + 30000);
  const Recorder& clip = *Rec("Clip");
  // Each next start is handed over as soon as the one before has begun.
  ASSERT_EQ(clip.plays.size(), 4u);
  EXPECT_EQ(std::vector<int64_t>(clip.plays.begin(), clip.plays.begin() + 3),
            std::vector<int64_t>({t0 + 22050, t0 + 88200 + 22050, t0 + 2 * 88200 + 22050}));
  ASSERT_GE(clip.stops.size(), 2u);
  // The loop end cuts the clip to 66150 frames; its own length would be 110250.
  EXPECT_EQ(clip.stops[0] - clip.plays[0], 88200 - 22050);
  EXPECT_EQ(clip.stops[1] - clip.plays[1], 88200 - 22050);
  uint32_t position = 0;
  track->GetCurrentPosition(position);
  EXPECT_LT(position, 88200u);
}

TEST_F(Track, ClipEnteredAtTheLoopStartOnEachPass) {
  Clip("Clip", 22050, 66150);
  auto* track = LoopedTrack(44100, 88200, {"Clip"});
  // The track starts at position 0, ahead of the loop, so the first pass runs from 0 to 88200 and
  // meets the clip's real beginning. Later passes enter at 44100, in the middle of the clip.
  const int64_t t0 = Now();
  track->Play(t0);
  RunMix(150000);
  const Recorder& clip = *Rec("Clip");
  ASSERT_GE(clip.plays.size(), 3u);
  EXPECT_EQ(clip.plays[0], t0 + 22050);
  EXPECT_EQ(clip.offsets[0], 0u);
  // After the first pass the timeline returns to 44100 every 44100 frames: offset 44100 - 22050.
  EXPECT_EQ(clip.plays[2], t0 + 88200);
  EXPECT_EQ(clip.offsets[2], 22050u);
  EXPECT_EQ(clip.plays.back() - clip.plays[clip.plays.size() - 2], 44100);
}

// Starts at 1000 plus multiples of 44100: five of them, up to 177400, fall within the 200000
// frames, and the sixth, at 221500, is handed over ahead. Late begins at 50000, which the loop to
// 44100 never reaches.
TEST_F(Track, ClipAfterTheLoopEndNeverPlaysWhileTheLoopRuns) {
  Clip("Late", 50000, 60000);
  Clip("Early", 1000, 2000);
  auto* track = LoopedTrack(0, 44100, {"Late", "Early"});
  const int64_t t0 = Now();
  track->Play(-1);
  RunMix(200000);
  EXPECT_TRUE(Rec("Late")->plays.empty());
  const std::vector<int64_t>& early = Rec("Early")->plays;
  ASSERT_EQ(early.size(), 6u);
  for (size_t i = 0; i < early.size(); ++i)
    EXPECT_EQ(early[i], t0 + 1000 + 44100 * static_cast<int64_t>(i)) << i;
}

// The pending position is meant for the moment of the start. With 1000 frames still to go the
// track reads 44100 - 1000 = 43100, so it arrives at 44100, and at the clip, exactly at t0.
TEST_F(Track, LeadBeforeTheStartIsTakenOffThePendingPosition) {
  Clip("Clip", 44100, 50000);
  MusicFixture::Track("Track", {"Clip"});
  auto* track = Sound<Loom::cTrackPlayer>("Track");
  track->SetPendingPlayPosition(44100);
  const int64_t t0 = Now() + 1000;
  track->Play(t0);
  uint32_t position = 0;
  track->GetCurrentPosition(position);
  EXPECT_EQ(position, 43100u);
  RunMix(2048);
  EXPECT_EQ(Rec("Clip")->plays, std::vector<int64_t>({t0})); // the clip starts at the track's start
  track->GetCurrentPosition(position);
  EXPECT_EQ(position, 44100u + static_cast<uint32_t>(Now() - t0));
}

TEST_F(Track, StopBeforeAStartCancelsItAndAfterItCutsTheClip) {
  Clip("Clip", 44100, 88200);
  MusicFixture::Track("Track", {"Clip"});
  auto* track = Sound<Loom::cTrackPlayer>("Track");
  int64_t t0 = Now();
  track->Play(t0);
  RunMix(2048);
  ASSERT_EQ(Rec("Clip")->plays.size(), 1u);
  // The clip has been handed its start at t0 + 44100 but has not begun, so a stop at t0 + 10000
  // has to withdraw that start instead of cutting a sound.
  track->Stop(t0 + 10000);
  EXPECT_EQ(Rec("Clip")->cancels, 1);
  RunMix(100000);
  EXPECT_EQ(Rec("Clip")->plays.size(), 1u);
  EXPECT_FALSE(track->IsOnUpdateList());

  t0 = Now();
  track->Play(t0);
  RunMix(50000); // started at t0 + 44100, stop handed at t0 + 88200
  ASSERT_EQ(Rec("Clip")->plays.back(), t0 + 44100);
  EXPECT_EQ(Rec("Clip")->stops.back(), t0 + 88200);
  // Now the clip is sounding and already holds a stop for its own end at t0 + 88200; the earlier
  // stop has to take its place.
  track->Stop(t0 + 60000);
  EXPECT_EQ(Rec("Clip")->stops.back(), t0 + 60000);
  // Passes t0 + 88200, to show that the old end is not handed over once more.
  RunMix(50000);
  EXPECT_EQ(Rec("Clip")->stops.back(), t0 + 60000);
}

TEST_F(Track, NamesWithoutAPlayableClipAreSkippedOrGiveNoSound) {
  Add(MakePatch("Other", "Mixer", {{"TimeLineStartPosition", tVariant(100u)}}));
  Clip("Clip", 100, 200);
  MusicFixture::Track("Track", {"Missing", "Other", "Clip"});
  auto* track = Sound<Loom::cTrackPlayer>("Track");
  // Three names are listed, but Missing has no patch. Other is a mixer and not a clip, and the
  // calls below must get past it without an error.
  ASSERT_EQ(track->ClipEntries().size(), 2u);
  track->Play(-1);
  RunMix(10000);
  float peak = -1;
  EXPECT_EQ(track->GetPeak(0, peak, false), 0);
  EXPECT_EQ(track->Kill(), 0);
  EXPECT_EQ(Rec("Clip")->kills, 2); // by its entry and as a child
}

// The volume events of a project: an arrangement whose track applies an automation clip that follows
// the event's number.
TEST_F(Track, AutomationFollowsTheArrangementsArguments) {
  // Index 0 ties this parameter to argument 0, which the loop below writes. Both the event and the
  // automation clip list it, and that is how the event's number reaches the clip.
  Add(MakePatch("Level", "Parameter", {{"Index", tVariant(0u)}}));
  Add(MakePatch("Target", "MixerChannel"));
  Add(MakePatch("Gain", "AutomationClip",
                {{"AutomationTarget", tVariant("Target")},
                 {"AutomationController", tVariant("Volume")},
                 {"ParameterList", List({"Level"})}}));
  Add(MakePatch("Volume Track", "TrackPlayer", {{"Automation", List({"Gain"})}}));
  Add(MakePatch("Volume Event", "Arrangement",
                {{"ParameterList", List({"Level"})}, {"SoundList", List({"Volume Track"})}}));
  auto* event = Sound<Loom::cArrangement>("Volume Event");
  auto* target = Sound<Loom::cSound>("Target");
  ASSERT_TRUE(event && target);
  for (float level : {0.5f, 0.8f}) {
    Loom::cPropertySet* arguments = nullptr;
    event->GetArgumentList(&arguments);
    (*arguments)[0u] = tVariant(level);
    // The argument has to be in place before Play, and the mix has to run before the channel shows
    // it. The second round proves that a later Play picks up a new value.
    event->Play(-1);
    RunMix(2048);
    float value = -1;
    target->GetExternalControllerValue(Hash("Volume"), value);
    // The volume follows the square of the argument: 0.5 gives 0.25 and 0.8 gives 0.64.
    EXPECT_FLOAT_EQ(value, level * level);
  }
}

} // namespace
