#pragma once
// A task panel of type Panel on the recording-sound fixture's screen, shown
// on its task board with its cleared events recorded; the location and the
// collector a test binds go with it.
#include "DelveCore/Level/HOTestSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/Location.h>

namespace hotest {

template <class Panel> class HOPanelFixture : public objtest::RecordingSoundFixture {
protected:
  void TearDown() override {
    if (panel) {
      panel->SetHOTask(nullptr);
      panel->RemoveSink(cleared);
    }
    panel = nullptr;
    collector = nullptr;
    location = nullptr;
    RecordingSoundFixture::TearDown();
  }
  // A new panel in place of the last one, enabled as the interface shows it
  // on its task board, binding through the factory.
  void NewPanel() {
    if (panel)
      panel->RemoveSink(cleared);
    panel = new Panel(*screen);
    panel->GetTPanel().SetEnabled(true);
    panel->AddSink(cleared);
    panel->SetUIBinding(&factory, nullptr, nullptr);
  }

  TaskBindingFactory factory;
  ClearedRecorder cleared;
  tsr::RefCounterPtr<Panel> panel;
  tsr::RefCounterPtr<DelveCore::Location> location;
  tsr::RefCounterPtr<DelveCore::SearchPoolHOCollector> collector;
};

} // namespace hotest
