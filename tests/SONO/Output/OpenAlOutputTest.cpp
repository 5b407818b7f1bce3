/*
 * Plays streams through OpenAL into a wave file and judges both the file and the amount of data
 * the readers were asked for. The fixture opens the output before each test and shuts it down
 * after. A stream fills its queue on Play; after that it is refilled either by the output's own
 * thread or by a test calling Update. The recorded samples are read only after Shutdown, because
 * that is what finishes the file. The last test runs with no output open at all.
 */
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LoomOpenAl.h"
#include "LoomOpenAlSound.h"
#include "Reader.h"
#include "SONO/Mixing/MixingSupport.h"
#include "Support/TestSupport.h"
#include "WaveFormat.h"

namespace {

mixtest::WaveOutput gBackend; // before any device opens

constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 8000.0;

// Endless stereo sine; counts what it delivered.
class ToneReader : public Loom::cIReader {
public:
  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  // A frame is two 16-bit samples, 4 bytes, and a length that is no multiple of 4 is rounded down.
  // The frame counter carries on between calls, so the sine has no jump where two blocks meet.
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    int16_t* out = static_cast<int16_t*>(buffer);
    uint32_t frames = length / 4;
    for (uint32_t i = 0; i < frames; ++i, ++mFrame) {
      auto v = static_cast<int16_t>(
          std::lround(kToneAmplitude * std::sin(2.0 * M_PI * kToneHz * mFrame / 44100.0)));
      out[2 * i] = v;
      out[2 * i + 1] = v;
    }
    count = frames * 4;
    delivered += count;
    return 0;
  }
  // Atomic because the mixing thread adds to it while the test reads it.
  std::atomic<uint64_t> delivered{0};

private:
  uint64_t mFrame = 0;
};

class EmptyReader : public Loom::cIReader {
public:
  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  // Success with a count of 0 means that there is no data, as opposed to a failed read.
  int Read(void*, uint32_t, uint32_t& count) override {
    count = 0;
    ++reads;
    return 0;
  }
  int reads = 0;
};

class OpenAlOutput : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(Loom::cLoomOpenAl::Init(), 0);
    ASSERT_NE(Loom::cLoomOpenAl::mpInstance, nullptr);
    ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance->HasDevice()) << "no OpenAL device with the wave backend";
  }
  // Also runs after the test that has already shut the output down, so a second Shutdown has to be
  // harmless.
  void TearDown() override { Loom::cLoomOpenAl::Shutdown(); }
  Loom::cWaveFormatHolder stereo{Loom::tWaveFormat(2, 44100, 16)};
};

TEST_F(OpenAlOutput, MixingThreadPlaysTheToneAndPauseGivesSilence) {
  Loom::cLoomOpenAl& output = *Loom::cLoomOpenAl::mpInstance;
  // The library keeps its context to its own threads.
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  ToneReader tone;
  {
    // The inner block ends the sound before the output is shut down below, while the reader
    // outside it outlives the sound.
    Loom::cLoomOpenAlSound sound;
    ASSERT_EQ(sound.SetReader(tone, stereo), 0);
    ASSERT_EQ(output.StartCallbacks(), 0);
    EXPECT_TRUE(output.IsThreadRunning());
    ASSERT_EQ(sound.Play(), 0);
    EXPECT_EQ(tone.delivered, 4u * 8192u); // four blocks queued at once
    // The queue holds 32768 bytes, 8192 frames or about 186 ms, so after 350 ms the tone can only
    // go on if the thread has refilled it.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_GT(tone.delivered, 4u * 8192u); // the thread refilled
    EXPECT_EQ(sound.Pause(), 0);
    // Gives a refill that was under way at the pause time to finish before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t atPause = tone.delivered;
    // Longer than the whole queue, so a thread that still pulled data would be noticed; it also
    // puts the silence into the file that is measured below.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(tone.delivered, atPause); // the mix is not pulled while paused
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.Stop(), 0);
    EXPECT_EQ(output.StopCallbacks(), 0);
    EXPECT_FALSE(output.IsThreadRunning());
  }
  Loom::cLoomOpenAl::Shutdown(); // closes the device and so the wave file

  std::vector<int16_t> left = gBackend.Left();
  const size_t window = 441; // 10 ms
  ASSERT_GT(left.size(), 60 * window);
  const std::vector<double> rms = mixtest::WindowRms(left, window);
  // The longest run of loud windows is the tone.
  size_t bestStart, bestLen;
  mixtest::LongestRunAbove(rms, 1000, bestStart, bestLen);
  ASSERT_GE(bestLen, 25u) << "less than 250 ms of tone";
  // Skip the first and last window of the run (fades at the edges).
  const size_t from = (bestStart + 1) * window, n = (bestLen - 2) * window;
  const double level = mixtest::MonoRms(left, from, n);
  // The RMS of a sine is its amplitude divided by the square root of 2, here about 5657, with 10
  // percent allowed.
  EXPECT_NEAR(level, kToneAmplitude / std::sqrt(2.0), 0.1 * kToneAmplitude / std::sqrt(2.0));
  int crossings = 0;
  for (size_t i = from + 1; i < from + n; ++i)
    if ((left[i - 1] < 0) != (left[i] < 0))
      ++crossings;
  // A sine changes sign twice per period, so 1000 Hz gives 2000 crossings a second.
  const double hz = crossings / 2.0 / (double(n) / 44100.0);
  EXPECT_NEAR(hz, kToneHz, 0.03 * kToneHz);
  // After the queued blocks the pause is silent up to the end.
  size_t tail = 0;
  // Counts silent windows backwards from the end of the file and stops at the first one with
  // sound.
  for (size_t i = rms.size(); i-- > 0 && rms[i] < 1.0;)
    ++tail;
  EXPECT_GE(tail, 10u) << "less than 100 ms of silence after the pause";
  // At most the one window in which the tone ended lies between them.
  EXPECT_LE(rms.size() - (bestStart + bestLen + tail), 1u) << "sound between the tone and the silence";
}

