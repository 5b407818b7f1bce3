#pragma once
// A screen fixture whose manual screen sounds through an audio engine that
// reaches a recording library.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Tessera/Sound/SoundTestSupport.h"

#include <Tessera/Sound/SonoSoundEngine.h>

#include <string>
#include <vector>

namespace loctest {

// A new context with the engine, and a new manual screen on it.
inline tsr::RefCounterPtr<tsr::SonoSoundEngine> UseSoundEngine(ScreenFixture& fixture) {
  fixture.screen = nullptr;
  fixture.context = nullptr;
  tsr::RefCounterPtr<tsr::SonoSoundEngine> engine = new tsr::SonoSoundEngine(L"data", *fixture.window);
  fixture.context = new tsr::GameContext(*fixture.renderer, engine);
  fixture.screen = new ManualScreen(*fixture.context);
  return engine;
}

// The screen, context and engine go before the fixture; the library is no
// longer the audio library.
inline void ReleaseSoundScreen(std::unique_ptr<ScreenFixture>& fixture,
                               tsr::RefCounterPtr<tsr::SonoSoundEngine>& engine) {
  fixture->screen = nullptr;
  fixture->context = nullptr;
  engine = nullptr;
  fixture.reset();
  tsr::SonoLibrary::Replace(nullptr);
}

// The events the library heard since `seen`, without the engine's set-up
// and volume events; `seen` moves on.
inline std::vector<std::string> HeardSince(const soundtest::RecordingLibrary& library, size_t& seen) {
  std::vector<std::string> heard;
  for (size_t i = seen; i < library.calls.size(); ++i) {
    const std::string& what = library.calls[i].what;
    if (what.rfind("init", 0) != 0 && what.find("Volume") == std::string::npos)
      heard.push_back(what);
  }
  seen = library.calls.size();
  return heard;
}

} // namespace loctest
