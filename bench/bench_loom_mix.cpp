// One 20 ms block (882 stereo frames) of N streamed, looping Ogg voices started by sound events and
// decoded and mixed through the library's sample players, buses and master-bus reader, against plain
// vorbisfile decoding and a plain summing loop over the same data, both timed in one iteration.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/SONO/Support/SonoFixtures.h"
#include "CriticalSection.h"
#include "GameInterface.h"
#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "Paired.h"
#include "SampleConversions.h"
#include "WaveSourceReader.h"

namespace {

constexpr uint32_t kFrames = 882;
constexpr uint32_t kBlockBytes = kFrames * 4;

const std::string& Ogg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 44100, 44100 * 2, 440.0, 0.1f, 3);
  return ogg;
}

// The data folder of the game's path: one archive whose project routes every voice, a streamed
// looping loop box, through a channel and its bus to the master bus.
struct EventFolder {
  explicit EventFolder(int voices) : path("/tmp/bench_loom_events." + std::to_string(getpid()) + "/") {
    mkdir(path.c_str(), 0700);
    std::string project = "<Project><Name>Voices</Name>"
                          "<PropertySet><Name>Master Bus</Name><PlayerType>MixerChannel</PlayerType>"
                          "<ChildName>Master Bus Bus</ChildName></PropertySet>"
                          "<PropertySet><Name>Master Bus Bus</Name><PlayerType>Bus</PlayerType></PropertySet>"
                          "<PropertySet><Name>Sfx Channel</Name><PlayerType>MixerChannel</PlayerType>"
                          "<ChildName>Sfx Bus</ChildName></PropertySet>"
                          "<PropertySet><Name>Sfx Bus</Name><PlayerType>Bus</PlayerType>"
                          "<OutputBusMixerChannel>Master Bus</OutputBusMixerChannel></PropertySet>"
                          "<PropertySet><Name>Voice Sample</Name><PlayerType>SampleResource</PlayerType>"
                          "<Url>voice.ogg</Url></PropertySet>";
    for (int i = 0; i < voices; ++i)
      project += "<PropertySet><Name>Voice " + std::to_string(i) +
                 "</Name><PlayerType>LoopBox</PlayerType><ResourceName>Voice Sample</ResourceName>"
                 "<Stream>true</Stream><ResourceLoopEnabled>true</ResourceLoopEnabled>"
                 "<OutputBusMixerChannel>Sfx Channel</OutputBusMixerChannel></PropertySet>";
    project += "</Project>";
    const std::string bytes =
        sonotest::BuildSno({{Loom::Hash("Voices.xml"), project}, {Loom::Hash("voice.ogg"), Ogg()}});
    if (FILE* out = fopen((path + "Voices.SNO").c_str(), "wb")) {
      fwrite(bytes.data(), 1, bytes.size(), out);
      fclose(out);
    }
  }
  ~EventFolder() {
    unlink((path + "Voices.SNO").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

struct PlainVoice : sonotest::LoopingVorbisfile {
  PlainVoice() : LoopingVorbisfile(Ogg()) {}
};

// N voices started by sound events, one block pulled from the master bus as the mixing thread
// does (its timer stopped), against N vorbisfile loops summed and saturated to 16 bits.
void BM_LoomVoicesVsVorbisfileSum(benchmark::State& state) {
  namespace gi = Loom::GameInterface;
  const int voices = static_cast<int>(state.range(0));
  const EventFolder folder(voices);
  gi::Init(folder.path.c_str()); // without a device it mixes all the same
  if (!Loom::cLoomSoundSystem::mpInstance || !GameInterfaceGlobals::mpWaveSourceReader) {
    state.SkipWithError("the library did not start");
    gi::Shutdown();
    return;
  }
  Loom::cLoomSoundSystem::mpInstance->StopCallbacks_DoesNotLock();
  for (int i = 0; i < voices; ++i) {
    if (gi::Event(("Voice " + std::to_string(i)).c_str(), 0, nullptr) != Loom::kOk) {
      state.SkipWithError("a voice did not start");
      gi::Shutdown();
      return;
    }
  }
  LoomMix::cWaveSourceReader& reader = *GameInterfaceGlobals::mpWaveSourceReader;
  std::vector<char> block(kBlockBytes);

  std::vector<std::unique_ptr<PlainVoice>> plain;
  for (int i = 0; i < voices; ++i)
    plain.emplace_back(new PlainVoice);
  std::vector<char> pcm(kBlockBytes);
  std::vector<float> sum(kFrames * 2);
  std::vector<int16_t> out(kFrames * 2);

  auto library = [&] {
    const auto start = paired::Clock::now();
    uint32_t count = 0;
    int status;
    {
      Loom::cAutoCriticalSection lock(&Loom::GlobalCriticalSection());
      status = reader.Read(block.data(), kBlockBytes, count);
    }
    benchmark::DoNotOptimize(block.data());
    return status == Loom::kOk && count == kBlockBytes ? paired::Seconds(start) : -1.0;
  };
  auto vorbisfile = [&] {
    const auto start = paired::Clock::now();
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (auto& voice : plain) {
      voice->Read(pcm.data(), kBlockBytes);
      const int16_t* s = reinterpret_cast<const int16_t*>(pcm.data());
      for (uint32_t i = 0; i < kFrames * 2; ++i)
        sum[i] += s[i];
    }
    for (uint32_t i = 0; i < kFrames * 2; ++i)
      out[i] = Loom::SaturateToSint16(sum[i]);
    benchmark::DoNotOptimize(out.data());
    return paired::Seconds(start);
  };
  paired::Run(state, library, vorbisfile, "loom", "vorbisfile", "us", 1e6);
  gi::Shutdown();
}

BENCHMARK(BM_LoomVoicesVsVorbisfileSum)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
