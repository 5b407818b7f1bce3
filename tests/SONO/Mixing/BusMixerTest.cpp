/*
 * Drives buses and wave mixers with constant sources, so that an expected sample is a plain
 * product of the source value and the gains in its path. Pulling a block from the driver mixes
 * what plays and moves the global mix clock on by the block's frames; starts and stops are given
 * as values of that clock. Block samples are interleaved stereo, so frame f has its left sample at
 * 2 * f and its right one at 2 * f + 1.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Hash.h"
#include "MixingSupport.h"

namespace {

using mixtest::ConstantSource;
using mixtest::kBlockFrames;

// Init and Shutdown surround each test, so each begins with a fresh clock. Buses and drivers are
// locals of the test body, which puts their destruction before TearDown.
class BusMixer : public testing::Test {
protected:
  void SetUp() override { LoomMix::cMixSoundSystem::Init(); }
  void TearDown() override { LoomMix::cMixSoundSystem::Shutdown(); }
  static int64_t Now() { return LoomMix::cGlobalMixTime::mllGlobalMixTime; }
  static Loom::tWaveFormat Stereo() { return Loom::tWaveFormat(2, 44100, 32, 1); }
};

TEST_F(BusMixer, ClockStartsAtTwoAndTheReaderWritesSilenceWhenNothingPlays) {
  EXPECT_EQ(Now(), 2);
  mixtest::MixDriver driver;
  std::vector<int16_t> block = driver.Block();
  EXPECT_EQ(Now(), 2 + 2048);
  for (int16_t s : block)
    ASSERT_EQ(s, 0); // not the old contents of the caller's buffer
  ConstantSource source(1000, -1000);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  bus.Play(-1);
  block = driver.Block();
  EXPECT_EQ(Now(), 2 + 2 * 2048);
  EXPECT_EQ(block[0], 1000);
  EXPECT_EQ(block[1], -1000);
  EXPECT_EQ(block.back(), -1000);
}

struct PanCase {
  float volume, pan, left, right;
};

TEST_F(BusMixer, VolumeAndPanScaleTheChannels) {
  const PanCase cases[] = {
      {0.8f, 0.25f, 0.8f, 0.4f}, {0.8f, 0.75f, 0.4f, 0.8f}, {0.8f, 0.5f, 0.8f, 0.8f},
      {1.0f, 1.0f, 0.0f, 1.0f},  {1.0f, 0.0f, 1.0f, 0.0f},  {2.0f, 0.25f, 2.0f, 1.0f},
  };
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  bus.Play(-1);
  for (const PanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    bus.SetAttenuation(c.volume);
    bus.SetPan(c.pan);
    std::vector<int16_t> block = driver.Block();
    EXPECT_NEAR(block[0], 1000 * c.left, 1);
    EXPECT_NEAR(block[1], 1000 * c.right, 1);
  }
  // Back at the centre, both channels are level again.
  bus.SetAttenuation(1.0f);
  bus.SetPan(0.5f);
  std::vector<int16_t> block = driver.Block();
  EXPECT_EQ(block[0], 1000);
  EXPECT_EQ(block[1], 1000);
}

// The child keeps its own settings throughout, so a change in the output comes from the parent:
// volume 0.5 at pan 0.25 turns 1000 into 500 on the left and 250 on the right.
TEST_F(BusMixer, ParentVolumeReachesChildBusesAtEveryPan) {
  const PanCase cases[] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.5f, 0.25f}, {0.5f, 0.75f, 0.25f, 0.5f}};
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer parent(Stereo(), false), child(Stereo(), false);
  child.SetOutputBusMixer(parent);
  child.AddWaveSource(source);
  parent.Play(-1);
  child.Play(-1);
  for (const PanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan);
    parent.SetAttenuation(c.volume);
    parent.SetPan(c.pan);
    std::vector<int16_t> block = driver.Block();
    EXPECT_NEAR(block[0], 1000 * c.left, 1);
    EXPECT_NEAR(block[1], 1000 * c.right, 1);
  }
}

TEST_F(BusMixer, StartsAndStopsOnTheFrameOfTheMixClock) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  bus.Play(Now() + 100);
  std::vector<int16_t> block = driver.Block();
  EXPECT_EQ(block[2 * 99], 0);
  EXPECT_EQ(block[2 * 100], 1000);
  EXPECT_EQ(block[2 * (kBlockFrames - 1)], 1000);

  bus.Stop(Now() + 100);
  block = driver.Block();
  EXPECT_EQ(block[2 * 99], 1000); // the frames before the stop time are mixed
  EXPECT_EQ(block[2 * 100], 0);
  EXPECT_FALSE(bus.IsPlaying());

  // A start beyond the current block leaves this block silent.
  bus.Play(Now() + kBlockFrames + 952);
  block = driver.Block();
  EXPECT_EQ(mixtest::Rms(block, 0), 0.0);
  block = driver.Block();
  EXPECT_EQ(block[2 * 951], 0);
  EXPECT_EQ(block[2 * 952], 1000);

  // A stop at the current clock value is immediate; a stop time far in the past is harmless.
  bus.Stop(Now());
  EXPECT_FALSE(bus.IsPlaying());
  EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
}

TEST_F(BusMixer, StopAndStartAtOneFrameLeaveNoGap) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  bus.Play(-1);
  driver.Block();
  // The seams sit one frame after the block's start, inside it and on its last frame, where an
  // off-by-one would show as a silent frame.
  for (const int64_t seam : {int64_t(1), int64_t(700), int64_t(kBlockFrames - 1)}) {
    bus.Stop(Now() + seam);
    bus.Play(Now() + seam); // a loop's end meets its next start
    const std::vector<int16_t> block = driver.Block();
    for (int64_t f = 0; f < kBlockFrames; ++f)
      ASSERT_EQ(block[2 * f], 1000) << "seam " << seam << " frame " << f;
    EXPECT_TRUE(bus.IsPlaying());
  }
}

TEST_F(BusMixer, AStopTimeThatPassedUnmixedStopsAtTheNextBlock) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  bus.Play(-1);
  bus.Stop(Now() + 10);
  // Moving the clock by hand carries it past the stop time without mixing; the stop must still
  // take effect, and StopTime reading 0 afterwards shows it is no longer pending.
  LoomMix::cGlobalMixTime::mllGlobalMixTime += 5000; // blocks went by without this bus
  std::vector<int16_t> block = driver.Block();
  EXPECT_EQ(mixtest::Rms(block, 0), 0.0);
  EXPECT_EQ(bus.StopTime(), 0);
}

TEST_F(BusMixer, AudioRateControllerIsAppliedOncePerBlock) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000), automation(0.25f, 0.25f);
  LoomMix::cBusMixer bus(Stereo(), false);
  bus.AddWaveSource(source);
  ASSERT_EQ(bus.AddControllerWaveSource(Loom::Hash("Volume"), automation), 0);
  // Adding a source twice to one controller gives 9; removing one that is not there, or naming an
  // unknown controller, gives 2.
  EXPECT_EQ(bus.AddControllerWaveSource(Loom::Hash("Volume"), automation), 9);
  bus.Play(-1);
  std::vector<int16_t> block = driver.Block();
  EXPECT_EQ(automation.mixes, 1);
  EXPECT_NEAR(block[0], 250, 1);
  EXPECT_NEAR(block[2 * (kBlockFrames - 1) + 1], 250, 1);
  EXPECT_EQ(bus.RemoveControllerWaveSource(Loom::Hash("Volume"), automation), 0);
  EXPECT_EQ(bus.RemoveControllerWaveSource(Loom::Hash("Volume"), automation), 2);
  EXPECT_EQ(bus.RemoveControllerWaveSource(Loom::Hash("Nothing"), automation), 2);
  // Without the automation the bus's own volume applies again, as it changes.
  const float volumes[] = {1.0f, 0.5f, 1.0f, 0.0f, 1.0f};
  for (float volume : volumes) {
    bus.SetAttenuation(volume);
    block = driver.Block();
    EXPECT_NEAR(block[0], 1000 * volume, 1) << volume;
    EXPECT_NEAR(block[2 * (kBlockFrames - 1) + 1], 1000 * volume, 1) << volume;
  }
  EXPECT_EQ(automation.mixes, 1);
}

// The sender outputs to a bus whose return slot 0 is ret, so the sender's send 0 feeds ret. ret is
// never played; the test pulls it by calling Mix directly, which keeps its signal apart from the
// muted output.
TEST_F(BusMixer, MuteSilencesTheOutputButNotTheSends) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer output(Stereo(), false), sender(Stereo(), false), ret(Stereo(), false);
  output.SetReturnBus(0, ret);
  sender.SetOutputBusMixer(output);
  sender.AddWaveSource(source);
  output.Play(-1);
  sender.Play(-1);
  sender.SetSendLevel(0, 0.5f);
  sender.SetMute(true);
  EXPECT_EQ(mixtest::Rms(driver.Block(), 0), 0.0);
  // The return bus mixes what its senders send: half the sender's block.
  std::vector<float> mix(2 * 64, 0.0f);
  uint32_t written = 0;
  ret.Mix(mix.data(), 64 * 8, written, 1.0f, false);
  EXPECT_FLOAT_EQ(mix[0], 500.0f);
  sender.SetSendLevel(0, 1.0f);
  std::fill(mix.begin(), mix.end(), 0.0f);
  ret.Mix(mix.data(), 64 * 8, written, 1.0f, false);
  EXPECT_FLOAT_EQ(mix[1], 1000.0f);
  // Send level 0 unregisters the sender.
  sender.SetSendLevel(0, 0.0f);
  std::fill(mix.begin(), mix.end(), 0.0f);
  ret.Mix(mix.data(), 64 * 8, written, 1.0f, false);
  EXPECT_EQ(mix[0], 0.0f);
  sender.SetMute(false);
  EXPECT_EQ(driver.Block()[0], 1000);
}

TEST_F(BusMixer, ControllersAndSendsOutsideTheBusAreRefused) {
  LoomMix::cBusMixer bus(Stereo(), false);
  // Sends and return slots run from 0 to 3, so SendLevel3 is the last one accepted and index 4 is
  // already out of range.
  EXPECT_EQ(bus.SetControllerValue(Loom::Hash("SendLevel3"), 0.5f, false), 0);
  EXPECT_EQ(bus.SetControllerValue(Loom::Hash("SendLevel5"), 0.5f, false), 2);
  EXPECT_EQ(bus.SetSendLevel(4, 0.5f), 2);
  EXPECT_EQ(bus.SetReturnBus(4, bus), 2);
  LoomMix::cBusMixer* out = nullptr;
  EXPECT_EQ(bus.GetSendBus(7, &out), 2);
  float peak = 1.0f;
  EXPECT_EQ(bus.GetPeak(8, peak, false), 2);
  EXPECT_EQ(bus.SetPendingPlayPosition(5), 3);
}

TEST_F(BusMixer, RoutingBackIntoItselfIsRefused) {
  LoomMix::cBusMixer a(Stereo(), false), b(Stereo(), false);
  EXPECT_EQ(a.SetOutputBusMixer(a), 3);
  ASSERT_EQ(a.SetOutputBusMixer(b), 0);
  // This would close the circle from a to b and back to a. The refused call leaves b on the master
  // bus, where it has been since it was made.
  EXPECT_EQ(b.SetOutputBusMixer(a), 3);
  EXPECT_EQ(b.OutputBusMixer(), LoomMix::cMixSoundSystem::MasterBus());
}

TEST_F(BusMixer, RerouteKeepsAPlayingBusKillable) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  LoomMix::cBusMixer a(Stereo(), false), b(Stereo(), false);
  a.AddWaveSource(source);
  b.Play(-1);
  a.Play(-1);
  // The move happens while a plays, so a must become a source of b at once, without a new Play,
  // and Kill must then remove it from b.
  a.SetOutputBusMixer(b);
  EXPECT_TRUE(b.HasWaveSource(a));
  EXPECT_EQ(driver.Block()[0], 1000);
  a.Kill();
  EXPECT_FALSE(b.HasWaveSource(a));
  EXPECT_EQ(driver.Block()[0], 0);
}

TEST_F(BusMixer, AnOutputBusThatGoesFirstLeavesItsInputsDetached) {
  mixtest::MixDriver driver;
  ConstantSource source(1000, 1000);
  auto parent = std::make_unique<LoomMix::cBusMixer>(Stereo(), false);
  LoomMix::cBusMixer child(Stereo(), false);
  child.AddWaveSource(source);
  child.SetOutputBusMixer(*parent);
  parent->Play(-1);
  child.Play(-1);
  // The parent dies while the child still routes to it. The child must lose both its output and
  // its playing state, or it would be left pointing to a destroyed bus.
  parent.reset();
  EXPECT_EQ(child.OutputBusMixer(), nullptr);
  EXPECT_FALSE(child.IsPlaying());
  EXPECT_EQ(driver.Block()[0], 0);
  child.Play(-1); // nowhere to go: nothing happens
  EXPECT_FALSE(child.IsPlaying());
}

TEST_F(BusMixer, WaveMixerSourcesAreUniqueAndStaticValuesMultiply) {
  LoomMix::cWaveMixer mixer(Loom::tWaveFormat(1, 100, 32, 1)); // a control-rate mixer
  LoomMix::cStaticValueWaveSource a(1.0f), b(1.0f);
  EXPECT_EQ(mixer.AddWaveSource(a), 0);
  EXPECT_EQ(mixer.AddWaveSource(a), 9);
  EXPECT_EQ(mixer.RemoveWaveSource(b), 2);
  mixer.AddWaveSource(b);
  a.SetStaticValue(0.5f);
  b.SetStaticValue(0.4f);
  // The level is worked out here and merely read by GetProcessingLevel, so this call has to follow
  // a change of the values. Both sources now differ from their initial 1.0, and their product 0.5
  // * 0.4 = 0.2 becomes the mixer's value.
  mixer.CalculateProcessingLevel();
  LoomMix::tProcessingLevel level = LoomMix::kLevelNone;
  mixer.GetProcessingLevel(level);
  EXPECT_EQ(level, LoomMix::kLevelStatic);
  float value = 0.0f;
  mixer.GetStaticValue(value, 10);
  EXPECT_FLOAT_EQ(value, 0.2f);
  // A control-rate mixer fills its block with the value.
  float block[4] = {9, 9, 9, 9};
  uint32_t written = 0;
  mixer.Mix(block, sizeof block, written, 1.0f, false);
  EXPECT_FLOAT_EQ(block[3], 0.2f);
  // Back at their initial values the sources drop out again.
  a.SetStaticValue(1.0f);
  b.SetStaticValue(1.0f);
  mixer.CalculateProcessingLevel();
  mixer.GetProcessingLevel(level);
  EXPECT_EQ(level, LoomMix::kLevelNone);
}

} // namespace
