#pragma once
// A task panel of type Panel on the panels fixture's screen, binding through
// the factory.
#include "DelveCore/HOTaskUI/HOPanelsFixture.h"

namespace hotest {

template <class Panel> class HOPanelFixture : public HOPanelsFixture {
protected:
  void TearDown() override {
    Release(panel.Get());
    panel = nullptr;
    HOPanelsFixture::TearDown();
  }
  // A new panel in place of the last one, shown and binding through the factory.
  void NewPanel() {
    if (panel)
      panel->RemoveSink(cleared);
    panel = Show<Panel>();
    panel->SetUIBinding(&factory, nullptr, nullptr);
  }

  TaskBindingFactory factory;
  tsr::RefCounterPtr<Panel> panel;
};

} // namespace hotest
