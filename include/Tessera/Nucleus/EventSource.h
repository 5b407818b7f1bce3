#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

namespace tsr {

// Multicast event source. A sink removed during a signal pass is skipped; a
// sink added during a pass is first called by the next pass. A blocked source
// calls nobody; a trap sink, when set, is the only one called. A sink that
// throws does not keep the event from the others: the pass goes on, and the
// first failure leaves Signal, as it was thrown, once every sink was called.
template <class Sink> class EventSourceT {
public:
  class EventSourceImplData final : public RefCounter {
  public:
    std::vector<Sink*> sinks;
    bool blocked = false;
    Sink* trapSink = nullptr;
    bool signalling = false;
  };

  EventSourceT() : m_data(new EventSourceImplData) {}
  // Copies get their own (empty) sink list.
  EventSourceT(const EventSourceT&) : m_data(new EventSourceImplData) {}
  EventSourceT& operator=(const EventSourceT&) { return *this; }
  ~EventSourceT() = default;

  void AddSink(Sink& sink) const {
    auto& sinks = m_data->sinks;
    if (!m_data->signalling) {
      for (auto& slot : sinks) {
        if (!slot) {
          slot = &sink;
          return;
        }
      }
    }
    sinks.push_back(&sink);
  }

  // Puts the sink's first registration after every other sink (registers it
  // when it is not). Outside a pass the sinks after it move up one slot;
  // during a pass it is appended like a new sink.
  void MoveSinkToEnd(Sink& sink) const {
    auto& sinks = m_data->sinks;
    const auto found = std::find(sinks.begin(), sinks.end(), &sink);
    if (found == sinks.end() || m_data->signalling) {
      RemoveSink(sink);
      sinks.push_back(&sink);
      return;
    }
    std::rotate(found, found + 1, sinks.end());
  }

  void RemoveSink(Sink& sink) const {
    for (auto& slot : m_data->sinks) {
      if (slot == &sink) {
        slot = nullptr;
        return;
      }
    }
  }

  // handler: a member function of Sink taking the source and at most one argument.
  template <class Handler, class Source> void Signal(Handler handler, Source& source) const {
    Pass([&](Sink& sink) { (sink.*handler)(source); });
  }

  template <class Handler, class Source, class Arg>
  void Signal(Handler handler, Source& source, const Arg& arg) const {
    Pass([&](Sink& sink) { (sink.*handler)(source, arg); });
  }

  bool IsBlocked() const { return m_data->blocked; }
  void SetBlocked(bool blocked) const { m_data->blocked = blocked; }
  Sink* GetTrapSink() const { return m_data->trapSink; }
  void SetTrapSink(Sink* sink) const { m_data->trapSink = sink; }
  // Clears the trap only when it is still the given sink.
  void ClearTrapSink(Sink* sink) const {
    if (m_data->trapSink == sink)
      m_data->trapSink = nullptr;
  }
  bool IsSignalling() const { return m_data->signalling; }

  // The sinks a signal would call now: none while blocked, the trap sink
  // alone while one is set, otherwise every registered sink in order.
  std::vector<Sink*> GetReachedSinks() const {
    if (m_data->blocked)
      return {};
    if (m_data->trapSink)
      return {m_data->trapSink};
    std::vector<Sink*> reached;
    for (Sink* sink : m_data->sinks)
      if (sink)
        reached.push_back(sink);
    return reached;
  }

  // Signals the given sinks that are still registered, whatever a block or
  // a trap says, and, when others is set, those a signal reaches now; each
  // once, registered ones in registration order. Failures as in Signal.
  template <class Handler, class Source, class Arg>
  void SignalTo(const std::vector<Sink*>& chosen, bool others, Handler handler, Source& source,
                const Arg& arg) const {
    std::vector<Sink*> calls = chosen;
    if (others) {
      for (Sink* sink : GetReachedSinks())
        if (std::find(calls.begin(), calls.end(), sink) == calls.end())
          calls.push_back(sink);
    }
    if (calls.empty())
      return;
    const auto call = [&](Sink& sink) { (sink.*handler)(source, arg); };
    // A trap sink that is not registered here is reached all the same.
    Sink* trap = m_data->trapSink;
    const auto& sinks = m_data->sinks;
    if (others && trap && std::find(sinks.begin(), sinks.end(), trap) == sinks.end()) {
      calls.erase(std::find(calls.begin(), calls.end(), trap));
      call(*trap);
    }
    PassRegistered(
        [&](Sink& sink) {
          const auto found = std::find(calls.begin(), calls.end(), &sink);
          if (found == calls.end())
            return false;
          calls.erase(found);
          return true;
        },
        call);
  }

  // Calls f with every registered sink, in the order a signal would.
  template <class F> void ForEachSink(F&& f) const {
    for (Sink* sink : m_data->sinks)
      if (sink)
        f(*sink);
  }

private:
  // Restores the signalling mark and gives back the pass's reference even
  // when a handler throws.
  struct PassGuard {
    RefCounterPtr<EventSourceImplData> data;
    bool wasSignalling;
    explicit PassGuard(EventSourceImplData* d) : data(d), wasSignalling(d->signalling) {
      d->signalling = true;
    }
    ~PassGuard() { data->signalling = wasSignalling; }
  };

  template <class Call> void Pass(Call&& call) const {
    if (m_data->blocked)
      return;
    if (Sink* trap = m_data->trapSink) {
      call(*trap);
      return;
    }
    if (m_data->sinks.empty())
      return;
    PassRegistered([](Sink&) { return true; }, call);
  }

  // Calls the registered sinks that choose admits, in order; a failure
  // leaves once every one was called.
  template <class Choose, class Call> void PassRegistered(Choose&& choose, Call&& call) const {
    std::exception_ptr failure;
    {
      PassGuard guard(m_data.Get());
      const std::size_t n = guard.data->sinks.size();
      for (std::size_t i = 0; i < n; ++i) {
        Sink* sink = guard.data->sinks[i];
        if (!sink || !choose(*sink))
          continue;
        try {
          call(*sink);
        } catch (...) {
          if (!failure)
            failure = std::current_exception();
        }
      }
    }
    if (failure)
      std::rethrow_exception(failure);
  }

  RefCounterPtr<EventSourceImplData> m_data;
};

} // namespace tsr
