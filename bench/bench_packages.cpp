// Package records read through the resource loader, as the game reads them,
// against what a program without the framework would do with the same bytes:
// a plain read of a stored picture record, and a read followed by inflate of
// a compressed text record. The plain side is the fastest plain way: one
// pread per record into a buffer sized once.
#include "Paired.h"

#include <Tessera/Data/DataPackageCompressor.h>
#include <Tessera/Data/DataPackageEncoder.h>
#include <Tessera/Data/DataPackageReader.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Stream.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecords = 32;
constexpr std::size_t kTextSize = 64 * 1024;
constexpr std::size_t kImageSize = 256 * 1024;

using paired::Clock;
using paired::Seconds;

// Where a record's bytes lie in a plain file.
struct Range {
  long offset;
  std::size_t size;
  // This has the type that uncompress takes for its size argument; the plain read of pictures does
  // not use it.
  uLongf uncompressed;
};

// The constructor writes the source files, packs them, and then looks up each record through a
// package reader to learn where its bytes lie. The order matters: the package must be complete
// before the reader opens it, and texts.bin is made from the package.
struct Fixture {
  std::string folder;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> images;
  // The picture records where the package keeps them; the text records'
  // deflated bytes, unscrambled, in a file of their own.
  std::vector<Range> imageRanges;
  std::vector<Range> textRanges;

