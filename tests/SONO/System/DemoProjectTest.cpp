#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <thread>
#include <vector>

#include "AudioRenderer.h"
#include "Bus.h"
#include "BusMixer.h"
#include "CriticalSection.h"
#include "GameInterface.h"
#include "LoomOpenAl.h"
#include "LoomProject.h"
#include "LoomSoundSystem.h"
#include "LoopBox.h"
#include "MixSoundSystem.h"
#include "Reader.h"
#include "SystemSupport.h"
#include "Unhasher.h"
#include "WaveSourceReader.h"

namespace {

using Loom::Hash;
namespace gi = Loom::GameInterface;

int64_t MixTime() {
  Loom::cAutoCriticalSection lock(&Loom::GlobalCriticalSection());
  return Loom::cLoomSoundSystem::GlobalMixTime();
}

// Until the mixing thread has mixed up to the mix time (5 s at most).
void WaitForMixTime(int64_t until) {
  for (int i = 0; i < 500 && MixTime() < until; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Until the mixing thread has mixed the milliseconds asked for.
void WaitForMix(int milliseconds) {
  WaitForMixTime(MixTime() + milliseconds * 441 / 10);
}

// The mix times just before and just after an event was sent: the event
// takes effect at a time between the two.
struct Sent {
  int64_t before, after;
};

Sent Send(const char* event) {
  Sent sent{MixTime(), 0};
  EXPECT_EQ(gi::Event(event, 0, nullptr), 0) << event;
  sent.after = MixTime();
  return sent;
}

// What the mixer hands the output, block after block, whatever the device
// does with it: a device that runs dry on a loaded machine plays silence the
// mix never had, so that times read from the device's output drift by whole
// blocks and a sound may be heard in two parts. Put between the output stream
// and the master bus's reader after the library's start; it ends the library
// before it goes, so that nothing reads through it afterwards.
class MixTap : public Loom::cIReader {
public:
  MixTap() {
    Loom::cAutoCriticalSection lock(&Loom::GlobalCriticalSection());
    mpInner = GameInterfaceGlobals::mpWaveSourceReader;
    if (mpInner && GameInterfaceGlobals::mpMainSoundRenderer)
      GameInterfaceGlobals::mpMainSoundRenderer->SetReader(*this, *LoomMix::cMixSoundSystem::MasterBus());
  }
  ~MixTap() override { gi::Shutdown(); }
  MixTap(const MixTap&) = delete;
  MixTap& operator=(const MixTap&) = delete;

  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  // On the mixing thread, under the global lock.
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    if (mLeft.empty())
      mStart = Loom::cLoomSoundSystem::GlobalMixTime();
    const int status = mpInner->Read(buffer, length, count);
    const auto* samples = static_cast<const int16_t*>(buffer);
    for (uint32_t i = 0; i + 1 < count / 2; i += 2)
      mLeft.push_back(samples[i]);
    return status;
  }
  // The left channel as mixed; read once the library is shut down.
  const std::vector<int16_t>& Left() const { return mLeft; }
  // The sample of the mix time.
  int64_t At(int64_t mixTime) const { return mixTime - mStart; }

private:
  LoomMix::cWaveSourceReader* mpInner = nullptr;
  std::vector<int16_t> mLeft;
  int64_t mStart = 0;
};

// The demo archive as the build packs it, in a data folder of its own.
class DemoProject : public testing::Test {
protected:
  DemoProject() {
    systest::RegisterTestKinds();
    const char* binary = getenv("MW_BINARY_DIR");
    const std::string archive = std::string(binary ? binary : ".") + "/data/Demo.SNO";
    present = mwtest::FileExists(archive);
    if (present)
      mwtest::WriteFile(folder.File("Demo.SNO"), mwtest::ReadFile(archive));
  }
  ~DemoProject() override { gi::Shutdown(); }
  template <class T = Loom::cSound> T* Sound(const char* name) {
    Loom::cSound* sound = nullptr;
    Loom::cLoomSoundSystem::mpInstance->GetSound(Hash(name), &sound);
    return dynamic_cast<T*>(sound);
  }
  mwtest::TempDir folder;
  bool present = false;
};

TEST_F(DemoProject, LoadsWithItsBusesSoundsAndVolumeEvents) {
  ASSERT_TRUE(present) << "Demo.SNO is not built (target sono_demo)";
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  EXPECT_TRUE(Loom::cLoomSoundSystem::mpInstance->ProjectIsLoaded(Loom::cString("Demo.xml")));
  auto* master = Sound<Loom::cBus>("Master Bus Bus");
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->WaveSource()->IsConnectedToOutputBus());
  for (const char* bus : {"Sfx Bus", "Environments Bus", "Music Bus"}) {
    auto* sound = Sound<Loom::cBus>(bus);
    ASSERT_NE(sound, nullptr) << bus;
    EXPECT_EQ(sound->WaveSource()->OutputBusMixer(), master->WaveSource()) << bus;
  }
  auto* click = Sound<Loom::cLoopBox>("Click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Player()->OutputBusMixer(), Sound<Loom::cBus>("Sfx Bus")->WaveSource());
  auto* ambience = Sound<Loom::cLoopBox>("Ambience Loop");
  ASSERT_NE(ambience, nullptr);
  bool looped = false;
  ambience->GetLoopEnabled(looped);
  EXPECT_TRUE(looped);
  EXPECT_EQ(ambience->Player()->OutputBusMixer(), Sound<Loom::cBus>("Environments Bus")->WaveSource());
  for (const char* event : {"Sfx Volume", "Environments Volume", "Music Volume"}) {
    const double volume = 0.7;
    EXPECT_EQ(gi::Event(event, 1, &volume), 0) << event;
  }
  // "Stop Sfx" reaches every sound that plays into the effects' bus.
  auto* effects = Sound("Sfx Effects");
  ASSERT_NE(effects, nullptr);
  int routed = 0;
  for (const auto& project : Loom::cLoomSoundSystem::mpInstance->Projects())
    for (const auto& patch : project.second->Patches()) {
      Loom::cSound* sound = nullptr;
      uint32_t bus = 0;
      if (patch.second->Value<uint32_t>(Hash("PlayerType")) != Hash("LoopBox") ||
          Loom::cLoomSoundSystem::mpInstance->GetSound(patch.first, &sound) != 0 ||
          sound->GetOutputBus(bus) != 0 || bus != Hash("Sfx Bus"))
        continue;
      ++routed;
      EXPECT_EQ(sound->Parent(), effects) << Loom::cUnhasher::StringValue(patch.first).c_str();
    }
  EXPECT_GT(routed, 50);
}

TEST_F(DemoProject, ClickIsHeardEveryTimeAndTheSfxVolumeLowersItSquared) {
  ASSERT_TRUE(present) << "Demo.SNO is not built (target sono_demo)";
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance && Loom::cLoomOpenAl::mpInstance->IsThreadRunning())
      << "no OpenAL device with the wave backend";
  MixTap tap;
  WaitForMix(100);
  ASSERT_EQ(gi::Event("Click", 0, nullptr), 0);
  WaitForMix(300); // the click (0.12 s) has ended
  ASSERT_EQ(gi::Event("Click", 0, nullptr), 0);
  WaitForMix(300);
  const double half = 0.5;
  ASSERT_EQ(gi::Event("Sfx Volume", 1, &half), 0);
  WaitForMix(100);
  ASSERT_EQ(gi::Event("Click", 0, nullptr), 0);
  WaitForMix(300);
  ASSERT_EQ(gi::Shutdown(), 0);

  const std::vector<int> peaks = mwtest::BurstPeaks(tap.Left(), 300, 4410);
  ASSERT_EQ(peaks.size(), 3u);
  EXPECT_GT(peaks[0], 10000);
  EXPECT_NEAR(peaks[1], peaks[0], peaks[0] * 0.02);
  EXPECT_NEAR(static_cast<double>(peaks[2]) / peaks[0], 0.25, 0.02);
  // The device played the mix, with the gaps of a loaded machine or without.
  int played = 0;
  for (int16_t s : systest::Output().Left())
    played = std::max(played, std::abs(static_cast<int>(s)));
  EXPECT_GT(played, 10000);
}

// The themes loop one bar of one second each; the second theme waits for the first one's next bar.
TEST_F(DemoProject, SwitchingThemesChangesAtTheNextBar) {
  ASSERT_TRUE(present) << "Demo.SNO is not built (target sono_demo)";
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance && Loom::cLoomOpenAl::mpInstance->IsThreadRunning())
      << "no OpenAL device with the wave backend";
  MixTap tap;
  WaitForMix(100);
  ASSERT_EQ(gi::Event("Garden Theme", 0, nullptr), 0);
  WaitForMix(300);
  const Sent chaseSent = Send("Chase Theme");
  // The bar comes within a second of the event.
  WaitForMixTime(chaseSent.after + 44100 + 13230);
  ASSERT_EQ(gi::Shutdown(), 0);

