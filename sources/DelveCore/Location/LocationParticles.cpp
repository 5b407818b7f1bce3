/*
 * Runs a location's particle effects and carries them across screens and saved games. Samples are
 * the patterns and effects the running instances; a start by name without a screen is kept as a
 * waiting name. InitializeRendering prepares the samples for a screen and then starts what waits,
 * while ResetRendering turns the running effects back into names. In between, the root layer's
 * calculation signal drops the effects that are over.
 */
#include <DelveCore/Location/LocationParticles.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <set>

namespace DelveCore {

namespace {

// The error of a broken effects file was logged when the emitters were loaded.
void LogStartFailure(const std::wstring& name, const tsr::Exception& e) {
  tsr::LogStream(tsr::e_LogRecord_Warning)
      << L"Particle sample '" << name << L"' did not start: " << e.GetText() << std::endl;
}

} // namespace

// The root layer is given this object itself as a sink, so the destructor has to take it out
// again. The location and its root layer must therefore outlive this object.
LocationParticles::LocationParticles(Location& location) : m_location(location) {
  m_location.GetRootLayer().GetEvents().AddSink(*this);
}

LocationParticles::~LocationParticles() {
  m_location.GetRootLayer().GetEvents().RemoveSink(*this);
}

// The new list replaces the old one only after every child has been read, so an exception on the
// way leaves m_samples as it was. The samples are not given a screen here; InitializeRendering
// does that.
void LocationParticles::LoadSettings(const tsr::SettingsNode& node) {
  Samples samples;
  ForEachChild(node, [&](const tsr::SettingsNode& child) {
    if (child.GetName() != L"ParticleSample")
      return;
    tsr::RefCounterPtr<LocParticleSample> sample = new LocParticleSample(m_location);
    sample->LoadSettings(child);
    samples.push_back(sample);
  });
  m_samples = samples;
}

void LocationParticles::SaveSettings(tsr::XmlNode& node) const {
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : m_samples) {
    tsr::RefCounterPtr<tsr::XmlNode> child;
    node.AddChild(L"ParticleSample", child);
    sample->SaveSettings(*child);
  }
}

LocParticleSample& LocationParticles::AddSample() {
  tsr::RefCounterPtr<LocParticleSample> sample = new LocParticleSample(m_location);
  // A sample added while a screen is up has missed the loop in InitializeRendering, so it is
  // prepared here.
  if (m_screen)
    sample->InitializeRendering(*m_screen);
  m_samples.push_back(sample);
  return *sample;
}

// A sample that is not in the list is ignored. Rendering is reset before the erase because the
// list may hold the last reference, after which the caller's reference is no longer valid. Effects
// already started from the sample stay in m_effects.
void LocationParticles::RemoveSample(LocParticleSample& sample) {
  const auto found = std::find(m_samples.begin(), m_samples.end(), &sample);
  if (found == m_samples.end())
    return;
  sample.ResetRendering();
  m_samples.erase(found);
}

LocParticleSample* LocationParticles::FindSample(const std::wstring& name) const {
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : m_samples) {
    if (sample->GetName() == name)
      return sample.Get();
  }
  return nullptr;
}

void LocationParticles::InitializeRendering(LocationInfoScreen& screen, tsr::ProgressInfo progress) {
  m_screen = &screen;
  for (std::size_t i = 0; i < m_samples.size(); ++i) {
    m_samples[i]->InitializeRendering(screen);
    progress.SetProgress(static_cast<float>(i + 1) / static_cast<float>(m_samples.size()));
  }
  progress.SetProgress(1);
  // Comes last because starting by name needs both m_screen and prepared samples.
  StartPending();
}

void LocationParticles::ResetRendering() {
  std::vector<std::wstring> names;
  // The names are taken first and stored last because CancelAllEffects empties both the effects
  // and the waiting names. m_autoEffectsStarted stays set, so running "Auto" effects come back
  // through their names and are not started a second time.
  tsr::StringUtilityT<wchar_t>::Tokenize(GetStartedEffects(), names);
  CancelAllEffects();
  m_screen = nullptr;
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : m_samples)
    sample->ResetRendering();
  m_pending = names;
}

LocParticleEffect& LocationParticles::StartEffect(LocParticleSample& sample) {
  tsr::RefCounterPtr<LocParticleEffect> effect;
  sample.CreateEffect(effect);
  // Reached only when CreateEffect did not throw, so a failure leaves the list unchanged. The
  // returned reference holds no count: OnCalcScene may release the effect once it is over.
  m_effects.push_back(effect);
  return *effect;
}

