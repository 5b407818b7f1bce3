#pragma once

namespace LoomMix {
class cBusMixer;
}

namespace Loom {

// A sound that owns a bus mixer (the bus kind); sounds routed to it output into that mixer.
class cIBusSource {
public:
  virtual ~cIBusSource() = default;
  virtual LoomMix::cBusMixer* WaveSource() = 0;
};

} // namespace Loom
