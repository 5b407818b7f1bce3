/*
 * Checks how an envelope shapes the "Volume" of the one child it names. The child is a Probe,
 * which counts its plays and kills and shows the controller values handed down to it. Time moves
 * by the fixture's Tick, one block and then one update, so the results hang on the number of
 * updates and not on the clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Envelope.h"
#include "SystemSupport.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using systest::MakePatch;
using systest::Probe;

// Frames per tick, about 46 ms at 44100 frames a second.
constexpr int64_t kBlock = 2048;

class Envelopes : public testing::Test, public systest::GraphFixture {
protected:
  // Times are in milliseconds. Both patches are in the project before "Env" is asked for, because
  // it finds its child by name. The fixture's voice pointer is set here, so a test calls Make
  // first.
  Loom::cEnvelope* Make(float attack, float release) {
    Add(MakePatch("Env", "Envelope",
                  {{"Enabled", tVariant(true)},
                   {"ChildName", tVariant("Voice")},
                   {"Attack", tVariant(attack)},
                   {"Release", tVariant(release)}}));
    Add(MakePatch("Voice", "Probe"));
    voice = Sound<Probe>("Voice");
    return Sound<Loom::cEnvelope>("Env");
  }
  // One block later, the envelope's update.
  void Tick(Loom::cEnvelope& envelope) {
    Advance(kBlock);
    envelope.Update();
  }
  Probe* voice = nullptr;
};

TEST_F(Envelopes, AttackOf500MsReachesFullLevelOnTheEleventhUpdate) {
  Loom::cEnvelope* envelope = Make(500.0f, 100.0f);
  ASSERT_NE(envelope, nullptr);
  ASSERT_EQ(envelope->Play(-1), 0);
  EXPECT_EQ(voice->plays, 1);
  int reached = 0;
  for (int update = 1; update <= 20 && !reached; ++update) {
    Tick(*envelope);
    // The level rises in a line and the volume is its square. 500 ms is 22050 frames: update 1
    // gives 2048 / 22050 = 0.093 and a volume of 0.0086. Ten updates make 20480 frames and eleven
    // make 22528, so the eleventh is the first at full level.
    const double level = std::min(1.0, update * kBlock / 22050.0);
    EXPECT_NEAR(voice->External("Volume"), level * level, 1e-5) << update;
    if (envelope->Phase() == Loom::cEnvelope::kSustain)
      reached = update;
  }
  EXPECT_EQ(reached, 11);
  EXPECT_DOUBLE_EQ(envelope->Level(), 1.0);

  // Playing again during the sustain changes nothing.
  envelope->Play(-1);
  EXPECT_EQ(envelope->Phase(), Loom::cEnvelope::kSustain);
  EXPECT_EQ(voice->plays, 1);
}

TEST_F(Envelopes, ShortReleaseCutsAtOnceLongReleaseFadesThenRestores) {
  Loom::cEnvelope* envelope = Make(10.0f, 10.0f);
  envelope->Play(-1);
  // 10 ms is 441 frames, less than one block, so a single tick completes the attack.
  Tick(*envelope);
  envelope->Stop(-1);
  EXPECT_EQ(voice->kills, 1);
  EXPECT_FLOAT_EQ(voice->External("Volume"), 1.0f);

  envelope->HandleParameterChange(Hash("Release"), tVariant(1000.0f), true);
  envelope->Play(-1);
  Tick(*envelope);
  ASSERT_EQ(envelope->Phase(), Loom::cEnvelope::kSustain);
  envelope->Stop(-1);
  EXPECT_EQ(envelope->Phase(), Loom::cEnvelope::kRelease);
  float last = 1.0f;
  int updates = 0;
  // The limit of 40 ends the loop if the second kill does not come. The first kill is the one from
  // the short release above.
  while (voice->kills == 1 && updates < 40) {
    Tick(*envelope);
    ++updates;
    if (voice->kills == 1) {
      EXPECT_LT(voice->External("Volume"), last);
      last = voice->External("Volume");
    }
  }
  EXPECT_EQ(updates, 22); // 1 s is 44100 frames, 21.5 blocks
  EXPECT_EQ(voice->kills, 2);
  EXPECT_FLOAT_EQ(voice->External("Volume"), 1.0f);
  EXPECT_FALSE(envelope->IsOnUpdateList());
}

TEST_F(Envelopes, PlayDuringReleaseRestartsTheAttack) {
  Loom::cEnvelope* envelope = Make(100.0f, 1000.0f);
  envelope->Play(-1);
  // 100 ms is 4410 frames and three blocks are 6144, so the attack is over before Stop.
  for (int i = 0; i < 3; ++i)
    Tick(*envelope);
  envelope->Stop(-1);
  Tick(*envelope);
  ASSERT_EQ(envelope->Phase(), Loom::cEnvelope::kRelease);
  envelope->Play(-1);
  EXPECT_EQ(envelope->Phase(), Loom::cEnvelope::kAttack);
  EXPECT_DOUBLE_EQ(envelope->Level(), 0.0);
  envelope->Update(); // no time has passed: silent
  EXPECT_FLOAT_EQ(voice->External("Volume"), 0.0f);
}

TEST_F(Envelopes, ReplayAfterTheChildEndedStartsAgain) {
  Loom::cEnvelope* envelope = Make(10.0f, 10.0f);
  envelope->Play(-1);
  Tick(*envelope);
  voice->Kill(); // the voice came to its end
  // The envelope learns of the child's end in its own update, which is why a tick must pass before
  // the phase is idle.
  Tick(*envelope);
  EXPECT_EQ(envelope->Phase(), Loom::cEnvelope::kIdle);
  envelope->Play(-1);
  EXPECT_EQ(voice->plays, 2);
  EXPECT_EQ(envelope->Phase(), Loom::cEnvelope::kAttack);
}

} // namespace
