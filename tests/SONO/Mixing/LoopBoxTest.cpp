/*
 * Loads loop boxes from patches built in code, plays them through the Music Bus and compares mixed
 * blocks with the same Ogg tone decoded by vorbisfile. Properties set on a box are passed on to
 * its sound player, whose state and output are then checked. Positions are frames of the resource,
 * and a preload holds decoded 16-bit stereo frames of 4 bytes each. The last test sends the sound
 * through OpenAL into a wave file and measures the tone there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "CriticalSection.h"
#include "DeferredDecoding.h"
#include "LoomOpenAl.h"
#include "LoomOpenAlSound.h"
#include "LoomStatus.h"
#include "LoopBox.h"
#include "MixingSupport.h"
#include "SampleData.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using mixtest::MakePatch;

mixtest::WaveOutput gBackend; // before any device opens

// The folder and the driver are made before the constructor body adds patches and go away before
// the SystemFixture base does, so they live wholly within the fixture's sound system.
class LoopBox : public testing::Test, public mixtest::SystemFixture {
protected:
  LoopBox() {
    Add(MakePatch("ToneRes", "SampleResource", {{"Url", tVariant("tone.ogg")}}));
    Add(MakePatch("QuietRes", "SampleResource", {{"Url", tVariant("quiet.ogg")}}));
    Add(MakePatch("Music Channel", "MixerChannel", {{"ChildName", tVariant("Music Bus")}}));
    Add(MakePatch("Music Bus", "Bus"));
  }
  // A loop box on the music bus.
  Loom::cLoopBox* Box(const char* name, const mixtest::tProps& props) {
    mixtest::tProps all = props;
    all.push_back({"OutputBusMixerChannel", tVariant("Music Channel")});
    Add(MakePatch(name, "LoopBox", all));
    return Sound<Loom::cLoopBox>(name);
  }

  mixtest::SampleFolder folder;
  mixtest::MixDriver driver;
};

TEST_F(LoopBox, StreamAndPreloadAreKnownBeforeThePlayerIsMade) {
  auto* streamed = Box("Streamed", {{"ResourceName", tVariant("ToneRes")}, {"Stream", tVariant(true)}});
  ASSERT_NE(streamed, nullptr);
  ASSERT_NE(streamed->Player(), nullptr);
  EXPECT_TRUE(streamed->Player()->IsStreamed());
  EXPECT_EQ(streamed->Player()->LockCount(), 0);

  // Preloading holds the decoded sample, however far the (default) region end lies.
  auto* whole = Box("Whole", {{"ResourceName", tVariant("ToneRes")}, {"Preload", tVariant(true)}});
  EXPECT_EQ(whole->Player()->LockCount(), 1);
  EXPECT_EQ(whole->Player()->LockedBytes(), mixtest::SampleFolder::ToneBytes());
  // ... and no more than the region.
  auto* region = Box("Region", {{"ResourceName", tVariant("ToneRes")},
                                {"Preload", tVariant(true)},
                                {"ResourceEndPosition", tVariant(1000u)}});
  EXPECT_EQ(region->Player()->LockedBytes(), 4000u);
  EXPECT_EQ(region->Player()->OutputBusMixer(), Sound<mixtest::TestBus>("Music Bus")->WaveSource());
  // Preload off releases the memory.
  region->HandleParameterChange(Hash("Preload"), tVariant(false), true);
  EXPECT_EQ(region->Player()->LockedBytes(), 0u);
}

TEST_F(LoopBox, DeferredPreloadDecodesWhileTheLockIsHeldElsewhereAndIsHandedOver) {
  // decoding has to exist before the boxes are made: while it lives, a preload is left pending
  // instead of being decoded on the spot.
  Loom::cDeferredDecoding decoding;
  auto* box = Box("Whole", {{"ResourceName", tVariant("ToneRes")}, {"Preload", tVariant(true)}});
  auto* dropped = Box("Dropped", {{"ResourceName", tVariant("QuietRes")}, {"Preload", tVariant(true)}});
  ASSERT_TRUE(box->Player()->IsDecodePending());
  // The lock is already counted although no bytes are held yet; they arrive with HandOver.
  EXPECT_EQ(box->Player()->LockCount(), 1);
  EXPECT_EQ(box->Player()->LockedBytes(), 0u);
  // Switching Preload off before Decode runs withdraws the request, so this box must end with no
  // bytes.
  dropped->HandleParameterChange(Hash("Preload"), tVariant(false), true);
  EXPECT_FALSE(dropped->Player()->IsDecodePending());

  // The decoding runs on another thread while this one holds the lock and goes on mixing.
  std::future<void> decoded;
  {
    Loom::cAutoCriticalSection lock(&Loom::GlobalCriticalSection());
    decoded = std::async(std::launch::async, [&decoding] { decoding.Decode(); });
    // The limit turns a decoder that waits for the lock into a failed assertion instead of an
    // endless loop.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (decoded.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < limit)
      driver.Block(64);
    ASSERT_EQ(decoded.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the decoding waits for the lock";
  }
  EXPECT_EQ(box->Player()->LockedBytes(), 0u);
  decoding.HandOver();
  EXPECT_FALSE(box->Player()->IsDecodePending());
  EXPECT_EQ(box->Player()->LockedBytes(), mixtest::SampleFolder::ToneBytes());
  EXPECT_EQ(dropped->Player()->LockedBytes(), 0u);

  ASSERT_EQ(box->Play(-1), 0);
  std::vector<int16_t> block = driver.Block();
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  for (uint32_t f : {0u, 1u, 1000u, 2047u})
    EXPECT_NEAR(block[2 * f + 1], expected[2 * f + 1], 1) << f;
}

TEST_F(LoopBox, RegionPlaysFromItsStartToItsEnd) {
  auto* box = Box("Box", {{"ResourceName", tVariant("ToneRes")},
                          {"Preload", tVariant(true)},
                          {"ResourceStartPosition", tVariant(1000u)},
                          {"ResourceEndPosition", tVariant(3000u)}});
  // A preload runs from the sample's first frame to the region's end, so the 1000 frames before
  // the start are held too: 3000 * 4 = 12000 bytes.
  EXPECT_EQ(box->Player()->LockedBytes(), 3000u * 4);
  ASSERT_EQ(box->Play(-1), 0);
  std::vector<int16_t> block = driver.Block();
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  // The region holds 3000 - 1000 = 2000 frames, so block frame 1999 is its last, taken from frame
  // 2999 of the tone, and frame 2000 is silent.
  for (uint32_t f : {0u, 1u, 1000u, 1999u})
    EXPECT_NEAR(block[2 * f + 1], expected[2 * (1000 + f) + 1], 1) << f;
  EXPECT_EQ(block[2 * 2000], 0);
  driver.Block();
  EXPECT_FALSE(box->IsPlaying());
  // A second play starts at the region's start again.
  ASSERT_EQ(box->Play(-1), 0);
  block = driver.Block();
  EXPECT_NEAR(block[2 * 10 + 1], expected[2 * 1010 + 1], 1);
}

TEST_F(LoopBox, OffsetSetBeforeThePlayerOpensAppliesWhenTheSoundStarts) {
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  // With preload the player is opened when the box is loaded, without it by Play; the stored
  // offset must survive both ways. Playback starts at 1000 + 500 = frame 1500 of the tone.
  for (const bool preload : {false, true}) {
    const std::string name = preload ? "Preloaded" : "Opened by play";
    auto* box = Box(name.c_str(), {{"ResourceName", tVariant("ToneRes")},
                                   {"Preload", tVariant(preload)},
                                   {"ResourceStartPosition", tVariant(1000u)},
                                   {"Offset", tVariant(500u)}});
    ASSERT_EQ(box->Play(-1), 0);
    const std::vector<int16_t> block = driver.Block();
    for (uint32_t f : {0u, 1u, 700u})
      EXPECT_NEAR(block[2 * f + 1], expected[2 * (1500 + f) + 1], 1) << name << " frame " << f;
    box->Kill();
  }
}

// An "Offset" that arrives once the player exists, before or between plays,
// moves where the next play starts.
TEST_F(LoopBox, OffsetChangedAfterThePlayerIsMadeMovesTheNextStart) {
  const std::string pcm = sonotest::DecodeWithVorbisfile(mixtest::ToneOgg());
  const int16_t* expected = reinterpret_cast<const int16_t*>(pcm.data());
  for (const bool preload : {false, true}) {
    const std::string name = preload ? "Preloaded" : "Opened by play";
    auto* box = Box(name.c_str(), {{"ResourceName", tVariant("ToneRes")},
                                   {"Preload", tVariant(preload)},
                                   {"ResourceStartPosition", tVariant(1000u)}});
    // Each offset replaces the last one and counts from the region's start: 500 starts at frame
    // 1500 and 2000 at frame 3000, not at 3500.
    for (const uint32_t offset : {500u, 2000u}) {
      box->HandleParameterChange(Hash("Offset"), tVariant(offset), true);
      ASSERT_EQ(box->Play(-1), 0);
      const std::vector<int16_t> block = driver.Block();
      for (uint32_t f : {0u, 1u, 700u})
        EXPECT_NEAR(block[2 * f + 1], expected[2 * (1000 + offset + f) + 1], 1)
            << name << " offset " << offset << " frame " << f;
      box->Stop(0);
      driver.Block();
    }
    box->Kill();
  }
}

TEST_F(LoopBox, ResourceNameChangesMakeANewPlayerWithTheStoredRegion) {
  auto* box = Box("Box", {{"ResourceName", tVariant("ToneRes")},
                          {"ResourceStartPosition", tVariant(4410u)},
                          {"ResourceLoopEnabled", tVariant(true)},
                          {"ResourceLoopEndPosition", tVariant(6000u)}});
  LoomMix::cSound* player = box->Player();
  box->HandleParameterChange(Hash("ResourceName"), tVariant("ToneRes"), true);
  // The same name again keeps the player. The pointer is compared before the real change of name
  // below, which replaces the object it points to.
  EXPECT_EQ(box->Player(), player);
  box->HandleParameterChange(Hash("ResourceName"), tVariant("QuietRes"), true);
  ASSERT_NE(box->Player(), nullptr);
  uint32_t value = 0;
  bool looped = false;
  EXPECT_EQ(box->GetStartPosition(value), 0);
  EXPECT_EQ(value, 4410u);
  EXPECT_EQ(box->GetLoopEnd(value), 0);
  EXPECT_EQ(value, 6000u);
  EXPECT_EQ(box->GetLoopEnabled(looped), 0);
  EXPECT_TRUE(looped);
  // "Offset" counts from the start position.
  ASSERT_EQ(box->Play(-1), 0);
  // On a playing box the offset moves the position at once, with no block mixed in between: 4410 +
  // 1000 = 5410.
  box->HandleParameterChange(Hash("Offset"), tVariant(1000u), true);
  EXPECT_EQ(box->GetCurrentPosition(value), 0);
  EXPECT_EQ(value, 5410u);
  box->Kill();
  EXPECT_FALSE(box->IsPlaying());
  EXPECT_FALSE(box->IsOpened());
}

TEST_F(LoopBox, PendingPlayPositionIsUnrolledIntoTheLoop) {
  struct Case {
    uint32_t position, start, loopStart, loopEnd, expected;
  };
  // The position counts from start; once past loopEnd, the excess is wrapped by the loop length
  // and added to loopStart. For 2500 with start 100 and a loop from 100 to 1100: 2600 is 1500 past
  // the end, 1500 modulo 1000 leaves 500, and 100 + 500 = 600. The last case has a loop of 800
  // frames, so 1500 is 500 past 1000 and lands on 200 + 500 = 700.
  const Case cases[] = {{100, 0, 0, 0xFFFFFFFF, 100},
                        {100, 4410, 4410, 0xFFFFFFFF, 4510},
                        {1500, 0, 0, 1000, 500},
                        {2500, 100, 100, 1100, 600},
                        {1500, 0, 200, 1000, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(Loom::UnrolledPosition(c.position, c.start, c.loopStart, c.loopEnd, true), c.expected);
  }
  EXPECT_EQ(Loom::UnrolledPosition(1500, 0, 0, 1000, false), 1500u);
  auto* box = Box("Box", {{"ResourceName", tVariant("ToneRes")}});
  box->SetPendingPlayPosition(100);
  uint32_t pending = 0;
  box->Player()->GetPendingPlayPosition(pending);
  EXPECT_EQ(pending, 100u);
  Loom::cLoopBox empty;
  EXPECT_EQ(empty.SetPendingPlayPosition(1), Loom::kNotFound);
  EXPECT_EQ(empty.GetLoopEnd(pending), Loom::kNotFound);
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(empty.Play(-1), 0);
}

TEST_F(LoopBox, ControllersReachThePlayer) {
  auto* box = Box("Box", {{"ResourceName", tVariant("ToneRes")}});
  LoomMix::cSound& player = *box->Player();
  float value = 0.0f;
  box->SetControllerValue(Hash("SendLevel3"), 0.5f, true);
  ASSERT_EQ(player.GetStaticControllerValue(Hash("SendLevel3"), value), 0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(box->HandleControllerChange(Hash("SendLevel7")), Loom::kNotFound);
  box->SetControllerValue(Hash("Pan"), 0.25f, true);
  player.GetStaticControllerValue(Hash("Pan"), value);
  EXPECT_FLOAT_EQ(value, 0.25f);
  // The player's value works as a gain, 0 for silent and 1 for audible, and a reset goes to 1, not
  // to 0.
  box->SetControllerValue(Hash("Mute"), 0.0f, true);
  player.GetStaticControllerValue(Hash("Mute"), value);
  EXPECT_FLOAT_EQ(value, 0.0f);
  box->ResetControllerValue(Hash("Mute"), true); // no value: audible
  player.GetStaticControllerValue(Hash("Mute"), value);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(LoopBox, TwoVoicesSumAndPauseGivesSilence) {
  auto* one = Box("One", {{"ResourceName", tVariant("QuietRes")}, {"Preload", tVariant(true)}});
  auto* two = Box("Two", {{"ResourceName", tVariant("QuietRes")}, {"Preload", tVariant(true)}});
  ASSERT_EQ(one->Play(-1), 0);
  const double single = mixtest::Rms(driver.Block(), 0);
  // A sine of amplitude 0.25 * 32768 = 8192 has an RMS of 8192 / sqrt(2), about 5793; the
  // tolerance is 5% of the amplitude, about 410.
  EXPECT_NEAR(single, 0.25 * 32768 / std::sqrt(2.0), 0.05 * 0.25 * 32768);
  // Killing the first voice and restarting both before the same block puts them in phase; only
  // then is the RMS of the sum twice the single one. The peak of about 16384 stays below clipping.
  one->Kill();
  driver.Block();
  ASSERT_EQ(one->Play(-1), 0);
  ASSERT_EQ(two->Play(-1), 0);
  EXPECT_NEAR(mixtest::Rms(driver.Block(), 0), 2 * single, 0.01 * single);
  one->Pause();
  two->Pause();
  EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
  EXPECT_FALSE(one->IsPlaying());
}

// An automation clip that holds its controller at 0.5.
class HalfClip : public Loom::cPatchHolder,
                 public Loom::cISound,
                 public LoomMix::cIWaveSource,
                 public Loom::cIMixNotify {
public:
  using Loom::cPatchHolder::HandleParameterChange;
  int HandleParameterChange(uint32_t, const tVariant&, bool) override { return 0; }
  int SetPendingPlayPosition(uint32_t) override { return 0; }
  int GetPendingPlayPosition(uint32_t& p) const override { return p = 0; }
  int Play(int64_t) override { return ++plays, 0; }
  int Pause() override { return 0; }
  int Stop(int64_t) override { return 0; }
  int Cancel() override { return 0; }
  int Kill() override { return 0; }
  bool IsPlaying() const override { return false; }
  int GetPeak(uint32_t, float& peak, bool) override { return peak = 0, 0; }
  int SetControllerValue(const uint32_t&, const float&, bool) override { return 0; }
  int Reset() override { return 0; }
  int ResetControllerValues() override { return 0; }
  int CalculateProcessingLevel() override { return 0; }
  // Reporting a static level leads the mixer to GetStaticValue. Mix writes nothing, so the halved
  // volume in the test cannot come from there.
  int GetProcessingLevel(LoomMix::tProcessingLevel& level) override {
    return level = LoomMix::kLevelStatic, 0;
  }
  int Mix(void*, uint32_t, uint32_t& written, float, bool) override { return written = 0, 3; }
  int GetStaticValue(float& value, uint32_t) override { return value = 0.5f, 0; }
  int GetSilence(uint32_t) override { return 0; }
  int OnMixNotify(Loom::tNotificationType, void*, int64_t mixTime, uint32_t) override {
    return started = mixTime, 0;
  }
  int plays = 0;
  int64_t started = 0;
};

TEST_F(LoopBox, AutomationOnTheMixerIsAppliedBlockByBlock) {
  // The type must be known before the box loads, since its Automation list turns the Clip patch
  // into a HalfClip. The cast picks the base that the factory returns, because HalfClip has
  // several.
  Loom::cLoomSoundSystem::RegisterPlayerType(Hash("AutomationClip"),
                                             [] { return (Loom::cIPatchHolder*)new HalfClip; });
  Add(MakePatch("Clip", "AutomationClip",
                {{"AutomationTarget", tVariant("Mixer")}, {"AutomationController", tVariant("Volume")}}));
  auto* plain = Box("Plain", {{"ResourceName", tVariant("QuietRes")}, {"Preload", tVariant(true)}});
  auto* automated = Box("Automated", {{"ResourceName", tVariant("QuietRes")},
                                      {"Preload", tVariant(true)},
                                      {"Automation", mixtest::List({"Clip"})}});
  ASSERT_EQ(automated->AttachedClips().size(), 1u);
  auto* clip = dynamic_cast<HalfClip*>(*automated->AttachedClips().begin());
  ASSERT_EQ(plain->Play(-1), 0);
  const double full = mixtest::Rms(driver.Block(), 0);
  plain->Kill();
  const int64_t now = system().GlobalMixTime();
  ASSERT_EQ(automated->Play(now), 0);
  EXPECT_NEAR(mixtest::Rms(driver.Block(), 0), 0.5 * full, 0.01 * full);
  EXPECT_EQ(clip->plays, 1);
  EXPECT_EQ(clip->started, now);
}

TEST_F(LoopBox, ToneReachesTheOutputThroughBusAndMasterReader) {
  ASSERT_EQ(Loom::cLoomOpenAl::Init(), 0);
  ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance->HasDevice()) << "no OpenAL device with the wave backend";
  Loom::cLoomOpenAl& output = *Loom::cLoomOpenAl::mpInstance;
  const int64_t start = system().GlobalMixTime();
  auto* box = Box("Tone", {{"ResourceName", tVariant("ToneRes")},
                           {"Preload", tVariant(true)},
                           {"ResourceLoopEnabled", tVariant(true)}});
  ASSERT_EQ(box->Play(-1), 0);
  Loom::cWaveFormatHolder format{Loom::tWaveFormat(2, 44100, 16)};
  {
    Loom::cLoomOpenAlSound stream;
    stream.SetReader(driver.Reader(), format);
    // Play fills its queue by pulling four blocks, which moves the clock by 4 * 2048 = 8192
    // frames, about 186 ms of sound.
    ASSERT_EQ(stream.Play(), 0); // four blocks at once
    EXPECT_EQ(system().GlobalMixTime(), start + 4 * 2048);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      output.Update();
    }
    {
      Loom::cAutoCriticalSection lock(&Loom::GlobalCriticalSection());
      box->Pause();
    }
    // The queued blocks can still hold tone when the pause comes, so 25 * 20 = 500 ms are allowed
    // for them to run out and for silence to follow.
    for (int i = 0; i < 25; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      output.Update();
    }
    stream.Stop();
  }
  EXPECT_EQ((system().GlobalMixTime() - start) % 2048, 0);
  Loom::cLoomOpenAl::Shutdown(); // closes the wave file

  std::vector<int16_t> left = gBackend.Left();
  // 441 frames are 10 ms at 44100 Hz, so the counts of windows below read as hundredths of a
  // second.
  const size_t window = 441;
  ASSERT_GT(left.size(), 40 * window);
  const std::vector<double> rms = mixtest::WindowRms(left, window);
  size_t bestStart, bestLen;
  mixtest::LongestRunAbove(rms, 1000, bestStart, bestLen);
  ASSERT_GE(bestLen, 25u) << "less than 250 ms of tone";
  // The first and last windows of the run may be only partly tone, so they are left out; bestLen
  // is at least 25 here, so n cannot underflow.
  const size_t from = (bestStart + 1) * window, n = (bestLen - 2) * window;
  double sum = 0;
  int crossings = 0;
  for (size_t i = from; i < from + n; ++i) {
    sum += double(left[i]) * left[i];
    if (i > from && (left[i - 1] < 0) != (left[i] < 0))
      ++crossings;
  }
  EXPECT_NEAR(std::sqrt(sum / n), mixtest::kToneAmplitude / std::sqrt(2.0), 0.1 * mixtest::kToneAmplitude);
  // A sine changes sign twice per cycle, so half the crossings divided by the seconds gives the
  // frequency. 23 windows are 10143 frames or 0.23 s, in which 440 Hz gives about 202 crossings.
  EXPECT_NEAR(crossings / 2.0 / (double(n) / 44100.0), 440.0, 0.03 * 440.0);
  size_t tail = 0;
  // i is tested before it is decremented, so the unsigned index runs from rms.size() - 1 down to 0
  // and rms is not read with a wrapped value. The count stops at the first window from the end
  // that is not silent.
  for (size_t i = rms.size(); i-- > 0 && rms[i] < 1.0;)
    ++tail;
  EXPECT_GE(tail, 10u) << "less than 100 ms of silence after the pause";
}

} // namespace
