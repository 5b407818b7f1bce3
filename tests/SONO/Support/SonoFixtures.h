#pragma once
// Fixtures for the audio tests: Ogg Vorbis encoding, decoding and archive building.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../../../tools/common/VorbisEncoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace sonotest {

// An Ogg Vorbis stream of a sine tone (with a little noise when asked).
inline std::string EncodeOggTone(int channels, int rate, int frames, double frequency, float amplitude = 0.5f,
                                 unsigned noiseSeed = 0, int serial = 1234) {
  unsigned seed = noiseSeed;
  return tools::EncodeVorbis(channels, rate, frames, 0.4f, serial, [&](int frame, float* values) {
    double t = static_cast<double>(frame) / rate;
    float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * t));
    if (noiseSeed) {
      seed = seed * 1103515245u + 12345u;
      v += 0.05f * (static_cast<float>((seed >> 16) & 0x7FFF) / 16384.0f - 1.0f);
    }
    for (int c = 0; c < channels; ++c)
      values[c] = c == 0 ? v : -v;
  });
}

// Plain vorbisfile over memory.
struct MemorySource {
  const std::string* data;
  size_t pos = 0;
  static size_t Read(void* ptr, size_t size, size_t n, void* self) {
    auto* s = static_cast<MemorySource*>(self);
    size_t want = size * n;
    size_t got = std::min(want, s->data->size() - s->pos);
    memcpy(ptr, s->data->data() + s->pos, got);
    s->pos += got;
    return got;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemorySource*>(self);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                                            : static_cast<ogg_int64_t>(s->data->size());
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(s->data->size()))
      return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<MemorySource*>(self)->pos); }
  static ov_callbacks Callbacks() { return ov_callbacks{&Read, &Seek, nullptr, &Tell}; }
};

// vorbisfile over a stream in memory, read round and round.
struct LoopingVorbisfile {
  explicit LoopingVorbisfile(const std::string& ogg) : source{&ogg} {
    ov_open_callbacks(&source, &vf, nullptr, 0, MemorySource::Callbacks());
  }
  ~LoopingVorbisfile() { ov_clear(&vf); }
  LoopingVorbisfile(const LoopingVorbisfile&) = delete;
  LoopingVorbisfile& operator=(const LoopingVorbisfile&) = delete;
  // Fills out with 16-bit samples, starting over at the end; gives up after 64 reads.
  void Read(char* out, uint32_t length) {
    uint32_t done = 0;
    int section = 0;
    for (int tries = 0; done < length && tries < 64; ++tries) {
      long got = ov_read(&vf, out + done, static_cast<int>(length - done), 0, 2, 1, &section);
      if (got <= 0) {
        ov_pcm_seek(&vf, 0); // loop
        continue;
      }
      done += static_cast<uint32_t>(got);
    }
  }
  MemorySource source;
  OggVorbis_File vf;
};

// The whole stream decoded by vorbisfile directly, optionally from a frame on.
inline std::string DecodeWithVorbisfile(const std::string& ogg, int64_t fromFrame = 0) {
  MemorySource source{&ogg};
  OggVorbis_File vf;
  if (ov_open_callbacks(&source, &vf, nullptr, 0, MemorySource::Callbacks()) != 0)
    return std::string();
  if (fromFrame)
    ov_pcm_seek(&vf, fromFrame);
  std::string pcm;
  char chunk[4096];
  int section = 0;
  for (;;) {
    long got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &section);
    if (got == OV_HOLE)
      continue; // a gap in the data
    if (got <= 0)
      break;
    pcm.append(chunk, static_cast<size_t>(got));
  }
  ov_clear(&vf);
  return pcm;
}

inline void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An archive: 32-byte header, directory, then the members' data in order.
inline std::string BuildSno(const std::vector<std::pair<uint32_t, std::string>>& members) {
  std::string out(32 + 16 * members.size(), '\0');
  memcpy(&out[0], "SNO", 3);
  PutU32(out, 12, static_cast<uint32_t>(members.size()));
  for (size_t i = 0; i < members.size(); ++i) {
    size_t entry = 32 + 16 * i;
    PutU32(out, entry, members[i].first);
    PutU32(out, entry + 8, static_cast<uint32_t>(members[i].second.size()));
    PutU32(out, entry + 12, static_cast<uint32_t>(out.size()));
    out += members[i].second;
  }
  return out;
}

} // namespace sonotest
