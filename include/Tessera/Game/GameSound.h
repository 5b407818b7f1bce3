#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Sound/SonoSoundXml.h>
#include <Tessera/Sound/Sound.h>

#include <vector>

namespace tsr {

// The run's interactive-audio engine and its music stack: the top of the
// stack is the playing music.
class GameSound {
public:
  // Reads the default main music from "framework/TSonoMusic/MainMusic";
  // throws when that node is missing.
  explicit GameSound(SonoSoundEngine& engine);
  // Every music on the stack sends its stop events, bottom first.
  ~GameSound();
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  SonoSoundEngine& SonoEngine() const { return *m_engine; }
  static Sound& GlobalSound() { return Sound::Instance(); }

  // Null pushes the default main music.
  void PushPlayMusic(SonoSoundXml* music);
  void PopMusic();
  size_t GetMusicCount() const { return m_stack.size(); }

private:
  RefCounterPtr<SonoSoundEngine> m_engine;
  std::vector<RefCounterPtr<SonoSoundXml>> m_stack;
  RefCounterPtr<SonoSoundXml> m_defaultMusic;
};

} // namespace tsr
