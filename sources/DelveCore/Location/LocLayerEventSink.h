#pragma once

#include <DelveCore/Location/RenderZOrder.h>

namespace DelveCore {

class LocLayer;

// Per-frame calculation and drawing of one layer.
class LocLayerEventSink {
public:
  virtual void OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {}
  virtual void OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder /*order*/) {}

protected:
  ~LocLayerEventSink() = default;
};

} // namespace DelveCore
