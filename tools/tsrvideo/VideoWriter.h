#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsrvideo {

// What to write: vertical luminance bars of known values over neutral chroma, and an optional sine tone.
struct VideoSpec {
  int width = 64;
  int height = 48;
  int fps = 24;
  double seconds = 2;
  // A key frame at least every so many frames.
  int keyFrameInterval = 120;
  // Luminance of the bars from left to right, each equally wide.
  std::vector<uint8_t> bars = {16, 235};
  // Bars from top to bottom instead.
  bool horizontal = false;
  bool video = true;
  bool sound = false;
  int sampleRate = 44100;
  int channels = 2;
  double toneHz = 440;
  // 0..63
  int quality = 63;
};

// The Ogg file these settings describe; empty when an encoder refuses them.
std::vector<uint8_t> WriteVideo(const VideoSpec& spec);

} // namespace tsrvideo