  // The quiet theme (peak 0.25 of full scale) begins, then the loud one (0.5) takes over.
  const std::vector<int16_t>& left = tap.Left();
  const auto loud = [](int threshold) {
    return [threshold](int16_t s) { return std::abs(static_cast<int>(s)) > threshold; };
  };
  const auto louder = [](int16_t a, int16_t b) {
    return std::abs(static_cast<int>(a)) < std::abs(static_cast<int>(b));
  };
  const auto garden = std::find_if(left.begin(), left.end(), loud(1000));
  ASSERT_NE(garden, left.end()) << "the first theme is not heard";
  const auto chase = std::find_if(garden, left.end(), loud(12000));
  ASSERT_NE(chase, left.end()) << "the second theme is not heard";
  // The first bar that begins after the event, which a slow sender may have
  // sent past the first bar: where the event was sent, in whole bars from
  // the first theme's start (its threshold is crossed about 3 frames in).
  const int64_t start = garden - left.begin() - 3;
  const auto bar = [start](int64_t sample) { return std::max<int64_t>(1, (sample - start + 44099) / 44100); };
  const int64_t first = bar(tap.At(chaseSent.before)), last = bar(tap.At(chaseSent.after));
  // Each threshold is crossed some frames into its tone's first rise (about 3 and 13).
  const double offset = static_cast<double>(chase - garden);
  const double nearest = std::clamp(std::round((offset - 10.0) / 44100.0), static_cast<double>(first),
                                    static_cast<double>(last));
  EXPECT_NEAR(offset, 44100.0 * nearest + 10.0, 20.0)
      << "event sent " << tap.At(chaseSent.before) - start << " to " << tap.At(chaseSent.after) - start
      << " frames into the first theme";
  // Nothing of the second theme before the bar.
  EXPECT_LT(std::abs(static_cast<int>(*std::max_element(
                garden, garden + std::min<std::ptrdiff_t>(44000, left.end() - garden), louder))),
            10000);
}

