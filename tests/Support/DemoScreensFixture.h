#pragma once
// The demo window with a screen manager over its context, whose screens are
// released before the window goes; with two languages the locale offers EN
// (chosen) and DE.
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/ScreenManager.h>

namespace demotest {

class DemoScreensFixture : public DemoWindowFixture {
protected:
  explicit DemoScreensFixture(bool twoLanguages = false) : m_twoLanguages(twoLanguages) {}
  void SetUp() override {
    DemoWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    if (m_twoLanguages) {
      mwtest::TwoLanguages persist;
      tsr::Locale::Instance().LoadLocale(persist);
    }
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    ReleaseManager();
    DemoWindowFixture::TearDown();
  }
  void ReleaseManager() {
    if (manager)
      manager->ReleaseScreens();
    manager = nullptr;
  }

  tsr::RefCounterPtr<tsr::ScreenManager> manager;

private:
  bool m_twoLanguages;
};

} // namespace demotest
