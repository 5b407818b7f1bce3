#pragma once

#include <DelveCore/Location/RenderZOrder.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocEffect;

class LocEffectEventSink {
public:
  // The effect has finished; it reports over from now on.
  virtual void OnLocEffectOver(LocEffect& /*effect*/) {}
  // The effect delivered its object to the interface.
  virtual void OnLocEffectUIBinded(LocEffect& /*effect*/) {}

protected:
  ~LocEffectEventSink() = default;
};

// A short-lived visual process of a location.
class LocEffect : public tsr::RefCounter, public tsr::EventSourceT<LocEffectEventSink> {
public:
  ~LocEffect() override = default;
  virtual void CalcScene(float /*dt*/) {}
  virtual void Render(e_RenderZOrder /*pass*/, int /*level*/) {}
  virtual bool IsEffectOver() const { return false; }

protected:
  // Kinds call this once they report over; the effect stays alive through
  // the signal even when a listener drops the last other reference.
  void SignalEffectOver();
};

// An effect that can be asked to wind down on its own.
class LocStoppableEffect : public LocEffect {
public:
  virtual void StopEffect() = 0;
};

} // namespace DelveCore
