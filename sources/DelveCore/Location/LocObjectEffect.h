#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerEventSink.h>

namespace DelveCore {

class LocGraphic;
class LocLayer;
class LocObject;

// An effect on one object's picture, stepped through the layer events of the
// object's layer. Over once the object is released.
class LocObjectEffect : public LocEffect, public LocLayerEventSink {
public:
  ~LocObjectEffect() override;
  LocObjectEffect(const LocObjectEffect&) = delete;
  LocObjectEffect& operator=(const LocObjectEffect&) = delete;

  bool IsEffectOver() const override;
  LocObject* GetObject() const { return m_object.Get(); }
  unsigned GetSignals() const override { return c_CalcSignal; }

protected:
  explicit LocObjectEffect(LocObject& object);
  // The object's picture; null once over or for an object without one.
  LocGraphic* Image() const;
  void Listen();
  // Stops listening and lets go of the object, without a signal.
  void LetGo();
  // LetGo, then the over signal.
  void End();

  tsr::RefCounterPtr<LocObject> m_object;
  tsr::RefCounterPtr<LocLayer> m_layer;
  bool m_listening = false;
};

// Move, turn, fade to an alpha and zoom: a rate from the picture's value at
// construction, steps clamped to the remaining time. A time of 0 or less puts
// the end state in place at once; the effect is then over from the start and
// never signals.
class LocObjectTimedEffect : public LocObjectEffect {
public:
  void OnCalcScene(LocLayer& layer, float dt) override;
  float GetRemainingTime() const { return m_remaining; }

protected:
  LocObjectTimedEffect(LocObject& object, float time) : LocObjectEffect(object), m_remaining(time) {}
  // Called by each kind at the end of its constructor.
  void Start();
  virtual void Prepare(LocGraphic& image, float time) = 0;
  virtual void Step(LocGraphic& image, float step) = 0;
  // Also after the last step, so rounding never leaves the end value missed.
  virtual void ApplyEnd(LocGraphic& image) = 0;

private:
  float m_remaining;
};

} // namespace DelveCore
