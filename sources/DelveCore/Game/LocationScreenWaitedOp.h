#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/LocationScreen/LocationScreenEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class LocationScreen;

// Listens to the location screen's events while it exists; a kind ends the
// wait from the one event it waits for.
class LocationScreenWaitedOp : public GameWaitedOp, public LocationScreenEventSink {
public:
  explicit LocationScreenWaitedOp(LocationScreen& screen);
  ~LocationScreenWaitedOp() override;
  LocationScreenWaitedOp(const LocationScreenWaitedOp&) = delete;
  LocationScreenWaitedOp& operator=(const LocationScreenWaitedOp&) = delete;

  bool IsWaitedOpOver() override { return m_over; }

protected:
  bool m_over = false;

private:
  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
};

} // namespace DelveCore
