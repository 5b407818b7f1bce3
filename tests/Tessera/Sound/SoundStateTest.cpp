/*
 * Checks volumes, the enabled state and the signals of a Sound built on a function that answers
 * whether hardware exists. A sink counts what the Sound reports, so the tests see both the
 * resulting state and whether a call was a real change. Log checks rely on the fixture's temporary
 * folder.
 */
#include "SoundTestSupport.h"

#include <Tessera/Sound/Sound.h>
#include <Tessera/Sound/SoundVolumeSnapshot.h>

#include <cmath>
#include <limits>

using tsr::Sound;

namespace {

bool Present() {
  return true;
}
bool Absent() {
  return false;
}

// Declared after the Sound in each test and so destroyed before it; that is why the tests remove
// it from the Sound at their end.
class Counter : public tsr::SoundEventSink {
public:
  void OnSoundEnabledStateChanged(Sound&) override { ++enabledChanges; }
  void OnSoundVolumeChanged(Sound&, tsr::e_SoundVolume kind) override { kinds.push_back(kind); }
  int enabledChanges = 0;
  std::vector<int> kinds;
};

using SoundState = soundtest::SoundFixture;

TEST_F(SoundState, VolumesStartAtTheDefaultAndSignalOnlyRealChanges) {
  Sound sound(&Present);
  Counter counter;
  sound.AddSink(counter);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_FLOAT_EQ(0.7f, sound.GetVolume(static_cast<tsr::e_SoundVolume>(kind)));
  sound.SetVolume(tsr::e_SoundVolume_Music, Sound::c_DefaultVolume);
  EXPECT_TRUE(counter.kinds.empty());
  sound.SetVolume(tsr::e_SoundVolume_Music, 0.3f);
  sound.SetVolume(tsr::e_SoundVolume_Music, 0.3f);
  EXPECT_EQ(std::vector<int>{tsr::e_SoundVolume_Music}, counter.kinds);
  sound.RemoveSink(counter);
}

TEST_F(SoundState, VolumesAreClampedAndNotANumberIsIgnored) {
  Sound sound(&Present);
  const struct {
    float value, expected;
  } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f}};
  for (const auto& c : cases) {
    sound.SetVolume(tsr::e_SoundVolume_Environments, c.value);
    EXPECT_FLOAT_EQ(c.expected, sound.GetVolume(tsr::e_SoundVolume_Environments)) << c.value;
  }
}

TEST_F(SoundState, EnablingSignalsOnlyWithHardware) {
  for (bool hardware : {true, false}) {
    Sound sound(hardware ? &Present : &Absent);
    Counter counter;
    sound.AddSink(counter);
    sound.EnableSound(true); // already enabled
    sound.EnableSound(false);
    EXPECT_FALSE(sound.IsSoundEnabled());
    sound.EnableSound(true);
    EXPECT_EQ(hardware, sound.IsSoundEnabled());
    // Off and on again make two changes; the first call finds the sound already on and adds none.
    EXPECT_EQ(hardware ? 2 : 0, counter.enabledChanges) << hardware;
    sound.SetVolume(tsr::e_SoundVolume_SoundEffects, 0.2f);
    EXPECT_EQ(hardware ? 1u : 0u, counter.kinds.size()) << hardware;
    sound.RemoveSink(counter);
  }
}

TEST_F(SoundState, RestoringASnapshotSignalsOncePerChangedVolume) {
  Sound sound(&Present);
  tsr::RefCounterPtr<tsr::SoundVolumeSnapshot> snapshot = sound.CreateVolumeSnapshot();
  sound.SetVolume(tsr::e_SoundVolume_SoundEffects, 0.2f);
  sound.SetVolume(tsr::e_SoundVolume_Music, 0.4f);
  // Music is back at the snapshot's value, so restoring changes the sound effects alone. The sink
  // joins after these calls and sees only the restore.
  sound.SetVolume(tsr::e_SoundVolume_Music, Sound::c_DefaultVolume);
  Counter counter;
  sound.AddSink(counter);
  snapshot->Restore();
  EXPECT_EQ(std::vector<int>{tsr::e_SoundVolume_SoundEffects}, counter.kinds);
  EXPECT_FLOAT_EQ(0.7f, sound.GetVolume(tsr::e_SoundVolume_SoundEffects));
  sound.RemoveSink(counter);
}

TEST_F(SoundState, WithoutHardwareEveryVolumeIsZeroAndTheLogSaysSo) {
  Sound sound(&Absent);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(0.0f, sound.GetVolume(static_cast<tsr::e_SoundVolume>(kind)));
  EXPECT_FALSE(sound.IsSoundHardwareAvailable());
  EXPECT_NE(std::string::npos, SoundLog().find("(Error) Sound hardware is not available."));
}

} // namespace
