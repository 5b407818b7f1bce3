// Writes the demo project's samples as Ogg Vorbis files into the given folder:
//   click.ogg     0.12 s, 44100 Hz mono, a 1 kHz tone with a fast decay
//   ambience.ogg  2 s, 44100 Hz stereo, a soft 220 Hz hum with a slow swell (loops seamlessly)
//   garden.ogg    1 s, 44100 Hz stereo, a quiet 330 Hz tone (loops seamlessly)
//   chase.ogg     1 s, 44100 Hz stereo, a louder 440 Hz tone (loops seamlessly)
//   water.ogg     3 s, 44100 Hz mono, a loud 660 Hz tone, a long one-shot effect
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "../../tools/common/VorbisEncoder.h"

namespace {

constexpr int kRate = 44100;

using tSampleFunction = std::function<float(int channel, int frame)>;

bool Encode(const std::string& path, int channels, int frames, const tSampleFunction& sample) {
  const std::string out =
      tools::EncodeVorbis(channels, kRate, frames, 0.3f, 20261214, [&](int frame, float* values) {
        for (int c = 0; c < channels; ++c)
          values[c] = sample(c, frame);
      });
  if (out.empty())
    return false;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
  return fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const double pi = std::acos(-1.0);
  const bool click = Encode(folder + "/click.ogg", 1, kRate * 12 / 100, [pi](int, int frame) {
    const double t = static_cast<double>(frame) / kRate;
    return static_cast<float>(0.6 * std::exp(-t * 30.0) * std::sin(2.0 * pi * 1000.0 * t));
  });
  const int ambienceFrames = kRate * 2;
  const bool ambience = Encode(folder + "/ambience.ogg", 2, ambienceFrames, [pi](int channel, int frame) {
    const double t = static_cast<double>(frame) / kRate;
    const double swell = 0.5 - 0.5 * std::cos(2.0 * pi * t / 2.0); // one period over the loop
    const double hum = std::sin(2.0 * pi * 220.0 * t + (channel ? 0.3 : 0.0));
    return static_cast<float>(0.08 * (0.5 + 0.5 * swell) * hum);
  });
  // Whole periods in one second, so both themes loop without a seam.
  auto tone = [pi](double frequency, double level) {
    return [pi, frequency, level](int, int frame) {
      return static_cast<float>(level * std::sin(2.0 * pi * frequency * frame / kRate));
    };
  };
  const bool garden = Encode(folder + "/garden.ogg", 2, kRate, tone(330.0, 0.25));
  const bool chase = Encode(folder + "/chase.ogg", 2, kRate, tone(440.0, 0.5));
  const bool water = Encode(folder + "/water.ogg", 1, kRate * 3, tone(660.0, 0.5));
  if (!click || !ambience || !garden || !chase || !water) {
    fprintf(stderr, "%s: cannot write the samples into '%s'\n", argv[0], folder.c_str());
    return 1;
  }
  return 0;
}
