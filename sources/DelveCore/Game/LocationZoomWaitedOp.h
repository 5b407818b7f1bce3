#pragma once

#include <DelveCore/Game/LocationScreenWaitedOp.h>

namespace DelveCore {

// Over once the location screen's smooth zoom ends.
class LocationZoomWaitedOp : public LocationScreenWaitedOp {
public:
  using LocationScreenWaitedOp::LocationScreenWaitedOp;

  void OnLocationScreenZoomOver(LocationScreen& /*screen*/) override { m_over = true; }
};

} // namespace DelveCore
