// tsrvideo OUTPUT WIDTH HEIGHT FPS SECONDS [--sound] [--key N]: writes an Ogg Theora video of colour bars.
#include "../common/CannotWrite.h"
#include "VideoWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: tsrvideo OUTPUT WIDTH HEIGHT FPS SECONDS [--sound] [--key N]\n");
    return 2;
  }
  tsrvideo::VideoSpec spec;
  spec.width = std::atoi(argv[2]);
  spec.height = std::atoi(argv[3]);
  spec.fps = std::atoi(argv[4]);
  spec.seconds = std::atof(argv[5]);
  spec.bars = {16, 82, 145, 210, 235};
  spec.quality = 48;
  for (int i = 6; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sound") == 0)
      spec.sound = true;
    else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc)
      spec.keyFrameInterval = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "tsrvideo: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (spec.width <= 0 || spec.height <= 0 || spec.width > 4096 || spec.height > 4096 || spec.fps <= 0 ||
      spec.fps > 120 || !(spec.seconds > 0) || spec.seconds > 600) {
    std::fprintf(stderr, "tsrvideo: size, rate or length out of range\n");
    return 2;
  }
  const std::vector<uint8_t> data = tsrvideo::WriteVideo(spec);
  if (data.empty()) {
    std::fprintf(stderr, "tsrvideo: the encoder refused the settings\n");
    return 1;
  }
  errno = 0;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) {
    std::fprintf(stderr, "tsrvideo: %s\n", tools::CannotWrite(argv[1], errno).c_str());
    return 1;
  }
  return 0;
}