template <class Match> void LocationParticles::StartMatching(Match match) {
  // The copy keeps the loop valid and the samples alive even if a start changes m_samples.
  const Samples samples = m_samples;
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : samples) {
    if (!match(*sample))
      continue;
    try {
      StartEffect(*sample);
    } catch (const tsr::Exception& e) {
      LogStartFailure(sample->GetName(), e);
    }
  }
}

void LocationParticles::StartEffect(const std::wstring& name) {
  if (!m_screen) {
    m_pending.push_back(name);
    return;
  }
  // Every sample of that name starts, and a name without a sample does nothing. Effects already
  // running are not looked at, so a second call adds a second effect.
  StartMatching([&](const LocParticleSample& sample) { return sample.GetName() == name; });
}

void LocationParticles::StopEffect(const std::wstring& name) {
  // Stopped effects stay in the list until OnCalcScene finds them over, but GetStartedEffects
  // leaves them out at once, so they are not saved as running.
  for (const tsr::RefCounterPtr<LocParticleEffect>& effect : m_effects) {
    if (effect->GetSample().GetName() == name)
      effect->StopEffect();
  }
}

void LocationParticles::StartEffects(e_ParticleEffectStartCondition condition) {
  // Set before the starts and whatever their outcome, so StartPending does not try the "Auto"
  // samples again after a failure.
  if (condition == e_ParticleEffectStartCondition_Auto)
    m_autoEffectsStarted = true;
  StartMatching([=](const LocParticleSample& sample) { return sample.GetStartCondition() == condition; });
}

// Unlike the starts by name or condition, an exception here reaches the caller and the remaining
// samples are not started.
void LocationParticles::StartAllEffects() {
  const Samples samples = m_samples;
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : samples)
    StartEffect(*sample);
}

void LocationParticles::CancelAllEffects() {
  m_pending.clear();
  for (const tsr::RefCounterPtr<LocParticleEffect>& effect : m_effects)
    effect->StopEffect();
  m_effects.clear();
}

void LocationParticles::ResetGameState() {
  CancelAllEffects();
  // Cleared before StartPending, which then starts the "Auto" samples again at once if there is a
  // screen; otherwise they wait for InitializeRendering.
  m_autoEffectsStarted = false;
  StartPending();
}

std::wstring LocationParticles::GetStartedEffects() const {
  // The set sorts the names and merges repeats: "Rain" waiting and "Fog" running twice give
  // "Fog,Rain".
  std::set<std::wstring> names(m_pending.begin(), m_pending.end());
  for (const tsr::RefCounterPtr<LocParticleEffect>& effect : m_effects) {
    if (!effect->IsEffectStopped())
      names.insert(effect->GetSample().GetName());
  }
  std::wstring text;
  for (const std::wstring& name : names)
    text += (text.empty() ? L"" : L",") + name;
  return text;
}

void LocationParticles::SaveGameState(tsr::XmlNode& node) const {
  node.SetString(L"StartedEffects", GetStartedEffects(), false);
  node.Set(L"AutoEffectsStarted", m_autoEffectsStarted);
}

// With the saved flag set, "Auto" samples come back only if their names were saved; without it
// they start as on a first visit, along with the saved names. A null node returns before
// StartPending, so nothing starts in this call.
void LocationParticles::LoadGameState(const tsr::SettingsNode* node) {
  CancelAllEffects();
  m_autoEffectsStarted = false;
  if (!node)
    return;
  m_autoEffectsStarted = node->Get<bool>(L"AutoEffectsStarted", false);
  std::vector<std::wstring> names;
  tsr::StringUtilityT<wchar_t>::Tokenize(node->GetString(L"StartedEffects", std::wstring()), names);
  for (const std::wstring& name : names) {
    if (!name.empty())
      m_pending.push_back(name);
  }
  StartPending();
}

void LocationParticles::StartPending() {
  if (!m_screen)
    return;
  if (!m_autoEffectsStarted)
    StartEffects(e_ParticleEffectStartCondition_Auto);
  // Works on a copy with m_pending already empty, because StartEffect may append to m_pending and
  // a started name must not wait again.
  const std::vector<std::wstring> pending = m_pending;
  m_pending.clear();
  for (const std::wstring& name : pending)
    StartEffect(name);
}

void LocationParticles::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                 [](const tsr::RefCounterPtr<LocParticleEffect>& effect) {
                                   return effect->IsEffectOver();
                                 }),
                  m_effects.end());
}

} // namespace DelveCore
