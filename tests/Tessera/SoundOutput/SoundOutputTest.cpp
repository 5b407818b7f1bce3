// What the binding plays, as openal-soft's wave backend writes it. A program
// of its own: openal-soft reads its configuration once, at the first call.
#include "Tessera/Sound/SoundTestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/Sound.h>

using soundtest::SonoAudioLibrary;
using tsr::RefCounterPtr;
using tsr::SonoSoundEngine;

namespace {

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

  const std::vector<int> peaks =
      mwtest::BurstPeaks(mwtest::WaveLeftChannel(mwtest::ReadFile(wave)), 300, 4410);
  ASSERT_EQ(2u, peaks.size());
  EXPECT_GT(peaks[0], 10000);
  EXPECT_NEAR(0.25, static_cast<double>(peaks[1]) / peaks[0], 0.03);
}

} // namespace
