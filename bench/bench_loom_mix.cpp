// One 20 ms block (882 stereo frames) of N streamed, looping Ogg voices decoded and mixed through the
// library's sample players, master bus and master-bus reader, against plain vorbisfile decoding and a
// plain summing loop over the same data.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/SONO/Support/SonoFixtures.h"
#include "BusMixer.h"
#include "Hash.h"
#include "MixSound.h"
#include "MixSoundSystem.h"
#include "Persist.h"
#include "SampleConversions.h"
#include "WaveSourceReader.h"

namespace {

constexpr uint32_t kFrames = 882;
constexpr uint32_t kBlockBytes = kFrames * 4;

const std::string& Ogg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 44100, 44100 * 2, 440.0, 0.1f, 3);
  return ogg;
}

// A data folder holding one archive with the voice, removed at exit.
struct Folder {
  Folder() : path("/tmp/bench_loom_mix." + std::to_string(getpid())) {
    mkdir(path.c_str(), 0700);
    std::string bytes = sonotest::BuildSno({{Loom::Hash("voice.ogg"), Ogg()}});
    FILE* out = fopen((path + "/voices.SNO").c_str(), "wb");
    if (out) {
      fwrite(bytes.data(), 1, bytes.size(), out);
      fclose(out);
    }
  }
  ~Folder() {
    unlink((path + "/voices.SNO").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

const std::string& DataFolder() {
  static const Folder folder;
  return folder.path;
}

void BM_LoomMix(benchmark::State& state) {
  LoomMix::cLoomSoundSystem::Init();
  Loom::cPersist::SetDataFolder(DataFolder().c_str());
  {
    LoomMix::cBusMixer& master = *LoomMix::cLoomSoundSystem::MasterBus();
    std::vector<std::unique_ptr<LoomMix::cSound>> voices;
    for (int i = 0; i < state.range(0); ++i) {
      voices.emplace_back(new LoomMix::cSound(Loom::tVariant("voice.ogg"), true));
      voices.back()->SetStreamed(true);
      voices.back()->SetLooped(true);
      voices.back()->Play(-1);
    }
    LoomMix::cWaveSourceReader reader(master, master, Loom::tWaveFormat(2, 44100, 16));
    std::vector<char> block(kBlockBytes);
    for (auto _ : state) {
      uint32_t count = 0;
      reader.Read(block.data(), kBlockBytes, count);
      benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
  Loom::cPersist::SetDataFolder(nullptr);
  LoomMix::cLoomSoundSystem::Shutdown();
}

struct PlainVoice : sonotest::LoopingVorbisfile {
  PlainVoice() : LoopingVorbisfile(Ogg()) {}
};

void BM_PlainVorbisfileSum(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainVoice>> voices;
  for (int i = 0; i < state.range(0); ++i)
    voices.emplace_back(new PlainVoice);
  std::vector<char> pcm(kBlockBytes);
  std::vector<float> sum(kFrames * 2);
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (auto& voice : voices) {
      voice->Read(pcm.data(), kBlockBytes);
      const int16_t* s = reinterpret_cast<const int16_t*>(pcm.data());
      for (uint32_t i = 0; i < kFrames * 2; ++i)
        sum[i] += s[i];
    }
    for (uint32_t i = 0; i < kFrames * 2; ++i)
      out[i] = Loom::SaturateToSint16(sum[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LoomMix)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVorbisfileSum)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
