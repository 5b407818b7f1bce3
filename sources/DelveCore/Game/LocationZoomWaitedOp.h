#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/LocationScreen/LocationScreenEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class LocationScreen;

// Over once the location screen's smooth zoom ends.
class LocationZoomWaitedOp : public GameWaitedOp, public LocationScreenEventSink {
public:
  explicit LocationZoomWaitedOp(LocationScreen& screen);
  ~LocationZoomWaitedOp() override;
  LocationZoomWaitedOp(const LocationZoomWaitedOp&) = delete;
  LocationZoomWaitedOp& operator=(const LocationZoomWaitedOp&) = delete;

  bool IsWaitedOpOver() override { return m_over; }
  void OnLocationScreenZoomOver(LocationScreen& screen) override;

private:
  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
  bool m_over = false;
};

} // namespace DelveCore
