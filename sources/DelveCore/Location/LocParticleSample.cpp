/*
 * Stores the settings of a particle sample and creates running effects from it. LoadSettings fills
 * the fields, InitializeRendering builds a master emitter from them, and CreateEffect clones that
 * master, applies placement and timing, and wraps the clone in an effect on the chosen layer.
 * ResetRendering drops the master; CreateEffect rebuilds it when needed, as long as the location
 * has a screen.
 */
#include <DelveCore/Location/LocParticleSample.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocParticleEffect.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Particles/KilnParticleEmitter.h>
#include <Tessera/Particles/MagicParticleEmitter.h>

namespace DelveCore {

e_ParticleEffectStartCondition StringToParticleEffectStartCondition(const std::wstring& text) {
  // Any other text, including an empty or misspelled one, means Auto, so a missing key needs no
  // separate handling.
  return text == L"OnExternalEvent" ? e_ParticleEffectStartCondition_OnExternalEvent
                                    : e_ParticleEffectStartCondition_Auto;
}

std::wstring ParticleEffectStartConditionToString(e_ParticleEffectStartCondition condition) {
  return condition == e_ParticleEffectStartCondition_OnExternalEvent ? L"OnExternalEvent" : L"Auto";
}

LocParticleSample::LocParticleSample(Location& location) : m_location(location) {}

LocParticleSample::~LocParticleSample() = default;

void LocParticleSample::SaveSettings(tsr::XmlNode& node) const {
  node.SetString(L"Name", m_name, false);
  node.SetString(L"File", m_file, false);
  node.SetString(L"Emitter", m_emitterName, false);
  node.SetString(L"Layer", m_layer, false);
  node.SetString(L"Position", tsr::ToXml(m_position), false);
  node.Set(L"Scaling", m_scaling);
  node.Set(L"Rotation", m_rotation);
  node.Set(L"StartDelay", m_startDelay);
  node.Set(L"RestartDelay", m_restartDelay);
  node.Set(L"Infinite", m_infinite);
  // Written when false and left out otherwise, because LoadSettings reads a missing key as true.
  if (!m_optional)
    node.Set(L"Optional", false);
  node.SetString(L"StartCondition", ParticleEffectStartConditionToString(m_startCondition), false);
  node.SetString(L"SonoStart", m_sonoStart, false);
}

void LocParticleSample::LoadSettings(const tsr::SettingsNode& node) {
  m_name = node.GetString(L"Name", std::wstring());
  m_file = node.GetString(L"File", std::wstring());
  m_emitterName = node.GetString(L"Emitter", std::wstring());
  m_layer = node.GetString(L"Layer", std::wstring());
  m_position = node.Get<tsr::PointT<float>>(L"Position", tsr::PointT<float>(0, 0));
  m_scaling = node.Get<float>(L"Scaling", 1);
  m_rotation = node.Get<float>(L"Rotation", 0);
  m_startDelay = node.Get<float>(L"StartDelay", 0);
  // The default is negative, which LocParticleEffect::IsEffectOver takes as no restart: the effect
  // is over once its particles are dead.
  m_restartDelay = node.Get<float>(L"RestartDelay", -1);
  m_infinite = node.Get<bool>(L"Infinite", false);
  m_optional = node.Get<bool>(L"Optional", true);
  m_startCondition = StringToParticleEffectStartCondition(node.GetString(L"StartCondition", std::wstring()));
  m_sonoStart = node.GetString(L"SonoStart", std::wstring());
}

void LocParticleSample::LoadEmitter(LocationInfoScreen& screen) {
  const tsr::RefCounterPtr<tsr::SettingsNode> sampleTemplate =
      tsr::EasySettings(L"project/Screens/Location/ObjectTemplates/TParticleEmitter/LocParticleSample");
  // A node of its own, so the fallback never reaches other users of the template.
  const tsr::RefCounterPtr<tsr::SettingsNode> node =
      new tsr::SettingsNode(std::vector<tsr::RefCounterPtr<tsr::SettingsNode>>{sampleTemplate});
  tsr::RefCounterPtr<tsr::SettingsNodeSimpleFallback> fallback = new tsr::SettingsNodeSimpleFallback;
  // The fallback supplies this sample's values to the shared template. A folder "a/b" and a file
  // "c" give the source "a/b/c".
  fallback->AddFallback(L"Source", GetResourceFolderPath() + L"/" + m_file);
  fallback->AddFallback(L"EmitterName", m_emitterName);
  fallback->AddFallback(L"Sound", m_sonoStart);
  fallback->AddFallback(L"Optional", m_optional ? L"true" : L"false");
  // The fallback has to be in place before the emitter is constructed from the node.
  node->SetFallback(fallback.Get());
  // The member is assigned after construction succeeds, so an exception leaves the previous
  // emitter in place.
  m_emitter = new tsr::TParticleEmitter(screen, *node);
}

void LocParticleSample::InitializeRendering(LocationInfoScreen& screen) {
  // A load failure is logged and not passed on, so one bad sample does not stop the caller. The
  // sample is left without an emitter, and CreateEffect will try again.
  try {
    LoadEmitter(screen);
  } catch (const tsr::Exception& e) {
    m_emitter = nullptr;
    tsr::LogStream(tsr::e_LogRecord_Error)
        << L"Particle sample '" << m_name << L"': cannot load emitter '" << m_emitterName << L"' of '"
        << GetResourceFolderPath() << L"/" << m_file << L"': " << e.GetText() << std::endl;
  }
}

void LocParticleSample::ResetRendering() {
  m_emitter = nullptr;
}

// Makes sure a master emitter exists before cloning. It loads one after a reset or a failed
// initialization, and here a load error does reach the caller.
void LocParticleSample::CheckEmitter() {
  if (m_emitter)
    return;
  LocationInfoScreen* screen = m_location.GetScreen();
  // An emitter cannot be built without the location's screen, so this is reported as a missing
  // initialization.
  if (!screen)
    throw tsr::Exception(L"LocParticleSample::InitializeRendering() was not called.");
  LoadEmitter(*screen);
}

void LocParticleSample::CreateEffect(tsr::RefCounterPtr<LocParticleEffect>& effect) {
  CheckEmitter();
  LocLayer* layer = &m_location.GetRootLayer();
  // With no layer name the effect is drawn on the root layer in the location's top pass. A named
  // layer uses its own over pass instead.
  e_RenderZOrder pass = e_RenderZOrder_LocationTop;
  // Declared outside the block so that the found layer stays referenced while the raw pointer is
  // used below.
  tsr::RefCounterPtr<LocLayer> child;
  if (!m_layer.empty()) {
    child = layer->GetChild(m_layer);
    // An unknown layer name is an error; it does not fall back to the root layer.
    if (!child)
      throw tsr::Exception(L"Invalid drawing layer: '" + m_layer + L"'.");
    layer = child.Get();
    pass = e_RenderZOrder_LayerOver;
  }
  // Each effect gets its own clone, so the changes below do not touch the master or other running
  // effects.
  tsr::RefCounterPtr<tsr::TParticleEmitter> copy = static_cast<tsr::TParticleEmitter*>(m_emitter->Clone());
  tsr::ParticleEmitter& particles = copy->GetEmitter();
  particles.Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(m_position);
  particles.SetScaling(m_scaling);
  particles.SetStartDelay(m_startDelay);
  if (auto* magic = dynamic_cast<tsr::MagicParticleEmitter*>(&particles)) {
    // Restart delay, looping and direction are set through the Magic emitter's own interface. The
    // rotation is added to the direction already there: 30 with a rotation of 45 gives 75.
    magic->SetRestartDelay(m_restartDelay);
    magic->SetLoopMode(m_infinite ? tsr::e_MagicLoopMode_Forever : tsr::e_MagicLoopMode_Once);
    magic->SetDirection(magic->GetDirection() + m_rotation);
  } else if (dynamic_cast<tsr::KilnParticleEmitter*>(&particles)) {
    // An infinite sample ignores its stored restart delay here: with a delay of 5 the emitter
    // still gets -1.
    particles.SetRestartDelay(m_infinite ? -1 : m_restartDelay);
  }
  // The caller's pointer is set last, so an exception above leaves it unchanged.
  effect = new LocParticleEffect(*this, *copy, *layer, pass);
}

} // namespace DelveCore
