#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Sound/SonoSoundXml.h>

namespace tsr {

// Plays and stops one sound definition. A continuous sound shared by several
// users starts with the first Play and stops with the last Stop.
class SonoSoundPlayer : public RefCounter {
public:
  SonoSoundPlayer(SonoSoundEngine& engine, SonoSoundXml& definition);
  // Sends the stop events once, however often the sound was played.
  ~SonoSoundPlayer() override;
  SonoSoundPlayer(const SonoSoundPlayer&) = delete;
  SonoSoundPlayer& operator=(const SonoSoundPlayer&) = delete;

  void Play();
  // Never counts below 0, so an unbalanced Stop cannot silence the next Play.
  void Stop();
  bool IsPlaying() const { return m_playCount > 0; }
  const SonoSoundXml& GetSonoEvents() const { return *m_definition; }

private:
  RefCounterPtr<SonoSoundEngine> m_engine;
  RefCounterPtr<SonoSoundXml> m_definition;
  int m_playCount = 0;
};

} // namespace tsr
