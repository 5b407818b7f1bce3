#pragma once
// The object fixture with a context whose audio engine sends its events to
// the recording library.
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Sound/SonoSoundEngine.h>

#include <string>
#include <vector>

namespace objtest {

class RecordingSoundFixture : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    screen = nullptr;
    context = nullptr;
    engine = new tsr::SonoSoundEngine(L"data", *window);
    ASSERT_TRUE(engine->IsEnabled());
    context = new tsr::GameContext(*renderer, engine);
    screen = new TestScreen(*context);
    start = library.calls.size();
  }
  void TearDown() override {
    screen = nullptr;
    context = nullptr;
    engine = nullptr;
    ObjectFixture::TearDown();
  }
  // The event names heard since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard = Events(start);
    start = library.calls.size();
    return heard;
  }

  tsr::RefCounterPtr<tsr::SonoSoundEngine> engine;
  size_t start = 0;
};

} // namespace objtest
