// tsrvideo OUTPUT WIDTH HEIGHT FPS SECONDS [--sound] [--key N]: writes an Ogg Theora video of colour bars.
#include "../common/OutputFile.h"
#include "../common/Usage.h"
#include "VideoWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const c_Usage = "usage: tsrvideo OUTPUT WIDTH HEIGHT FPS SECONDS [--sound] [--key N]\n";

} // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(c_Usage, true);
  if (argc < 6)
    return tools::Usage(c_Usage);
  tsrvideo::VideoSpec spec;
  // atoi and atof give 0 for text that is not a number, which the range check below then refuses.
  spec.width = std::atoi(argv[2]);
  spec.height = std::atoi(argv[3]);
  spec.fps = std::atoi(argv[4]);
  spec.seconds = std::atof(argv[5]);
  spec.bars = {16, 82, 145, 210, 235};
  spec.quality = 48;
  // "--key" takes the next argument as its value by moving i on. As the last argument it has no
  // value and is reported as unknown.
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
  // The negated comparison also refuses NaN, which atof can return and which a plain "<= 0" would
  // let through.
  if (spec.width <= 0 || spec.height <= 0 || spec.width > 4096 || spec.height > 4096 || spec.fps <= 0 ||
      spec.fps > 120 || !(spec.seconds > 0) || spec.seconds > 600) {
    std::fprintf(stderr, "tsrvideo: size, rate or length out of range\n");
    return 2;
  }
  const std::vector<uint8_t> data = tsrvideo::WriteVideo(spec);
  // A "--key" of zero or less also ends here, since the range check above does not look at it.
  if (data.empty()) {
    std::fprintf(stderr, "tsrvideo: the encoder refused the settings\n");
    return 1;
  }
  // The whole video is in memory before the output is touched, so a failed encode leaves an
  // existing file alone.
  const std::string error = tools::WriteOutput(argv[1], data.data(), data.size());
  if (!error.empty()) {
    std::fprintf(stderr, "tsrvideo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
