#pragma once

#include <DelveCore/GameUI/UIBinding.h>
#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Graphics/AnimateTraveling.h>

#include <string>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocLayer;
class LocObject;
class Location;

// A found object swells, turns, shrinks and fades; then a bang bursts where
// it was and a trail flies to its interface binding. Stepped and drawn
// through the object's layer.
class LocVanishEffect : public LocEffect,
                        public LocLayerEventSink,
                        public tsr::TravelingPathCensor,
                        public LocationEventSink {
public:
  // The settings the effect runs with.
  struct Parameters {
    float inflateScale = 2.0f;
    float deflateScale = 0.2f;
    float inflateTime = 0.5f;
    float deflateTime = 0.5f;
    float inflateRotationSpeed = 40.0f;
    float deflateRotationSpeed = 40.0f;
    float trailSpeed = 100.0f;
    std::wstring sonoEvent;
  };

  // From "project/Effects/SearchObjectVanish". Times below 1e-4 become 1e-4;
  // scales under which an image of the given scale would never shrink away
  // fall back to the defaults with a warning.
  static Parameters ReadParameters(float imageScale);

  LocVanishEffect(LocObject& object, Location& location);
  ~LocVanishEffect() override;
  LocVanishEffect(const LocVanishEffect&) = delete;
  LocVanishEffect& operator=(const LocVanishEffect&) = delete;

  bool IsEffectOver() const override { return m_object.IsNull(); }
  tsr::TParticleEmitter* GetBang() const { return m_bang.Get(); }
  tsr::TParticleEmitter* GetTrail() const { return m_trail.Get(); }
  tsr::AnimateTraveling* GetTrailPath() const { return m_trailPath.Get(); }
  const Parameters& GetParameters() const { return m_parameters; }

  void OnCalcScene(LocLayer& layer, float dt) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(e_RenderZOrder_InterfaceTop); }
  bool AdjustCurrentDestination(const tsr::AnimateTraveling& travel, int index, int direction,
                                tsr::PointT<float>& destination) override;
  void OnEndLocationLoop(Location& location) override;

private:
  bool StepImage(float dt);
  bool StepParticles(float dt);
  void PrepareEmitter(const wchar_t* name, const tsr::PointT<float>& position,
                      tsr::RefCounterPtr<tsr::TParticleEmitter>& out) const;
  void EndVanish();

  tsr::RefCounterPtr<LocObject> m_object;
  tsr::RefCounterPtr<LocLayer> m_layer;
  tsr::RefCounterPtr<UIBinding> m_binding;
  int m_token = -1;
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_bang;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_trail;
  tsr::RefCounterPtr<tsr::AnimateTraveling> m_trailPath;
  Parameters m_parameters;
  float m_scaleRate = 1.0f;
  float m_fadeRate = 2.0f;
  bool m_arrivalSignalled = false;
};

} // namespace DelveCore
