#pragma once
// Helpers of the mixing tests: a constant source, a mix driver, patch builders, test player kinds and the
// wave-file output.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "AutoBuffer.h"
#include "BusMixer.h"
#include "BusSource.h"
#include "Hash.h"
#include "LoomProject.h"
#include "LoomSoundSystem.h"
#include "MixSoundSystem.h"
#include "PropertySet.h"
#include "Sound.h"
#include "StringSet.h"
#include "Support/TestSupport.h"
#include "Utility.h"
#include "WaveSourceReader.h"

namespace mixtest {

// While it lives, every library buffer of exactly the given size fails to allocate, and what the
// library reports is collected.
class FailingAllocations {
public:
  explicit FailingAllocations(std::size_t size)
      : mNormal(Loom::cAutoBuffer::Allocator().exchange(&Allocate)) {
    FailingSize() = size;
    Reports().clear();
    Loom::SetLogSink([](const char* text) { Reports().push_back(text); });
  }
  ~FailingAllocations() {
    Loom::cAutoBuffer::Allocator() = mNormal;
    Loom::SetLogSink(nullptr);
  }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

private:
  static std::atomic<std::size_t>& FailingSize() {
    static std::atomic<std::size_t> size{0};
    return size;
  }
  static void* Allocate(std::size_t size) { return size == FailingSize() ? nullptr : std::malloc(size); }
  Loom::cAutoBuffer::tAllocate mNormal;
};

constexpr uint32_t kBlockFrames = 2048;
constexpr uint32_t kBlockBytes16 = kBlockFrames * 4; // one output block, stereo 16-bit

// Adds a constant to every sample it mixes; counts its mixes.
class ConstantSource : public LoomMix::cIWaveSource {
public:
  explicit ConstantSource(float left, float right) : mLeft(left), mRight(right) {}
  int CalculateProcessingLevel() override { return 0; }
  int GetProcessingLevel(LoomMix::tProcessingLevel& level) override {
    level = LoomMix::kLevelAudio;
    return 0;
  }
  int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool) override {
    float* out = static_cast<float*>(buffer);
    for (uint32_t i = 0; i + 1 < length / 4; i += 2) {
      out[i] += gain * mLeft;
      out[i + 1] += gain * mRight;
    }
    written = length;
    ++mixes;
    lastLength = length;
    return 0;
  }
  int GetStaticValue(float& value, uint32_t) override {
    value = 0;
    return 3;
  }
  int GetSilence(uint32_t) override { return 0; }
  int mixes = 0;
  uint32_t lastLength = 0;

private:
  float mLeft, mRight;
};

// The mixing system alone, for as long as the object lives.
struct MixSystem {
  MixSystem() { LoomMix::cMixSoundSystem::Init(); }
  ~MixSystem() { LoomMix::cMixSoundSystem::Shutdown(); }
};

// Pulls blocks of the master bus as the output does.
class MixDriver {
public:
  MixDriver()
      : mReader(*LoomMix::cMixSoundSystem::MasterBus(), *LoomMix::cMixSoundSystem::MasterBus(),
                Loom::tWaveFormat(2, 44100, 16)) {}
  // One block of interleaved 16-bit stereo samples.
  std::vector<int16_t> Block(uint32_t frames = kBlockFrames) {
    std::vector<int16_t> samples(frames * 2, 0x5555);
    uint32_t count = 0;
    mReader.Read(samples.data(), frames * 4, count);
    return samples;
  }
  LoomMix::cWaveSourceReader& Reader() { return mReader; }

private:
  LoomMix::cWaveSourceReader mReader;
};

inline double Rms(const std::vector<int16_t>& s, int channel, size_t fromFrame = 0,
                  size_t frames = SIZE_MAX) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = fromFrame; f < s.size() / 2 && n < frames; ++f, ++n)
    sum += double(s[2 * f + channel]) * s[2 * f + channel];
  return n ? std::sqrt(sum / n) : 0.0;
}

inline Loom::tVariant List(std::initializer_list<const char*> names) {
  Loom::cSharedPtr<Loom::cStringSet> list(new Loom::cStringSet);
  for (const char* name : names)
    list->insert(Loom::cString(name));
  return Loom::tVariant(list);
}

using tProps = std::vector<std::pair<const char*, Loom::tVariant>>;

