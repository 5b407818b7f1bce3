#pragma once

#include <DelveCore/Location/RenderZOrder.h>

namespace DelveCore {

class LocLayer;

constexpr unsigned c_CalcSignal = 1u << c_RenderZOrderCount;
constexpr unsigned c_AllSignals = c_CalcSignal | (c_CalcSignal - 1);

// Per-frame calculation and drawing of one layer.
class LocLayerEventSink {
public:
  virtual void OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {}
  virtual void OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder /*order*/) {}
  // The signals the sink acts on: RenderPassBit(order) for each pass in which
  // OnRenderScene may draw, c_CalcSignal when OnCalcScene does anything. A
  // recursive signal calls the sink for these only; a sink whose answer
  // changes calls LocLayer::OnSinkSignalsChanged.
  virtual unsigned GetSignals() const { return c_AllSignals; }

protected:
  ~LocLayerEventSink() = default;
};

} // namespace DelveCore
