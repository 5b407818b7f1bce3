/*
 * Plays a clip, its arrangement and a track as one piece and checks how starts, stops, fades and
 * timeline settings pass from one to the next. The clip hands its calls to the arrangement, which
 * sets up the track, and a recording sample player at the end notes the times it is given. Moving
 * the time alone does not move a fade: a test advances the time and then calls Update, which
 * computes the new level.
 */
#include <gtest/gtest.h>

#include "MusicSupport.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using musictest::MakePatch;

class Arrangement : public testing::Test, public musictest::MusicFixture {
protected:
  Arrangement() {
    // The region runs from 1000 to 90000. The fade time of 500 is in milliseconds, 22050 frames at
    // 44100 Hz.
    Music("Piece", {{"ResourceStartPosition", tVariant(1000u)}, {"ResourceEndPosition", tVariant(90000u)}},
          {{"MasterModeFadeTime", tVariant(500u)}});
    clip = Sound<Loom::cClipPlayer>("Piece");
    arrangement = Sound<Loom::cArrangement>("Piece Arrangement");
    track = Sound<Loom::cTrackPlayer>("Piece Track");
  }
  // Reads the volume that has arrived at the track, which is the arrangement's controller value
  // times the square of its fade level.
  float TrackVolume() const {
    float value = -1;
    track->GetExternalControllerValue(Hash("Volume"), value);
    return value;
  }
  Loom::cClipPlayer* clip;
  Loom::cArrangement* arrangement;
  Loom::cTrackPlayer* track;
};

// The fade runs as the square of a linear ramp and kills the arrangement at its end.
TEST_F(Arrangement, StopNowFadesOutOverTheFadeTime) {
  ASSERT_TRUE(clip && arrangement && track);
  arrangement->SetControllerValue(Hash("Volume"), 0.8f, true);
  ASSERT_EQ(clip->Play(-1), 0);
  RunMix(4096);
  ASSERT_TRUE(arrangement->IsPlaying());
  EXPECT_FLOAT_EQ(TrackVolume(), 0.8f);
  const int64_t start = Now();
  arrangement->Stop(-1);
  // Half of the 22050 frames of the fade, so the linear level stands at 0.5.
  Advance(11025);
  system().Update();
  EXPECT_NEAR(arrangement->Level(), 0.5, 1e-12);
  EXPECT_NEAR(TrackVolume(), 0.2f, 1e-6); // 0.8 x 0.5²
  // This stops one frame before the end: the level is still above zero and the sample must not
  // have been killed yet.
  Advance(22049 - 11025);
  system().Update();
  EXPECT_GT(arrangement->Level(), 0.0);
  EXPECT_EQ(Rec("Piece Sample")->kills, 0);
  Advance(1);
  system().Update();
  EXPECT_EQ(Now() - start, 22050);
  EXPECT_EQ(arrangement->Level(), 0.0);
  EXPECT_GT(Rec("Piece Sample")->kills, 0);
  EXPECT_FALSE(arrangement->IsPlaying());
  RunMix(4096);
  EXPECT_FALSE(arrangement->IsOnUpdateList());
  // A new start plays at full volume again.
  clip->Play(-1);
  // The start resets the fade level but keeps the controller value of 0.8 that was set before the
  // fade.
  EXPECT_FLOAT_EQ(TrackVolume(), 0.8f);
}

TEST_F(Arrangement, StopLaterStopsThenWithoutFade) {
  clip->Play(-1);
  RunMix(2048);
  const int64_t at = Now() + 5000;
  clip->Stop(at);
  // A rate of zero means no fade is running. The sample gets the stop time unchanged instead.
  EXPECT_EQ(arrangement->Rate(), 0.0);
  EXPECT_EQ(Rec("Piece Sample")->stops.back(), at);
}

TEST_F(Arrangement, FadeOfZeroEndsAtTheNextUpdate) {
  clip->Play(-1);
  RunMix(2048);
  // With no duration there is no ramp to compute, so the first Update after the time moves must go
  // straight to the end and kill the sample.
  clip->Fade(0.0f, true, true, -1);
  Advance(1);
  system().Update();
  EXPECT_EQ(arrangement->Level(), 0.0);
  EXPECT_GT(Rec("Piece Sample")->kills, 0);
}

TEST_F(Arrangement, ClipSetsTheTimelineOfTheArrangementAndItsTracks) {
  const int64_t t0 = Now() + 100;
  ASSERT_EQ(clip->Play(t0), 0); // an explicit time: no synchronisation
  EXPECT_TRUE(Loom::cSyncSystem::mArrangementList.empty());
  EXPECT_EQ(arrangement->CurrentClip(), clip->Patch());
  EXPECT_EQ(arrangement->TimeLineStart(), 1000u);
  EXPECT_EQ(arrangement->TimeLineEnd(), 90000u);
  EXPECT_EQ(arrangement->LoopStart(), 1000u); // no loop start of its own: the region's start
  EXPECT_EQ(arrangement->LoopEnd(), 90000u);
  EXPECT_FALSE(arrangement->LoopEnabled());
  EXPECT_EQ(track->LoopStart(), 1000u);
  EXPECT_EQ(track->LoopEnd(), 90000u);
  EXPECT_EQ(track->PendingPlayPosition(), 1000u);
  // The start lies 100 frames ahead, inside this run, so the sample is started during it.
  RunMix(2048);
  ASSERT_EQ(Rec("Piece Sample")->plays.size(), 1u);
  EXPECT_EQ(Rec("Piece Sample")->plays[0], t0);
  // The sample begins at the start of the region, not at its own first frame.
  EXPECT_EQ(Rec("Piece Sample")->offsets[0], 1000u);

  // A single change with propagation reaches the tracks at once; without it they keep theirs.
  arrangement->HandleParameterChange(Hash("TimeLineLoopEndPosition"), tVariant(1234u), false);
  EXPECT_EQ(track->LoopEnd(), 90000u);
  arrangement->HandleParameterChange(Hash("TimeLineLoopEndPosition"), tVariant(4321u), true);
  EXPECT_EQ(track->LoopEnd(), 4321u);
}

TEST_F(Arrangement, PatchTimelineReachesTheTracksOnceApplied) {
  Clip("S", 0, 100);
  Track("T", {"S"});
  Add(MakePatch("A", "Arrangement",
                {{"SoundList", musictest::List({"T"})},
                 {"TimeLineLoopEnabled", tVariant(true)},
                 {"TimeLineLoopEndPosition", tVariant(777u)}}));
  ASSERT_NE(Sound("A"), nullptr);
  auto* t = Sound<Loom::cTrackPlayer>("T");
  // Nothing has been played: building A is enough to hand the loop settings of its patch to its
  // track.
  EXPECT_EQ(t->LoopEnd(), 777u);
  EXPECT_TRUE(t->LoopEnabled());
}

TEST_F(Arrangement, ClipWithoutArrangementAnswersNotFound) {
  Add(MakePatch("Lost", "ArrangementClip", {{"ResourceName", tVariant("Nowhere")}}));
  auto* lost = Sound<Loom::cClipPlayer>("Lost");
  // The clip is built even though its arrangement does not exist. The gap shows only in the calls
  // below, which answer 2 and leave it not playing.
  ASSERT_NE(lost, nullptr);
  uint32_t position = 0;
  EXPECT_EQ(lost->Stop(-1), 2);
  EXPECT_EQ(lost->Fade(10.0f, false, false, -1), 2);
  EXPECT_EQ(lost->GetCurrentPosition(position), 2);
  EXPECT_EQ(lost->Play(Now()), 2);
  EXPECT_FALSE(lost->IsPlaying());
}

} // namespace
