/*
 * Plays short encoded tones through preloaded, streamed and looping players and compares the
 * 16-bit output of the master bus with the decoded samples. The fixture brings up the mixing
 * system, the sample archive and a driver that pulls blocks. Playback moves on only when a block
 * is pulled, so a test sets up its starts and stops first and then looks at the next block to see
 * at which frame they took effect. Statuses and locked bytes are checked next to the sound, since
 * a player must also give back what it held.
 */
#include <gtest/gtest.h>

#include "MixSound.h"
#include "MixingSupport.h"
#include "ReaderBuffer.h"
#include "SampleData.h"

namespace {

using mixtest::kBlockFrames;

// The members are built in the order they are declared and destroyed in reverse. The mixing system
// has to come before the driver, whose constructor takes the master bus from it.
class SamplePlayer : public testing::Test {
protected:
  // Blocks until the player stops (at most 'limit'), all samples in a row.
  std::vector<int16_t> PlayOut(LoomMix::cSound& player, int limit, int* blocks = nullptr) {
    std::vector<int16_t> all;
    int n = 0;
    // The player is asked before each pull, so the last block can hold the end of the sample
    // followed by silence. A count equal to limit does not prove that the player stopped.
    for (; n < limit && player.IsPlaying(); ++n) {
      std::vector<int16_t> block = driver.Block();
      all.insert(all.end(), block.begin(), block.end());
    }
    if (blocks)
      *blocks = n;
    return all;
  }