// The stops the game sends by fixed names silence what they name, and only
// that, however often they come: "Stop Music" ends the theme and leaves the
// ambience, "Stop Environments" ends the ambience and leaves the theme, "Stop Sfx"
// ends the long effect and leaves both.
TEST_F(DemoProject, StopEventsSilenceTheMusicTheAmbienceAndTheEffects) {
  ASSERT_TRUE(present) << "Demo.SNO is not built (target sono_demo)";
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  ASSERT_TRUE(Loom::cLoomOpenAl::mpInstance && Loom::cLoomOpenAl::mpInstance->IsThreadRunning())
      << "no OpenAL device with the wave backend";
  MixTap tap;
  Sent last{};
  const auto send = [&last](std::initializer_list<const char*> events, int milliseconds) {
    for (const char* event : events)
      last = Send(event);
    WaitForMix(milliseconds);
  };
  WaitForMix(100);
  send({"Ambience", "Garden Theme"}, 600);
  send({"Stop Music"}, 500);
  send({"Stop Environments"}, 400);
  send({"Ambience", "Garden Theme"}, 600);
  send({"Stop Environments"}, 500);
  send({"Stop Music"}, 400);
  // The effect lasts three seconds.
  send({"Ambience", "Garden Theme", "Hint Water Fill"}, 600);
  send({"Stop Sfx"}, 500);
  send({"Stop Music", "Stop Environments"}, 400);
  send({"Hint Water Fill"}, 500);
  send({"Stop Sfx"}, 600);
  const Sent lastStop = last;
  ASSERT_EQ(gi::Shutdown(), 0);

  // The theme peaks at 0.25 of full scale, the ambience below 0.08, the effect at 0.5.
  const std::vector<int16_t>& left = tap.Left();
  const std::vector<mwtest::Burst> bursts = mwtest::FindBursts(left, 300, 4410);
  ASSERT_EQ(bursts.size(), 4u) << "each round ends in silence";
  const auto peak = [&left](std::size_t begin, std::size_t end) {
    int level = 0;
    for (std::size_t i = begin; i < end; ++i)
      level = std::max(level, std::abs(static_cast<int>(left[i])));
    return level;
  };
  const std::size_t tenth = 4410;
  for (std::size_t round = 0; round < 3; ++round)
    ASSERT_GT(bursts[round].end - bursts[round].begin, 8 * tenth) << "all played, then some of them";
  // First round: the music goes first, the ambience plays on.
  EXPECT_GT(peak(bursts[0].begin, bursts[0].begin + 3 * tenth), 7000);
  const int ambience = peak(bursts[0].end - 3 * tenth, bursts[0].end);
  EXPECT_GT(ambience, 1000);
  EXPECT_LT(ambience, 3000);
  // Second round: the ambience goes first, the theme plays on alone.
  EXPECT_GT(peak(bursts[1].begin, bursts[1].begin + 3 * tenth), 8900) << "the theme and the ambience";
  const int theme = peak(bursts[1].end - 3 * tenth, bursts[1].end);
  EXPECT_GT(theme, 7000);
  EXPECT_LT(theme, 8900);
  // Third round: the effect goes first, the theme and the ambience play on.
  EXPECT_GT(peak(bursts[2].begin, bursts[2].begin + 3 * tenth), 15000)
      << "the effect, the theme and the ambience";
  const int both = peak(bursts[2].end - 3 * tenth, bursts[2].end);
  EXPECT_GT(both, 8900);
  EXPECT_LT(both, 12000) << "the effect plays on";
  // Fourth round: the effect alone, stopped by the second "Stop Sfx".
  EXPECT_GT(bursts[3].peak, 15000);
  // It ends with the stop, not three seconds after its start.
  EXPECT_LT(static_cast<int64_t>(bursts[3].end) - tap.At(lastStop.after), static_cast<int64_t>(3 * tenth))
      << "the effect plays on";
  EXPECT_GT(left.size() - bursts[3].end, 3 * tenth) << "silence after the last stop";
}

} // namespace
