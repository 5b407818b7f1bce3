#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocParticleEffect.h>
#include <DelveCore/Location/LocParticleSample.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class Location;

// The particle samples of a location, the effects running from them, and the
// names that wait for a screen to start.
class LocationParticles final : public LocLayerEventSink {
public:
  using Samples = std::vector<tsr::RefCounterPtr<LocParticleSample>>;
  using Effects = std::vector<tsr::RefCounterPtr<LocParticleEffect>>;

  explicit LocationParticles(Location& location);
  ~LocationParticles();
  LocationParticles(const LocationParticles&) = delete;
  LocationParticles& operator=(const LocationParticles&) = delete;

  // Settings: the "ParticleSample" children of the node, in order.
  void LoadSettings(const tsr::SettingsNode& node);
  void SaveSettings(tsr::XmlNode& node) const;
  LocParticleSample& AddSample();
  void RemoveSample(LocParticleSample& sample);
  const Samples& GetSamples() const { return m_samples; }
  // The first sample of exactly that name; null when none.
  LocParticleSample* FindSample(const std::wstring& name) const;

  // Loads the emitters, then starts the "Auto" samples once and the waiting names.
  void InitializeRendering(LocationInfoScreen& screen, tsr::ProgressInfo progress);
  // The running names wait for the next screen.
  void ResetRendering();

  // Throws what creating the effect throws.
  LocParticleEffect& StartEffect(LocParticleSample& sample);
  // Without a screen the name waits; errors are logged and swallowed.
  void StartEffect(const std::wstring& name);
  // The effects of that name stop emitting and go when their particles are gone.
  void StopEffect(const std::wstring& name);
  void StartEffects(e_ParticleEffectStartCondition condition);
  void StartAllEffects();
  // Every effect goes at once; nothing waits.
  void CancelAllEffects();
  const Effects& GetEffects() const { return m_effects; }
  const std::vector<std::wstring>& GetPendingNames() const { return m_pending; }
  bool AreAutoEffectsStarted() const { return m_autoEffectsStarted; }

  void ResetGameState();
  void SaveGameState(tsr::XmlNode& node) const;
  // A null node cancels everything and leaves the "Auto" samples to start again.
  void LoadGameState(const tsr::SettingsNode* node);
  // The running, not stopped names and the waiting ones: sorted, each once, joined by ",".
  std::wstring GetStartedEffects() const;

  void OnCalcScene(LocLayer& layer, float elapsed) override;
  unsigned GetSignals() const override { return c_CalcSignal; }

private:
  void StartPending();
  // Starts every sample that matches; a failure is logged and the rest still start.
  template <class Match> void StartMatching(Match match);

  Location& m_location;
  tsr::ScreenRefCounterPtr<LocationInfoScreen> m_screen;
  Samples m_samples;
  Effects m_effects;
  std::vector<std::wstring> m_pending;
  bool m_autoEffectsStarted = false;
};

} // namespace DelveCore
