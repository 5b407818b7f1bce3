// A 1024x768 PNG loaded through the image resource loader (loose file of the
// data folder), against decoding the same bytes, already in memory, with the
// PNG decoder directly.
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderSTBI.h>
#include <Tessera/Nucleus/CharConv.h>

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Fixture {
  std::string folder;
  std::string png;

  Fixture() {
    folder = "/tmp/bench_image_load." + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/GameData").c_str(), 0700);
    mkdir((folder + "/GameData/gfx").c_str(), 0700);
    const std::string path = folder + "/GameData/gfx/scene.png";
    // A picture with smooth areas and noise, like a scene background.
    std::vector<png_byte> rows(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        png_byte* p = &rows[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        const unsigned noise = (x * 2654435761u ^ y * 40503u) >> 27;
        p[0] = static_cast<png_byte>(x / 4 + noise);
        p[1] = static_cast<png_byte>(y / 3 + noise);
        p[2] = static_cast<png_byte>((x + y) / 8);
      }
    FILE* file = std::fopen(path.c_str(), "wb");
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
    file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    png.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (std::fread(&png[0], 1, png.size(), file) != png.size())
      png.clear();
    std::fclose(file);
  }
  ~Fixture() {
    std::remove((folder + "/GameData/gfx/scene.png").c_str());
    rmdir((folder + "/GameData/gfx").c_str());
    rmdir((folder + "/GameData").c_str());
    rmdir(folder.c_str());
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_ResourceLoaderPng(benchmark::State& state) {
  tsr::DataResourceLoader data(L"en", tsr::CharConv::U8ToW(Data().folder));
  tsr::ImageResourceLoader loader(data);
  for (auto _ : state) {
    tsr::RefCounterPtr<tsr::Image> image;
    loader.LoadImage(L"gfx/scene.png", image);
    benchmark::DoNotOptimize(image->GetPixels());
  }
}
BENCHMARK(BM_ResourceLoaderPng)->Unit(benchmark::kMillisecond);

void BM_DirectDecodePng(benchmark::State& state) {
  const std::string& png = Data().png;
  for (auto _ : state) {
    tsr::RefCounterPtr<tsr::Image> image = new tsr::Image();
    tsr::impl::ImageFormatDecoderSTBI::Instance().ReadImageFromMemory(
        L"scene.png", reinterpret_cast<const uint8_t*>(png.data()), png.size(), *image);
    benchmark::DoNotOptimize(image->GetPixels());
  }
}
BENCHMARK(BM_DirectDecodePng)->Unit(benchmark::kMillisecond);

} // namespace
