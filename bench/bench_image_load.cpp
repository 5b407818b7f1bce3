// A 1024x768 PNG loaded through the image resource loader (loose file of the
// data folder), against a raw stb_image call on the same file; and the same
// loader path asked for the name without its extension, in a folder of 300
// files, against the name with it. Both sides are paired.
#include "Paired.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Stream.h>

#include <benchmark/benchmark.h>
#include <png.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kNeighbours = 300;

using paired::Clock;
using paired::Seconds;

// Owns the files on disk: the constructor writes them and the destructor deletes them. The process
// id in the folder name keeps two runs at the same time apart.
struct Fixture {
  std::string folder;
  std::string gfx;

  Fixture() {
    folder = "/tmp/bench_image_load." + std::to_string(getpid());
    gfx = folder + "/GameData/gfx";
    // mkdir creates one level at a time, so parents come before children.
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/GameData").c_str(), 0700);
    mkdir(gfx.c_str(), 0700);
    // A picture with smooth areas and noise, like a scene background.
    std::vector<png_byte> rows(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        png_byte* p = &rows[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        // The unsigned products wrap at 32 bits and the shift keeps the top five bits, so the
        // noise runs from 0 to 31 and is the same in every run.
        const unsigned noise = (x * 2654435761u ^ y * 40503u) >> 27;
        // The cast wraps sums above 255: at x = 1023 the ramp gives 255, and noise of 31 makes
        // 286, stored as 30. Such jumps occur only near the right edge, and for green near the
        // bottom.
        p[0] = static_cast<png_byte>(x / 4 + noise);
        p[1] = static_cast<png_byte>(y / 3 + noise);
        // Blue gets no noise and peaks at 1790 / 8 = 223, so it never wraps.
        p[2] = static_cast<png_byte>((x + y) / 8);
      }
    FILE* file = std::fopen(ScenePath().c_str(), "wb");
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    png_init_io(write, file);
    png_set_IHDR(write, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write, info);
    for (int y = 0; y < kHeight; ++y)
      png_write_row(write, &rows[static_cast<std::size_t>(y) * kWidth * 3]);
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    std::fclose(file);
    // The neighbours stay empty, as they only have to fill the directory that a name lookup deals
    // with.
    for (int i = 0; i < kNeighbours; ++i)
      std::fclose(std::fopen(NeighbourPath(i).c_str(), "wb"));
  }
  ~Fixture() {
    std::remove(ScenePath().c_str());
    for (int i = 0; i < kNeighbours; ++i)
      std::remove(NeighbourPath(i).c_str());
    // rmdir removes only empty directories, so the files go first and then the folders from the
    // innermost outwards.
    rmdir(gfx.c_str());
    rmdir((folder + "/GameData").c_str());
    rmdir(folder.c_str());
  }
  std::string ScenePath() const { return gfx + "/scene.png"; }
  std::string NeighbourPath(int i) const { return gfx + "/item" + std::to_string(i) + ".xml"; }
};

// The static is built on the first call, shared by both benchmarks and destroyed at normal program
// exit, so the picture is encoded once and outside the timed spans.
Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_PngLoaderVsStbImage(benchmark::State& state) {
  Fixture& f = Data();
  // Both loaders are built once, before the timed lambdas. Resource names are relative to the
  // GameData folder, while stb_image gets the full path.
  tsr::DataResourceLoader data(L"en", tsr::CharConv::U8ToW(f.folder));
  tsr::ImageResourceLoader loader(data);
  const std::string path = f.ScenePath();
  paired::Run(
      state,
      [&] {
        const auto start = Clock::now();
        tsr::RefCounterPtr<tsr::Image> image;
        if (!loader.LoadImageEx(L"gfx/scene.png", image))
          return -1.0;
        benchmark::DoNotOptimize(image->GetPixels());
        // Letting go of the image before the clock is read matches the free on the stb_image side.
        image = nullptr;
        return Seconds(start);
      },
      [&] {
        const auto start = Clock::now();
        int width = 0, height = 0, channels = 0;
        // A last argument of 0 keeps the file's own channel count, three for this RGB picture, so
        // no conversion is added.
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (!pixels)
          return -1.0;
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
        return Seconds(start);
      },
      "loader", "stbi", "us", 1e6);
}
BENCHMARK(BM_PngLoaderVsStbImage)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening the resource only: the lookup is what differs.
void BM_NameWithoutExtensionVsWith(benchmark::State& state) {
  Fixture& f = Data();
  tsr::DataResourceLoader data(L"en", tsr::CharConv::U8ToW(f.folder));
  // Times opening and releasing the stream without reading or decoding it, since decoding would
  // swamp the lookup. A failed open returns -1 instead of a time.
  auto open = [&](const wchar_t* name) {
    const auto start = Clock::now();
    tsr::RefCounterPtr<tsr::InputStream> stream;
    if (!data.OpenDataStream(name, stream))
      return -1.0;
    benchmark::DoNotOptimize(stream.Get());
    stream = nullptr;
    return Seconds(start);
  };
  paired::Run(
      state, [&] { return open(L"gfx/scene"); }, [&] { return open(L"gfx/scene.png"); }, "without", "with",
      "us", 1e6);
}
BENCHMARK(BM_NameWithoutExtensionVsWith)->UseManualTime();

} // namespace