// A patch named name of the given player type.
inline Loom::cPropertySet* MakePatch(const char* name, const char* type, const tProps& props = {}) {
  auto* patch = new Loom::cPropertySet;
  (*patch)[Loom::Hash("Name")] = Loom::tVariant(name);
  (*patch)[Loom::Hash("PlayerType")] = Loom::tVariant(type);
  for (const auto& p : props)
    (*patch)[Loom::Hash(p.first)] = p.second;
  return patch;
}

// A bus kind for the tests: owns a bus mixer that plays into the master bus.
class TestBus : public Loom::cSound, public Loom::cIBusSource {
public:
  TestBus() : mMixer(Loom::tWaveFormat(2, 44100, 32, 1), false) { mMixer.Play(-1); }
  LoomMix::cBusMixer* WaveSource() override { return &mMixer; }
  LoomMix::cBusMixer mMixer;
};

// Records what the patch applies, in order.
class RecordingSound : public Loom::cSound {
public:
  int HandleParameterChange(uint32_t key, const Loom::tVariant& value, bool propagate) override {
    applied.push_back(key);
    return Loom::cSound::HandleParameterChange(key, value, propagate);
  }
  using Loom::cSound::HandleParameterChange;
  int Play(int64_t mixTime) override {
    ++plays;
    lastPlay = mixTime;
    return Loom::cSound::Play(mixTime);
  }
  std::vector<uint32_t> applied;
  int plays = 0;
  int64_t lastPlay = 0;
};

// Brings the sound system up with the test kinds "Node" and "Bus" and one project.
class SystemFixture {
public:
  SystemFixture() {
    Loom::cLoomSoundSystem::RegisterPlayerType(Loom::Hash("Node"),
                                               [] { return (Loom::cIPatchHolder*)new RecordingSound; });
    Loom::cLoomSoundSystem::RegisterPlayerType(Loom::Hash("Bus"),
                                               [] { return (Loom::cIPatchHolder*)new TestBus; });
    Loom::cLoomSoundSystem::Init();
    project = new Loom::cLoomProject;
    system().AddProject(Loom::cString("test"), project);
  }
  ~SystemFixture() { Loom::cLoomSoundSystem::Shutdown(); }
  Loom::cLoomSoundSystem& system() { return *Loom::cLoomSoundSystem::mpInstance; }
  void Add(Loom::cPropertySet* patch) { project->AddPatch(*patch); }
  template <class T = Loom::cSound> T* Sound(const char* name, int* status = nullptr) {
    Loom::cSound* sound = nullptr;
    int s = system().GetSound(Loom::Hash(name), &sound);
    if (status)
      *status = s;
    return dynamic_cast<T*>(sound);
  }
  Loom::cLoomProject* project;
};

// Root mean square of n samples of one channel from from on.
inline double MonoRms(const std::vector<int16_t>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n; ++i)
    sum += double(s[i]) * s[i];
  return std::sqrt(sum / n);
}

// The RMS of each whole window of samples of one channel.
inline std::vector<double> WindowRms(const std::vector<int16_t>& s, size_t window) {
  std::vector<double> rms;
  for (size_t i = 0; i + window <= s.size(); i += window)
    rms.push_back(MonoRms(s, i, window));
  return rms;
}

// The longest run of windows louder than threshold: its first window and its length.
inline void LongestRunAbove(const std::vector<double>& rms, double threshold, size_t& start, size_t& length) {
  start = 0;
  length = 0;
  for (size_t i = 0; i < rms.size();) {
    size_t j = i;
    while (j < rms.size() && rms[j] > threshold)
      ++j;
    if (j - i > length) {
      length = j - i;
      start = i;
    }
    i = j + 1;
  }
}

// The output library reads its configuration once per process: every device of the program writes this file.
struct WaveOutput {
  WaveOutput() {
    wave = folder.File("out.wav");
    const std::string conf = folder.File("alsoft.conf");
    mwtest::WriteFile(conf, "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                            "frequency = 44100\n[wave]\nfile = " +
                                wave + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  // The left channel of the 16-bit stereo data chunk.
  std::vector<int16_t> Left() const {
    const std::string bytes = mwtest::ReadFile(wave);
    std::vector<int16_t> left;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
      uint32_t size = 0;
      memcpy(&size, &bytes[pos + 4], 4);
      if (bytes.compare(pos, 4, "data") == 0) {
        // The writer may not have finished the chunk's size: take what is there.
        const size_t end = size ? std::min<size_t>(bytes.size(), pos + 8 + size) : bytes.size();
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
  mwtest::TempDir folder;
  std::string wave;
};

} // namespace mixtest
