#pragma once
// Tree screens under a screen manager over the base fixture's context, its
// frames bounded; no tree screen outlives the released screens.
#include "Tessera/Game/ManagerFixtureOf.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <string>

namespace gametest {

template <class Base> class TreeManagerFixture : public ManagerFixtureOf<Base, 3000> {
protected:
  void TearDown() override {
    this->ReleaseManager();
    EXPECT_EQ(0, TreeScreen::alive) << "screens leaked";
    ManagerFixtureOf<Base, 3000>::TearDown();
  }
  tsr::RefCounterPtr<TreeScreen> Make(const std::string& name) {
    return new TreeScreen(*this->context, log, name);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame(this->context->GetRenderer(), *this->manager->GetRootScreen());
  }
  size_t PopupCount() const { return gametest::PopupCount(*this->manager); }

  Log log;
};

} // namespace gametest
