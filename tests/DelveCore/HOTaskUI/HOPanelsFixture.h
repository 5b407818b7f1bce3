#pragma once
// Task panels on the recording-sound fixture's screen, shown on their task
// board with their cleared events recorded; the location and the collector a
// test binds go with them.
#include "DelveCore/Level/HOTestSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/Location.h>

namespace hotest {

class HOPanelsFixture : public objtest::RecordingSoundFixture {
protected:
  void TearDown() override {
    collector = nullptr;
    location = nullptr;
    RecordingSoundFixture::TearDown();
  }
  // A new panel, enabled as the interface shows it on its task board.
  template <class Panel> tsr::RefCounterPtr<Panel> Show() {
    tsr::RefCounterPtr<Panel> panel = new Panel(*screen);
    panel->GetTPanel().SetEnabled(true);
    panel->AddSink(cleared);
    return panel;
  }
  // Unbinds the panel's task and stops recording it.
  void Release(DelveCore::HOPanel* panel) {
    if (panel) {
      panel->SetHOTask(nullptr);
      panel->RemoveSink(cleared);
    }
  }

  ClearedRecorder cleared;
  tsr::RefCounterPtr<DelveCore::Location> location;
  tsr::RefCounterPtr<DelveCore::SearchPoolHOCollector> collector;
};

} // namespace hotest
