#pragma once

#include <DelveCore/Game/LocationScreenWaitedOp.h>

namespace DelveCore {

// Over once the location screen's smooth scroll ends.
class LocationScrollWaitedOp : public LocationScreenWaitedOp {
public:
  using LocationScreenWaitedOp::LocationScreenWaitedOp;

  const wchar_t* GetWaitedOpId() const override { return L"location_scroll"; }
  void OnLocationScreenScrollOver(LocationScreen& /*screen*/) override { m_over = true; }
};

} // namespace DelveCore
