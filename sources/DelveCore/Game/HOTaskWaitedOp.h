#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Level/HOCollectorEventSink.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocationGameState;

// Over when its hidden-object task is solved; keeps the location's task flag.
class HOTaskWaitedOp : public GameWaitedOp, public HOCollectorEventSink {
public:
  // Any collector: counted, an event source of its sink, with its location
  // and its solved state.
  template <class Collector>
  explicit HOTaskWaitedOp(Collector& collector)
      : HOTaskWaitedOp(collector, collector, collector.GetLocation().GameState(),
                       collector.IsHOTaskSolved()) {}
  HOTaskWaitedOp(tsr::RefCounter& holder, tsr::EventSourceT<HOCollectorEventSink>& events,
                 LocationGameState& location, bool solved);
  ~HOTaskWaitedOp() override;
  HOTaskWaitedOp(const HOTaskWaitedOp&) = delete;
  HOTaskWaitedOp& operator=(const HOTaskWaitedOp&) = delete;

  bool IsWaitedOpOver() override { return m_over; }
  void OnHOTaskSolved(HOCollector& collector) override;

private:
  tsr::RefCounterPtr<tsr::RefCounter> m_holder;
  tsr::EventSourceT<HOCollectorEventSink>& m_events;
  LocationGameState& m_location;
  bool m_over;
};

} // namespace DelveCore
