#pragma once
// A screen manager over the base fixture's context, its loops bounded by
// frames, released after the test.
#include "Tessera/Game/ScreenTreeSupport.h"

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/StandardScreens.h>

namespace gametest {

// Stops the sink hearing the manager, releases its screens and drops it;
// nothing without a manager.
inline void DropManager(tsr::RefCounterPtr<tsr::ScreenManager>& manager, tsr::ScreenManagerEventSink& sink) {
  if (!manager)
    return;
  manager->GetManagerEvents().RemoveSink(sink);
  manager->ReleaseScreens();
  manager = nullptr;
}

template <class Base, int Frames = 1000> class ManagerFixtureOf : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    manager = new tsr::ScreenManager(*this->context, nullptr);
    manager->GetManagerEvents().AddSink(limit);
  }
  void TearDown() override {
    ReleaseManager();
    Base::TearDown();
  }
  void ReleaseManager() { DropManager(manager, limit); }
  tsr::StandardScreens& Screens() { return manager->GetStandardScreens(); }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;
  FrameLimit limit{Frames};
};

} // namespace gametest
