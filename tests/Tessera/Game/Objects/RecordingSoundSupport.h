#pragma once
// An object fixture (Base) with a context whose audio engine sends its
// events to the recording library.
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Sound/SonoSoundEngine.h>

#include <string>
#include <vector>

namespace objtest {

template <class Base> class RecordingSoundFixtureOf : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    this->screen = nullptr;
    this->context = nullptr;
    engine = new tsr::SonoSoundEngine(L"data", *this->window);
    ASSERT_TRUE(engine->IsEnabled());
    this->context = new tsr::GameContext(*this->renderer, engine);
    this->screen = new TestScreen(*this->context);
    start = this->library.calls.size();
  }
  void TearDown() override {
    this->screen = nullptr;
    this->context = nullptr;
    engine = nullptr;
    Base::TearDown();
  }
  // The event names heard since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard = this->Events(start);
    start = this->library.calls.size();
    return heard;
  }

  tsr::RefCounterPtr<tsr::SonoSoundEngine> engine;
  size_t start = 0;
};

class RecordingSoundFixture : public RecordingSoundFixtureOf<ObjectFixture> {};

} // namespace objtest
