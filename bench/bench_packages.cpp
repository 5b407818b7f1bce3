// Every record of a package read through the package reader, against plain
// zlib inflate (compressed text) and a plain read (stored pictures) of the
// same bytes.
#include <Tessera/Data/DataPackageCompressor.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Stream.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecords = 32;
constexpr std::size_t kTextSize = 64 * 1024;
constexpr std::size_t kImageSize = 256 * 1024;

struct Fixture {
  std::string folder;
  std::wstring package;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> images;
  // The stored bytes of the text records as the package keeps them, unscrambled.
  std::vector<std::string> deflated;
  std::vector<uLongf> sizes;

  Fixture() {
    folder = "/tmp/bench_packages." + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/src").c_str(), 0700);
    for (int i = 0; i < kRecords; ++i) {
      std::string text;
      for (std::size_t j = 0; text.size() < kTextSize; ++j)
        text += "<item id=\"" + std::to_string(j * 7 + i) + "\">Some text of the game " + std::to_string(j) +
                "</item>\n";
      text.resize(kTextSize);
      std::string image(kImageSize, '\0');
      for (std::size_t j = 0; j < image.size(); ++j)
        image[j] = static_cast<char>((j * 2654435761u + i) >> 13);
      Write(folder + "/src/t" + std::to_string(i) + ".xml", text);
      Write(folder + "/src/p" + std::to_string(i) + ".png", image);
      texts.push_back(L"t" + std::to_wstring(i) + L".xml");
      images.push_back(L"p" + std::to_wstring(i) + L".png");
      uLongf bound = compressBound(text.size());
      std::string packed(bound, '\0');
      compress2(reinterpret_cast<Bytef*>(&packed[0]), &bound, reinterpret_cast<const Bytef*>(text.data()),
                text.size(), Z_DEFAULT_COMPRESSION);
      packed.resize(bound);
      deflated.push_back(packed);
      sizes.push_back(text.size());
    }
    package = tsr::CharConv::U8ToW(folder + "/data.pak");
    tsr::impl::DataPackageCompressor(tsr::CharConv::U8ToW(folder + "/src"), package).Compress(1);
  }
  ~Fixture() {
    for (int i = 0; i < kRecords; ++i) {
      std::remove((folder + "/src/t" + std::to_string(i) + ".xml").c_str());
      std::remove((folder + "/src/p" + std::to_string(i) + ".png").c_str());
    }
    rmdir((folder + "/src").c_str());
    std::remove((folder + "/data.pak").c_str());
    rmdir(folder.c_str());
  }
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_PackageTextRecords(benchmark::State& state) {
  Fixture& f = Data();
  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(f.package);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const std::wstring& name : f.texts) {
      tsr::RefCounterPtr<tsr::InputStream> stream;
      reader->OpenRecordDataStream(name, stream);
      stream->ReadAll(bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kTextSize);
}
BENCHMARK(BM_PackageTextRecords);

void BM_PlainInflateTextRecords(benchmark::State& state) {
  Fixture& f = Data();
  std::vector<uint8_t> bytes(kTextSize);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      uLongf size = f.sizes[i];
      uncompress(bytes.data(), &size, reinterpret_cast<const Bytef*>(f.deflated[i].data()),
                 f.deflated[i].size());
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kTextSize);
}
BENCHMARK(BM_PlainInflateTextRecords);

void BM_PackageImageRecords(benchmark::State& state) {
  Fixture& f = Data();
  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(f.package);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const std::wstring& name : f.images) {
      tsr::RefCounterPtr<tsr::InputStream> stream;
      reader->OpenRecordDataStream(name, stream);
      stream->ReadAll(bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kImageSize);
}
BENCHMARK(BM_PackageImageRecords);

void BM_PlainReadImageRecords(benchmark::State& state) {
  Fixture& f = Data();
  tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(f.package);
  std::vector<std::pair<long, std::size_t>> ranges;
  for (const std::wstring& name : f.images) {
    const auto* record = reader->FindPackageRecord(name);
    ranges.emplace_back(record->offset, record->storedSize);
  }
  FILE* file = std::fopen(tsr::CharConv::WToU8(f.package).c_str(), "rb");
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const auto& [offset, size] : ranges) {
      bytes.resize(size);
      std::fseek(file, offset, SEEK_SET);
      benchmark::DoNotOptimize(std::fread(bytes.data(), 1, size, file));
    }
  }
  std::fclose(file);
  state.SetBytesProcessed(state.iterations() * kRecords * kImageSize);
}
BENCHMARK(BM_PlainReadImageRecords);

} // namespace
