#pragma once
// A screen manager over the control fixture's context, released after the test.
#include "Tessera/Game/Objects/ControlTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <Tessera/Game/ScreenManager.h>

namespace screentest {

class ManagerFixture : public objtest::ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    manager = new tsr::ScreenManager(*context, nullptr);
    manager->GetManagerEvents().AddSink(limit);
  }
  void TearDown() override {
    manager->GetManagerEvents().RemoveSink(limit);
    manager->ReleaseScreens();
    manager = nullptr;
    ControlFixture::TearDown();
  }
  tsr::StandardScreens& Screens() { return manager->GetStandardScreens(); }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;
  gametest::FrameLimit limit{1000};
};

} // namespace screentest
