#pragma once
// A real window over the demo data with a screen manager, a new game, and
// the location screens a test makes; the interface screen is the test's own.
#include "DelveCore/Game/DemoStateFixture.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/ScreenManager.h>

#include <vector>

namespace gameuitest {

class InterfaceFixture : public gamedemo::DemoStateFixture {
protected:
  void SetUp() override {
    DemoStateFixture::SetUp();
    if (HasFatalFailure())
      return;
    state->RestartGame();
  }
  // After the test's own interface screen is disposed.
  void TearDown() override {
    for (const tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>& made : locationScreens)
      made->Dispose(false);
    locationScreens.clear();
    DemoStateFixture::TearDown();
  }
  DelveCore::Location& Find(const wchar_t* name) const {
    return *state->GetLocationManager().FindLocation(name);
  }
  // A location screen of the named location, disposed at the end of the test.
  DelveCore::LocationScreen& MakeLocationScreen(const wchar_t* name) {
    tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> made;
    DelveCore::LocationScreen::Create(*context, nullptr, Find(name), tsr::ProgressInfo::NoProgress(), made);
    locationScreens.push_back(made);
    return *made;
  }

  std::vector<tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>> locationScreens;
};

} // namespace gameuitest
