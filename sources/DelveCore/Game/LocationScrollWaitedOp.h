#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/LocationScreen/LocationScreenEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class LocationScreen;

// Over once the location screen's smooth scroll ends.
class LocationScrollWaitedOp : public GameWaitedOp, public LocationScreenEventSink {
public:
  explicit LocationScrollWaitedOp(LocationScreen& screen);
  ~LocationScrollWaitedOp() override;
  LocationScrollWaitedOp(const LocationScrollWaitedOp&) = delete;
  LocationScrollWaitedOp& operator=(const LocationScrollWaitedOp&) = delete;

  const wchar_t* GetWaitedOpId() const override { return L"location_scroll"; }
  bool IsWaitedOpOver() override { return m_over; }
  void OnLocationScreenScrollOver(LocationScreen& screen) override;

private:
  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
  bool m_over = false;
};

} // namespace DelveCore