  mixtest::MixSystem mix;
  mixtest::SampleFolder folder;
  mixtest::MixDriver driver;
};

TEST_F(SamplePlayer, PreloadedPlayerHoldsTheWholeSampleAndPlaysItToItsEnd) {
  LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
  ASSERT_EQ(player.Open(), 0);
  EXPECT_EQ(player.LockedBytes(), mixtest::SampleFolder::ToneBytes());
  ASSERT_EQ(player.Play(-1), 0);
  int blocks = 0;
  std::vector<int16_t> all = PlayOut(player, 20, &blocks);
  EXPECT_FALSE(player.IsPlaying());
  // Four blocks cover 8192 frames, so the fifth carries the last 628 and then silence.
  EXPECT_EQ(blocks, 5); // 8820 frames in blocks of 2048
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  // These indexes count single samples with both channels interleaved. The byte size halved is
  // their number, so the last index is the final right sample. A difference of one step is allowed
  // for rounding.
  for (size_t i : {size_t(0), size_t(1), size_t(5000), pcm.size() / 2 - 1})
    EXPECT_NEAR(all[i], expected[i], 1) << i;
  // Frames 1000 to 6999 lie well inside the tone. A sine has an RMS of its amplitude over the
  // square root of two, and 5 percent leaves room for the lossy coding.
  EXPECT_NEAR(mixtest::Rms(all, 0, 1000, 6000), mixtest::kToneAmplitude / std::sqrt(2.0),
              0.05 * mixtest::kToneAmplitude);
  EXPECT_EQ(all[pcm.size() / 2], 0); // silence after the end
  EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
}

TEST_F(SamplePlayer, PreloadSizeAndEndPositionBoundWhatIsHeld) {
  // What the library reports as held follows every lock.
  const uint64_t before = Loom::cReaderBuffer::HeldBytes();
  // The counter is shared by the whole library, so only its growth since the start of the test is
  // compared.
  const auto held = [before] { return Loom::cReaderBuffer::HeldBytes() - before; };
  {
    LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
    player.SetPreloadSize(4000);
    ASSERT_EQ(player.Open(), 0);
    EXPECT_EQ(player.LockedBytes(), 4000u);
    EXPECT_EQ(held(), 4000u);
    player.Play(-1);
    std::vector<int16_t> block = driver.Block();
    // 4000 bytes are 1000 stereo frames of 4 bytes: frame 999 is the last one heard and frame 1000
    // is already silent.
    EXPECT_NE(block[2 * 999 + 1], 0);
    EXPECT_EQ(block[2 * 1000], 0);
    driver.Block();
    EXPECT_FALSE(player.IsPlaying()); // ended
  }
  {
    LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
    // The end position counts frames, unlike the preload size, which counts bytes: 1000 frames are
    // again 4000 bytes.
    player.SetEndPosition(1000);
    ASSERT_EQ(player.Lock(), 0);
    EXPECT_EQ(player.LockedBytes(), 4000u);
    // Locks are counted. The second one adds no bytes, the first Unlock leaves them in place and
    // only the second Unlock frees them.
    ASSERT_EQ(player.Lock(), 0);
    player.Unlock();
    EXPECT_EQ(player.LockedBytes(), 4000u);
    player.Unlock();
    EXPECT_EQ(player.LockedBytes(), 0u);
    EXPECT_EQ(held(), 0u);
  }
  {
    // A preload size beyond the sample holds the sample, no more.
    LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
    player.SetPreloadSize(50000000);
    ASSERT_EQ(player.Lock(), 0);
    EXPECT_EQ(player.LockedBytes(), mixtest::SampleFolder::ToneBytes());
    EXPECT_EQ(held(), mixtest::SampleFolder::ToneBytes());
  }
  // The last player went out of scope while still locked, so its destructor had to give the bytes
  // back.
  EXPECT_EQ(held(), 0u) << "a destroyed player holds nothing";
}

TEST_F(SamplePlayer, SamplesThatCannotBePlayedAreRefused) {
  struct Case {
    const char* id;
    int status;
  };
  // The slow sample is in the archive but runs at 22050 Hz and gets 3. The other two names are not
  // in the archive and get 2.
  for (const Case& c : {Case{"missing.ogg", 2}, Case{"slow.ogg", 3}, Case{"../escape.ogg", 2}}) {
    SCOPED_TRACE(c.id);
    LoomMix::cSound player(Loom::tVariant(c.id), false);
    EXPECT_EQ(player.Open(), c.status);
    EXPECT_EQ(player.Play(-1), c.status);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
    // The streamed way of opening must refuse with the same status as the preloaded one.
    player.SetStreamed(true);
    EXPECT_EQ(player.Play(-1), c.status);
  }
  LoomMix::cSound empty;
  EXPECT_EQ(empty.Play(-1), 2);
  uint32_t frame = 7;
  EXPECT_EQ(empty.GetCurrentPosition(frame), 2);
  EXPECT_EQ(empty.SetLoopEnd(10), 2);
}

TEST_F(SamplePlayer, MonoSampleIsHeardOnBothChannels) {
  LoomMix::cSound player(Loom::tVariant("mono.ogg"), false);
  ASSERT_EQ(player.Play(-1), 0);
  std::vector<int16_t> block = driver.Block();
  for (uint32_t f = 0; f < kBlockFrames; ++f)
    ASSERT_EQ(block[2 * f], block[2 * f + 1]) << f;
  // The sample is 4410 frames long, so the first block is tone throughout and frames 500 to 1999
  // avoid its onset.
  EXPECT_NEAR(mixtest::Rms(block, 0, 500, 1500), mixtest::kToneAmplitude / std::sqrt(2.0),
              0.05 * mixtest::kToneAmplitude);
}

TEST_F(SamplePlayer, StreamedPlayerDecodesAsItPlaysAndRestartsFromTheStart) {
  LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
  player.SetStreamed(true);
  ASSERT_EQ(player.Play(-1), 0);
  EXPECT_EQ(player.LockedBytes(), 0u);
  // Kept apart from the rest, because the first block after the restart has to match it sample for
  // sample.
  std::vector<int16_t> first = driver.Block();
  PlayOut(player, 20);
  EXPECT_FALSE(player.IsPlaying());
  ASSERT_EQ(player.Play(-1), 0);
  std::vector<int16_t> again = driver.Block();
  EXPECT_EQ(first, again);
  // Becoming preloaded kills it.
  player.SetStreamed(false);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SamplePlayer, WithoutMemoryAPlayerReportsOnceAndTheMixGoesOn) {
  const uint32_t bytes = mixtest::SampleFolder::ToneBytes();
  {
    // Only buffers of exactly this size fail, so the preload is hit while buffers of other sizes
    // can still be allocated.
    mixtest::FailingAllocations failing(bytes);
    LoomMix::cSound first(Loom::tVariant("tone.ogg"), false);
    LoomMix::cSound second(Loom::tVariant("tone.ogg"), false);
    EXPECT_EQ(first.Open(), Loom::kOutOfMemory);
    EXPECT_EQ(second.Open(), Loom::kOutOfMemory);
    EXPECT_EQ(first.LockedBytes(), 0u);
    // Two players failed, yet one report is expected: a repeated failure must not fill the log.
    EXPECT_EQ(failing.Reports(), std::vector<std::string>{"no memory for " + std::to_string(bytes) +
                                                          " bytes of a preloaded sample"});
  }
  // A streamed player converts a block of 16-bit samples at a time.
  LoomMix::cSound streamed(Loom::tVariant("tone.ogg"), false);
  streamed.SetStreamed(true);
  ASSERT_EQ(streamed.Play(-1), 0);
  {
    mixtest::FailingAllocations failing(kBlockFrames * 4);
    // The pull itself succeeds and yields silence. The next block meets the same failing size and
    // must add no second report.
    EXPECT_EQ(driver.Block(), std::vector<int16_t>(kBlockFrames * 2, 0));
    driver.Block();
    EXPECT_EQ(failing.Reports(),
              std::vector<std::string>{"no memory for " + std::to_string(kBlockFrames * 4) +
                                       " bytes of samples to mix"});
  }
  // With memory again the mix goes on.
  LoomMix::cSound again(Loom::tVariant("tone.ogg"), false);
  again.SetStreamed(true);
  ASSERT_EQ(again.Play(-1), 0);
  EXPECT_NE(driver.Block(), std::vector<int16_t>(kBlockFrames * 2, 0));
}

TEST_F(SamplePlayer, LoopingPlayerStartsAtItsPendingPositionAndKeepsPlaying) {
  LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
  player.SetLooped(true);
  player.SetLoopStart(0);
  player.SetLoopEnd(1000);
  player.SetPendingPlayPosition(500);
  ASSERT_EQ(player.Play(-1), 0);
  std::vector<int16_t> block = driver.Block();
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  EXPECT_NEAR(block[0], expected[2 * 500], 1);
  // From frame 500 the player reaches the loop end after 500 frames, so output frame 600 is frame
  // 100 of the loop.
  EXPECT_NEAR(block[2 * 600], expected[2 * 100], 1); // wrapped to the loop start
  // Ten more blocks are 20480 frames, more than twice the whole sample, so a player that is still
  // playing must be looping.
  for (int i = 0; i < 10; ++i)
    driver.Block();
  EXPECT_TRUE(player.IsPlaying());
  player.Pause();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
}

TEST_F(SamplePlayer, ScheduledStopEndsThePlayerAndClosesWhatPlayOpened) {
  LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
  ASSERT_EQ(player.Play(-1), 0);
  EXPECT_TRUE(player.IsOpen());
  // Stop takes an absolute mix time. 300 frames from now falls inside the next block, so frame 299
  // sounds and frame 300 does not.
  player.Stop(LoomMix::cGlobalMixTime::mllGlobalMixTime + 300);
  std::vector<int16_t> block = driver.Block();
  EXPECT_NE(block[2 * 299 + 1], 0);
  EXPECT_EQ(block[2 * 300], 0);
  EXPECT_FALSE(player.IsPlaying());
  // No Open came before Play here, so Play opened the sample itself and the stop has to close it
  // and free its bytes.
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.LockedBytes(), 0u);
}

TEST_F(SamplePlayer, StartAgainBeforeAScheduledStopForgetsThatStop) {
  struct Case {
    int64_t restart; // -1: now
    int64_t stop;
  };
  // One case restarts at once, the other 100 frames from now, still ahead of the stop at 300.
  for (const Case c : {Case{-1, 300}, Case{100, 300}}) {
    LoomMix::cSound player(Loom::tVariant("tone.ogg"), false);
    ASSERT_EQ(player.Play(-1), 0);
    // No block is pulled between here and the restart, so the stop and the restart both count from
    // the same time and fall into the next block.
    const int64_t now = LoomMix::cGlobalMixTime::mllGlobalMixTime;
    player.Stop(now + c.stop);
    player.Play(c.restart == -1 ? -1 : now + c.restart);
    const std::vector<int16_t> block = driver.Block();
    // Frame 310 lies past the forgotten stop, so any sound there shows that the stop no longer
    // applies.
    EXPECT_NE(block[2 * (c.stop + 10) + 1], 0) << "restart " << c.restart;
    EXPECT_TRUE(player.IsPlaying()) << "restart " << c.restart;
    player.Kill();
  }
}

} // namespace
