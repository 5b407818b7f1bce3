/*
 * Feeds silent chunks to an AudioRenderer and checks when it accepts, delays, drops or plays them.
 * A chunk comes with its start time and the present time; a refused chunk may be offered again
 * later, as OfferUntilTaken does. The renderer has two buffers, so a third chunk must wait until
 * one of them has been played. Volume and the sound switch come from the shared Sound singleton.
 */
#include "SoundTestSupport.h"

#include <Tessera/Sound/AudioRenderer.h>
#include <Tessera/Sound/Sound.h>

using tsr::AudioRenderer;
using tsr::RefCounterPtr;
using tsr::Sound;

namespace {

const int c_Rate = 8000;

// Mono 16-bit chunks of silence on openal-soft's null output, which plays in real time.
class AudioRendererTest : public soundtest::SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    tsr::AudioParameters parameters;
    parameters.channels = 1;
    parameters.samplesPerSecond = c_Rate;
    parameters.bitsPerSample = 16;
    renderer = new AudioRenderer(parameters);
    ASSERT_TRUE(renderer->IsInitialized()) << "no OpenAL device";
  }
  void TearDown() override {
    // The renderer is released before the base fixture takes down what it was built on.
    renderer = nullptr;
    SoundFixture::TearDown();
  }
  bool Offer(double seconds, double start, double now) {
    // With one channel the number of samples is seconds times rate, so 0.5 s gives 4000.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * c_Rate));
    return renderer->BufferData(samples.data(), static_cast<unsigned>(samples.size()), start, now);
  }
  // Offers until the chunk is taken, for at most two seconds.
  bool OfferUntilTaken(double seconds, double start, double now) {
    for (int i = 0; i < 200; ++i) {
      if (Offer(seconds, start, now))
        return true;
      soundtest::Wait(10);
    }
    return false;
  }

  RefCounterPtr<AudioRenderer> renderer;
};

TEST_F(AudioRendererTest, TheFirstChunkJoinsAtThePresent) {
  ASSERT_TRUE(renderer->Play());
  // The chunk began 0.25 s before the present, so playback must skip that part and start at an
  // offset of about 0.25.
  ASSERT_TRUE(Offer(0.5, 1.0, 1.25));
  EXPECT_TRUE(renderer->IsPlaying());
  float offset = 0;
  for (int i = 0; i < 50 && offset < 0.2f; ++i) {
    offset = renderer->GetPlaybackOffset();
    soundtest::Wait(2);
  }
  EXPECT_GE(offset, 0.24f);
  // The upper bound leaves about 0.2 s for a slow machine.
  EXPECT_LT(offset, 0.45f);
}

TEST_F(AudioRendererTest, ChunksWaitForTheirTimeAndForAFreeBuffer) {
  EXPECT_FALSE(Offer(0.5, 2.0, 1.0)) << "not due while nothing plays";
  // With nothing playing, a chunk is accepted as soon as its start time is reached.
  EXPECT_TRUE(Offer(0.5, 2.0, 2.0));
  EXPECT_TRUE(Offer(0.5, 2.5, 2.0));
  EXPECT_FALSE(Offer(0.5, 3.0, 2.0)) << "both buffers queued, none processed";
}

TEST_F(AudioRendererTest, DroppedLateChunksDoNotStopTheSound) {
  ASSERT_TRUE(renderer->Play());
  ASSERT_TRUE(Offer(0.05, 0.0, 0.0));
  ASSERT_TRUE(Offer(0.05, 0.05, 0.0));
  // Two chunks that ended long ago take the two processed buffers and are dropped.
  ASSERT_TRUE(OfferUntilTaken(0.05, 0.1, 10.0));
  ASSERT_TRUE(OfferUntilTaken(0.05, 0.15, 10.0));
  EXPECT_TRUE(OfferUntilTaken(0.5, 10.0, 10.0));
  EXPECT_TRUE(OfferUntilTaken(0.5, 10.5, 10.0));
  EXPECT_TRUE(renderer->IsPlaying());
  renderer->Stop();
  EXPECT_FALSE(renderer->IsPlaying());
  EXPECT_TRUE(Offer(0.5, 20.0, 20.0)) << "a stop rewinds the buffers";
}

TEST_F(AudioRendererTest, VolumeFollowsTheSoundEffectsUntilSetPersonally) {
  EXPECT_NEAR(0.7f, renderer->GetVolume(), 1e-5);
  // The music volume is changed first to show that the renderer ignores it.
  Sound::Instance().SetVolume(tsr::e_SoundVolume_Music, 0.1f);
  Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.3f);
  EXPECT_NEAR(0.3f, renderer->GetVolume(), 1e-5);
  renderer->SetVolumePersonal(0.5f);
  Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.9f);
  EXPECT_NEAR(0.5f, renderer->GetVolume(), 1e-5);
  // Values above 1 are clamped, so 1.5 becomes 1.
  renderer->SetVolumePersonal(1.5f);
  EXPECT_NEAR(1.0f, renderer->GetVolume(), 1e-5);
}

TEST_F(AudioRendererTest, DisabledSoundTakesEverythingAndPlaysNothing) {
  Sound::Instance().EnableSound(false);
  // With sound on, a start at 2.0 would be refused at time 1.0, and a third chunk would find no
  // free buffer.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Offer(0.5, 2.0, 1.0));
  EXPECT_TRUE(renderer->Play());
  EXPECT_FALSE(renderer->IsPlaying());
}

} // namespace
