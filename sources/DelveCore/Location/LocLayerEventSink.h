#pragma once

#include <DelveCore/Location/RenderZOrder.h>

#include <Tessera/Graphics/Graphic.h>

#include <vector>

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
  // When all OnRenderScene does in the pass is to draw these graphics in
  // order, the list, which a recursive signal then draws itself as it was
  // when the signal's lists were made; else null. A sink whose answer or
  // list changes calls LocLayer::OnSinkSignalsChanged.
  virtual const std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>>*
  GetPlainGraphics(e_RenderZOrder /*order*/) const {
    return nullptr;
  }
  // False while OnCalcScene would do nothing: a recursive signal passes the
  // sink by until the sink sets it again.
  bool IsCalcDue() const { return m_calcDue; }

protected:
  ~LocLayerEventSink() = default;
  void SetCalcDue(bool due) { m_calcDue = due; }

private:
  bool m_calcDue = true;
};

} // namespace DelveCore
