#pragma once
// The demo window with a screen manager and a new game state over the demo
// data; the state goes after the manager's screens are released.
#include "Support/DemoScreensFixture.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameState.h>

namespace gamedemo {

class DemoStateFixture : public demotest::DemoScreensFixture {
protected:
  // parallax: turned on before the state is made.
  explicit DemoStateFixture(bool twoLanguages = false, bool parallax = false)
      : DemoScreensFixture(twoLanguages), m_parallax(parallax) {}
  void SetUp() override {
    DemoScreensFixture::SetUp();
    if (HasFatalFailure())
      return;
    if (m_parallax)
      DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
  }
  void TearDown() override {
    ReleaseManager();
    state = nullptr;
    DemoScreensFixture::TearDown();
  }

  tsr::RefCounterPtr<DelveCore::GameState> state;

private:
  bool m_parallax;
};

} // namespace gamedemo
