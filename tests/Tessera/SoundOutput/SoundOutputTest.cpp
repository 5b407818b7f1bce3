// What the binding plays, as openal-soft's wave backend writes it. A program
// of its own: openal-soft reads its configuration once, at the first call.
#include "Tessera/Sound/SoundTestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/Sound.h>

#include <cstring>

using soundtest::SonoAudioLibrary;
using tsr::RefCounterPtr;
using tsr::SonoSoundEngine;

namespace {

// The left channel of a 16-bit stereo wave file.
std::vector<int16_t> LeftChannel(const std::string& bytes) {
  std::vector<int16_t> left;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[pos + 4], 4);
    if (bytes.compare(pos, 4, "data") == 0) {
      const size_t end = size ? std::min<size_t>(bytes.size(), pos + 8 + size) : bytes.size();
      for (size_t i = pos + 8; i + 4 <= end; i += 4) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        left.push_back(v);
      }
      break;
    }
    pos += 8 + size + (size & 1);
  }
  return left;
}

// The peak of each run of loud samples; runs are split by at least gap quiet ones.
std::vector<int> BurstPeaks(const std::vector<int16_t>& samples, int threshold, size_t gap) {
  std::vector<int> peaks;
  size_t quiet = gap;
  for (int16_t s : samples) {
    const int level = std::abs(static_cast<int>(s));
    if (level <= threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= gap)
      peaks.push_back(0);
    quiet = 0;
    peaks.back() = std::max(peaks.back(), level);
  }
  return peaks;
}

TEST_F(SonoAudioLibrary, AClickIsHeardAndHalfTheVolumeMakesItAQuarter) {
  const std::string wave = UseWaveOutput();
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(tsr::CharConv::U8ToW(data), *window);
  ASSERT_TRUE(engine->IsEnabled());
  tsr::Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, 1.0f);
  soundtest::Wait(200);
  engine->SonoEvent(std::string("Click"), 5);
  soundtest::Wait(400);
  tsr::Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.5f);
  soundtest::Wait(200);
  engine->SonoEvent(std::string("Click"), 5);
  soundtest::Wait(700);
  engine = nullptr;

  const std::vector<int> peaks = BurstPeaks(LeftChannel(mwtest::ReadFile(wave)), 300, 4410);
  ASSERT_EQ(2u, peaks.size());
  EXPECT_GT(peaks[0], 10000);
  EXPECT_NEAR(0.25, static_cast<double>(peaks[1]) / peaks[0], 0.03);
}

} // namespace
