#include <gtest/gtest.h>

#include <AL/alc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LoomOpenAl.h"
#include "LoomOpenAlSound.h"
#include "Reader.h"
#include "Support/TestSupport.h"
#include "WaveFormat.h"

namespace {

// openal-soft reads its configuration once per process: point it at the wave-file backend
// before anything opens a device.
struct WaveBackend {
  WaveBackend() {
    char pattern[] = "/tmp/loom-wave-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    wave = folder + "/out.wav";
    conf = folder + "/alsoft.conf";
    std::ofstream out(conf);
    out << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
        << "[wave]\nfile = " << wave << "\n";
    out.close();
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~WaveBackend() {
    unlink(wave.c_str());
    unlink(conf.c_str());
    rmdir(folder.c_str());
  }
  std::string folder, wave, conf;
};
WaveBackend gBackend;

constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 8000.0;

// Endless stereo sine; counts what it delivered.
class ToneReader : public Loom::cIReader {
public:
  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    int16_t* out = static_cast<int16_t*>(buffer);
    uint32_t frames = length / 4;
    for (uint32_t i = 0; i < frames; ++i, ++mFrame) {
      auto v = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(2.0 * M_PI * kToneHz * mFrame / 44100.0)));
      out[2 * i] = v;
      out[2 * i + 1] = v;
    }
    count = frames * 4;
    delivered += count;
    return 0;
  }
  std::atomic<uint64_t> delivered{0};

private:
  uint64_t mFrame = 0;
};

class EmptyReader : public Loom::cIReader {
public:
  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  int Read(void*, uint32_t, uint32_t& count) override {
    count = 0;
    ++reads;
    return 0;
  }
  int reads = 0;
};

// Left channel of the 16-bit stereo data chunk of a wave file.
std::vector<int16_t> LeftChannel(const std::string& path) {
  std::string bytes = mwtest::ReadFile(path);
  std::vector<int16_t> left;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::string id = bytes.substr(pos, 4);
    uint32_t size = 0;
    memcpy(&size, &bytes[pos + 4], 4);
    if (id == "data") {
      size_t end = std::min<size_t>(bytes.size(), pos + 8 + size);
      for (size_t i = pos + 8; i + 4 <= end; i += 4) {
        int16_t v;
        memcpy(&v, &bytes[i], 2);
        left.push_back(v);
      }
      break;
    }
    pos += 8 + size + (size & 1);
  }
  return left;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n; ++i)
    sum += double(s[i]) * s[i];
  return std::sqrt(sum / n);
}

class OpenAlOutput : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(Loom::cLoomOpenAl::Init(), 0);
    ASSERT_NE(Loom::cLoomOpenAl::mpInstance, nullptr);
    ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance->HasDevice()) << "no OpenAL device with the wave backend";
  }
  void TearDown() override { Loom::cLoomOpenAl::Shutdown(); }
  Loom::cWaveFormatHolder stereo{Loom::tWaveFormat(2, 44100, 16)};
};

TEST_F(OpenAlOutput, MixingThreadPlaysTheToneAndPauseGivesSilence) {
  Loom::cLoomOpenAl& output = *Loom::cLoomOpenAl::mpInstance;
  // The library keeps its context to its own threads.
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  ToneReader tone;
  {
    Loom::cLoomOpenAlSound sound;
    ASSERT_EQ(sound.SetReader(tone, stereo), 0);
    ASSERT_EQ(output.StartCallbacks(), 0);
    EXPECT_TRUE(output.IsThreadRunning());
    ASSERT_EQ(sound.Play(), 0);
    EXPECT_EQ(tone.delivered, 4u * 8192u); // four blocks queued at once
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_GT(tone.delivered, 4u * 8192u); // the thread refilled
    EXPECT_EQ(sound.Pause(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t atPause = tone.delivered;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(tone.delivered, atPause); // the mix is not pulled while paused
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.Stop(), 0);
    EXPECT_EQ(output.StopCallbacks(), 0);
    EXPECT_FALSE(output.IsThreadRunning());
  }
  Loom::cLoomOpenAl::Shutdown(); // closes the device and so the wave file

  std::vector<int16_t> left = LeftChannel(gBackend.wave);
  const size_t window = 441; // 10 ms
  ASSERT_GT(left.size(), 60 * window);
  std::vector<double> rms;
  for (size_t i = 0; i + window <= left.size(); i += window)
    rms.push_back(Rms(left, i, window));
  // The longest run of loud windows is the tone.
  size_t bestStart = 0, bestLen = 0;
  for (size_t i = 0; i < rms.size();) {
    size_t j = i;
    while (j < rms.size() && rms[j] > 1000)
      ++j;
    if (j - i > bestLen) {
      bestLen = j - i;
      bestStart = i;
    }
    i = j + 1;
  }
  ASSERT_GE(bestLen, 25u) << "less than 250 ms of tone";
  // Skip the first and last window of the run (fades at the edges).
  const size_t from = (bestStart + 1) * window, n = (bestLen - 2) * window;
  const double level = Rms(left, from, n);
  EXPECT_NEAR(level, kToneAmplitude / std::sqrt(2.0), 0.1 * kToneAmplitude / std::sqrt(2.0));
  int crossings = 0;
  for (size_t i = from + 1; i < from + n; ++i)
    if ((left[i - 1] < 0) != (left[i] < 0))
      ++crossings;
  const double hz = crossings / 2.0 / (double(n) / 44100.0);
  EXPECT_NEAR(hz, kToneHz, 0.03 * kToneHz);
  // After the queued blocks the pause is silent up to the end.
  size_t tail = 0;
  for (size_t i = rms.size(); i-- > 0 && rms[i] < 1.0;)
    ++tail;
  EXPECT_GE(tail, 10u) << "less than 100 ms of silence after the pause";
  // At most the one window in which the tone ended lies between them.
  EXPECT_LE(rms.size() - (bestStart + bestLen + tail), 1u) << "sound between the tone and the silence";
}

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

TEST_F(OpenAlOutput, PlayWithoutAFormatFails) {
  Loom::cLoomOpenAlSound sound;
  EXPECT_EQ(sound.Play(), 13);
  EXPECT_FALSE(sound.IsPlaying());
}

} // namespace

namespace {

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
