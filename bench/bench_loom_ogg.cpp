// One 20 ms block (882 stereo frames) decoded for N looping Ogg voices through the library's
// archive, Ogg and sound buffer readers, against plain vorbisfile over the same data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/SONO/Support/SonoFixtures.h"
#include "Hash.h"
#include "OggReader.h"
#include "SnoFile.h"
#include "SoundReaderBuffer.h"

namespace {

constexpr uint32_t kBlockBytes = 882 * 4;

const std::string& Ogg() {
  static const std::string ogg = sonotest::EncodeOggTone(2, 44100, 44100 * 2, 440.0, 0.4f, 3);
  return ogg;
}

// The archive is written, opened and unlinked at once: the open file keeps its data and nothing
// stays behind, whatever way the program ends.
std::unique_ptr<Loom::cSnoFile> OpenArchive() {
  char path[] = "/tmp/bench_loom_ogg.XXXXXX.SNO";
  const int fd = mkstemps(path, 4);
  if (fd < 0)
    return nullptr;
  const std::string bytes = sonotest::BuildSno({{Loom::Hash("voice.ogg"), Ogg()}});
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  std::unique_ptr<Loom::cSnoFile> archive(written ? new Loom::cSnoFile(Loom::cString(path)) : nullptr);
  unlink(path);
  return archive;
}

struct LoomVoice {
  explicit LoomVoice(Loom::cSnoFile& archive) {
    Loom::cIReader* raw = nullptr;
    archive.CreateReader(Loom::Hash("voice.ogg"), &raw);
    member.reset(raw);
    ogg.reset(new Loom::cOggReader(*member, false)); // sample players open their streams unseekable
    sound.reset(new Loom::cSoundReaderBuffer(*ogg, *ogg));
    sound->mLooping = true;
  }
  std::unique_ptr<Loom::cIReader> member;
  std::unique_ptr<Loom::cOggReader> ogg;
  std::unique_ptr<Loom::cSoundReaderBuffer> sound;
};

void BM_LoomReader(benchmark::State& state) {
  const std::unique_ptr<Loom::cSnoFile> archive = OpenArchive();
  if (!archive || !archive->HasEntry(Loom::Hash("voice.ogg"))) {
    state.SkipWithError("cannot write the archive to /tmp");
    return;
  }
  std::vector<std::unique_ptr<LoomVoice>> voices;
  for (int i = 0; i < state.range(0); ++i)
    voices.emplace_back(new LoomVoice(*archive));
  std::vector<char> block(kBlockBytes);
  for (auto _ : state) {
    for (auto& voice : voices) {
      uint32_t got = 0;
      voice->sound->Read(block.data(), kBlockBytes, got);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct PlainVoice : sonotest::LoopingVorbisfile {
  PlainVoice() : LoopingVorbisfile(Ogg()) {}
};

void BM_PlainVorbisfile(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainVoice>> voices;
  for (int i = 0; i < state.range(0); ++i)
    voices.emplace_back(new PlainVoice);
  std::vector<char> block(kBlockBytes);
  for (auto _ : state) {
    for (auto& voice : voices) {
      voice->Read(block.data(), kBlockBytes);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LoomReader)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVorbisfile)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