  Fixture() {
    folder = "/tmp/bench_packages." + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/src").c_str(), 0700);
    for (int i = 0; i < kRecords; ++i) {
      std::string text;
      for (std::size_t j = 0; text.size() < kTextSize; ++j)
        text += "<item id=\"" + std::to_string(j * 7 + i) + "\">Some text of the game " + std::to_string(j) +
                "</item>\n";
      // The text runs past the limit by part of an item and is cut to exactly kTextSize, the size
      // of the buffer it is inflated into.
      text.resize(kTextSize);
      std::string image(kImageSize, '\0');
      // The multiplication spreads the values so that the bytes vary along the record. They are no
      // real picture, which does not matter here, as the benchmark only reads them.
      for (std::size_t j = 0; j < image.size(); ++j)
        image[j] = static_cast<char>((j * 2654435761u + i) >> 13);
      Write(folder + "/src/t" + std::to_string(i) + ".xml", text);
      Write(folder + "/src/p" + std::to_string(i) + ".png", image);
      // The loader is asked for names with the package's name in front, as in data/t0.xml for
      // t0.xml in data.pak. FindPackageRecord below takes the name without it.
      texts.push_back(L"data/t" + std::to_wstring(i) + L".xml");
      images.push_back(L"data/p" + std::to_wstring(i) + L".png");
    }
    const std::wstring package = tsr::CharConv::U8ToW(folder + "/data.pak");
    tsr::impl::DataPackageCompressor(tsr::CharConv::U8ToW(folder + "/src"), package).Compress(1);

    tsr::RefCounterPtr<tsr::impl::DataPackageReader> reader = new tsr::impl::DataPackageReader(package);
    const tsr::impl::DataPackageEncoder encoder(reader->GetPackagePassword());
    FILE* pak = std::fopen((folder + "/data.pak").c_str(), "rb");
    FILE* deflated = std::fopen((folder + "/texts.bin").c_str(), "wb");
    // The text records follow each other without gaps, so the bytes written so far are the offset
    // of the next one: after a first record of 5000 bytes, the second starts at 5000.
    long written = 0;
    for (int i = 0; i < kRecords; ++i) {
      const auto* image = reader->FindPackageRecord(L"p" + std::to_wstring(i) + L".png");
      // These offsets point into data.pak itself, and PlainRead takes the bytes as they lie there.
      imageRanges.push_back({static_cast<long>(image->offset), image->storedSize, image->uncompressedSize});
      const auto* text = reader->FindPackageRecord(L"t" + std::to_wstring(i) + L".xml");
      std::vector<uint8_t> bytes(text->storedSize);
      std::fseek(pak, static_cast<long>(text->offset), SEEK_SET);
      // After a short read the range gets size 0. Inflating it then fails, and the plain side
      // reports -1 instead of timing wrong data.
      if (std::fread(bytes.data(), 1, bytes.size(), pak) != bytes.size())
        bytes.clear();
      // The encoder works with the record's offset in the package, so it must get text->offset and
      // not the position in texts.bin.
      encoder.Encode(text->offset, bytes.data(), bytes.size());
      std::fwrite(bytes.data(), 1, bytes.size(), deflated);
      textRanges.push_back({written, bytes.size(), text->uncompressedSize});
      written += static_cast<long>(bytes.size());
    }
    // Closing the file flushes it. The benchmark later reads it through a descriptor of its own,
    // which would not see bytes still held in the stdio buffer.
    std::fclose(deflated);
    std::fclose(pak);
  }
  ~Fixture() {
    for (int i = 0; i < kRecords; ++i) {
      std::remove((folder + "/src/t" + std::to_string(i) + ".xml").c_str());
      std::remove((folder + "/src/p" + std::to_string(i) + ".png").c_str());
    }
    // rmdir only removes an empty folder, so the files have to go first, and src before the folder
    // that holds it.
    rmdir((folder + "/src").c_str());
    std::remove((folder + "/data.pak").c_str());
    std::remove((folder + "/texts.bin").c_str());
    rmdir(folder.c_str());
  }
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

Fixture& Data() {
  // The fixture is built at the first call, shared by both benchmarks and removed at the program's
  // normal end. Each benchmark calls Data before its timing starts, so building it is not
  // measured.
  static Fixture fixture;
  return fixture;
}

double ThroughLoader(const tsr::DataResourceLoader& loader, const std::vector<std::wstring>& names,
                     std::vector<uint8_t>& bytes) {
  const auto start = Clock::now();
  for (const std::wstring& name : names) {
    tsr::RefCounterPtr<tsr::InputStream> stream;
    // Opening the record is part of the measured time, whereas the plain side has its file open
    // beforehand.
    if (!loader.OpenDataStream(name, stream))
      return -1;
    stream->ReadAll(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  return Seconds(start);
}

bool ReadAt(int fd, const Range& range, std::vector<uint8_t>& bytes) {
  // pread leaves the file position alone, so the same descriptor serves every iteration without
  // seeking. The buffer is not resized here and must already hold range.size bytes; a short read
  // counts as a failure.
  return pread(fd, bytes.data(), range.size, range.offset) == static_cast<ssize_t>(range.size);
}

double PlainRead(int fd, const std::vector<Range>& ranges, std::vector<uint8_t>& bytes) {
  const auto start = Clock::now();
  for (const Range& range : ranges) {
    if (!ReadAt(fd, range, bytes))
      return -1;
    benchmark::DoNotOptimize(bytes.data());
  }
  return Seconds(start);
}

double PlainReadInflate(int fd, const std::vector<Range>& ranges, std::vector<uint8_t>& packed,
                        std::vector<uint8_t>& bytes) {
  const auto start = Clock::now();
  for (const Range& range : ranges) {
    if (!ReadAt(fd, range, packed))
      return -1;
    // uncompress reads the room in the buffer from size and overwrites it with the length it
    // produced, so it gets a copy and the range stays as it was.
    uLongf size = range.uncompressed;
    if (uncompress(bytes.data(), &size, packed.data(), range.size) != Z_OK)
      return -1;
    benchmark::DoNotOptimize(bytes.data());
  }
  return Seconds(start);
}

template <class Plain>
void Paired(benchmark::State& state, const std::vector<std::wstring>& names, std::size_t recordSize,
            Plain plain) {
  // names and plain must cover the same kRecords records. With pictures an iteration counts 32 *
  // 262144 = 8388608 bytes, with texts 2097152. The loader is made once, outside the timing.
  Fixture& f = Data();
  tsr::DataResourceLoader loader(L"en", tsr::CharConv::U8ToW(f.folder));
  std::vector<uint8_t> loaded;
  if (paired::Run(
          state, [&] { return ThroughLoader(loader, names, loaded); }, plain, "loader", "plain", "us", 1e6))
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecords * recordSize));
}

void BM_PackageStoredRecordVsPlainRead(benchmark::State& state) {
  Fixture& f = Data();
  // If the open fails, fd is -1, pread fails on it and the plain side returns -1.
  const int fd = open((f.folder + "/data.pak").c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> bytes(kImageSize);
  Paired(state, f.images, kImageSize, [&] { return PlainRead(fd, f.imageRanges, bytes); });
  close(fd);
}
BENCHMARK(BM_PackageStoredRecordVsPlainRead)->UseManualTime();

void BM_PackageCompressedRecordVsReadInflate(benchmark::State& state) {
  Fixture& f = Data();
  const int fd = open((f.folder + "/texts.bin").c_str(), O_RDONLY | O_CLOEXEC);
  // compressBound is zlib's upper limit for the deflated size, so a record fits even if its text
  // hardly shrinks.
  std::vector<uint8_t> packed(compressBound(kTextSize));
  std::vector<uint8_t> bytes(kTextSize);
  Paired(state, f.texts, kTextSize, [&] { return PlainReadInflate(fd, f.textRanges, packed, bytes); });
  close(fd);
}
BENCHMARK(BM_PackageCompressedRecordVsReadInflate)->UseManualTime();

} // namespace