// The callbacks are never started, so only the Update calls here can refill. The loop allows up to
// 600 ms, while a block of 8192 bytes lasts about 46 ms.
TEST_F(OpenAlOutput, TicksDrivenByTheTestRefillTheQueue) {
  Loom::cLoomOpenAl& output = *Loom::cLoomOpenAl::mpInstance;
  ToneReader tone;
  Loom::cLoomOpenAlSound sound;
  sound.SetReader(tone, stereo);
  ASSERT_EQ(sound.Play(), 0);
  EXPECT_EQ(sound.Play(), 0); // a second Play queues nothing
  EXPECT_EQ(tone.delivered, 4u * 8192u);
  for (int i = 0; i < 30 && tone.delivered <= 4u * 8192u; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    output.Update();
  }
  EXPECT_GT(tone.delivered, 4u * 8192u);
  EXPECT_FALSE(output.IsThreadRunning());
  // Pause and Play continue without restarting the source.
  sound.Pause();
  EXPECT_TRUE(sound.IsPaused());
  EXPECT_EQ(sound.Play(), 0);
  EXPECT_FALSE(sound.IsPaused());
  EXPECT_TRUE(sound.IsPlaying());
}

// Play itself succeeds although the reader has nothing; it is the updates that find the stream
// dry, stop it and take it off the update list.
TEST_F(OpenAlOutput, ADryReaderStopsTheStream) {
  Loom::cLoomOpenAl& output = *Loom::cLoomOpenAl::mpInstance;
  EmptyReader empty;
  Loom::cLoomOpenAlSound sound;
  sound.SetReader(empty, stereo);
  ASSERT_EQ(sound.Play(), 0);
  for (int i = 0; i < 10 && sound.IsPlaying(); ++i) {
    output.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(output.UpdateList().Live().size(), 0u);
}

// Without SetReader the sound has no format to queue in, and Play reports 13.
TEST_F(OpenAlOutput, PlayWithoutAFormatFails) {
  Loom::cLoomOpenAlSound sound;
  EXPECT_EQ(sound.Play(), 13);
  EXPECT_FALSE(sound.IsPlaying());
}

} // namespace

namespace {

// A plain test and not one of the fixture, whose SetUp would open the output. Each call has to
// return 0 without effect: the reader is never asked for data and no context becomes current.
TEST(OpenAlOutputWithoutContext, StreamDoesNothingAndTouchesNoOtherContext) {
  Loom::cLoomOpenAl::Shutdown();
  ASSERT_EQ(Loom::cLoomOpenAl::mpInstance, nullptr);
  Loom::cWaveFormatHolder stereo{Loom::tWaveFormat(2, 44100, 16)};
  EmptyReader empty;
  {
    Loom::cLoomOpenAlSound sound;
    EXPECT_EQ(sound.SetReader(empty, stereo), 0);
    EXPECT_EQ(sound.Play(), 0);
    EXPECT_EQ(sound.Update(), 0);
    EXPECT_EQ(sound.SetVolume(0.5f), 0);
    EXPECT_EQ(sound.Stop(), 0);
  }
  EXPECT_EQ(empty.reads, 0);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

} // namespace
