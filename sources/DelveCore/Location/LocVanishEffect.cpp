/*
 * Runs the vanishing of an object in phases driven by its layer's calc signal. StepImage works on
 * the picture until it returns false, then StepParticles runs until its emitters are dead, then
 * EndVanish puts the picture back and signals the end. Within the picture phase m_scaleRate is the
 * state: above 1 the image swells, otherwise it shrinks. m_object doubles as the running flag, and
 * once it is null the calc and render callbacks do nothing. The end of the location loop cuts the
 * effect short through the same EndVanish.
 */
#include <DelveCore/Location/LocVanishEffect.h>

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DelveCore {

namespace {

// Floor for both times, which are used as divisors; a time of 0 would make the rates infinite.
const float c_MinTime = 1e-4f;

// With the default scales 2.0 and 0.2 an image of scale 1 passes, while one of scale 2 fails
// because it has no room to swell. The finite test is needed as well: an infinite DeflateTime
// would pass the comparisons, yet its exponent of 0 gives a rate of 1 and the image would never
// get smaller.
bool ShrinksAway(const LocVanishEffect::Parameters& p, float imageScale) {
  const bool finite = std::isfinite(p.inflateScale) && std::isfinite(p.deflateScale) &&
                      std::isfinite(p.inflateTime) && std::isfinite(p.deflateTime);
  return finite && imageScale > 0 && p.deflateScale > 0 && p.deflateScale < p.inflateScale &&
         p.inflateScale > imageScale;
}

} // namespace

LocVanishEffect::Parameters LocVanishEffect::ReadParameters(float imageScale) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(L"project/Effects/SearchObjectVanish");
  Parameters p;
  const Parameters defaults;
  p.inflateScale = node->Get<float>(L"InflateScale", defaults.inflateScale);
  p.deflateScale = node->Get<float>(L"DeflateScale", defaults.deflateScale);
  p.inflateTime = std::max(c_MinTime, node->Get<float>(L"InflateTime", defaults.inflateTime));
  p.deflateTime = std::max(c_MinTime, node->Get<float>(L"DeflateTime", defaults.deflateTime));
  p.inflateRotationSpeed = node->Get<float>(L"InflateRotationSpeed", defaults.inflateRotationSpeed);
  p.deflateRotationSpeed = node->Get<float>(L"DeflateRotationSpeed", defaults.deflateRotationSpeed);
  p.trailSpeed = node->Get<float>(L"TrailSpeed", defaults.trailSpeed);
  p.sonoEvent = node->GetString(L"SonoEvent", std::wstring());
  if (!ShrinksAway(p, imageScale)) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Vanish: InflateScale " << p.inflateScale << L", DeflateScale " << p.deflateScale
        << L", InflateTime " << p.inflateTime << L", DeflateTime " << p.deflateTime
        << L" never let an image of scale " << imageScale << L" vanish; the defaults apply.";
    // Only the scales and times are replaced; rotation speeds, trail speed and sound stay as read.
    p.inflateScale = defaults.inflateScale;
    p.deflateScale = defaults.deflateScale;
    p.inflateTime = defaults.inflateTime;
    p.deflateTime = defaults.deflateTime;
  }
  return p;
}

LocVanishEffect::LocVanishEffect(LocObject& object, Location& location)
    : m_object(&object), m_layer(object.Design().GetLayer()), m_binding(object.GetUIBinding()),
      m_location(&location) {
  if (m_layer)
    m_layer->GetEvents().AddSink(*this);
  LocGraphic* image = object.GetImage();
  const float imageScale = image ? image->GetScaling().x : 1.0f;
  if (image)
    image->SetRenderZOrder(e_RenderZOrder_LocationTop);
  m_parameters = ReadParameters(imageScale);
  // A growth factor per second, applied as rate to the power of dt, so the result does not depend
  // on the frame length. From 1.0 to 2.0 in 0.5 s the rate is 2^2 = 4, and 4^0.5 gives 2 again.
  m_scaleRate = std::pow(m_parameters.inflateScale / imageScale, 1.0f / m_parameters.inflateTime);
  if (!(m_scaleRate > 1.0f)) {
    // Already at or above the swelling scale (the defaults too): shrink at once.
    m_scaleRate = std::pow(m_parameters.deflateScale / imageScale, 1.0f / m_parameters.deflateTime);
  }
  // Alpha falls from 1 to 0 in the same time as the shrinking takes; the default 0.5 s gives 2 per
  // second.
  m_fadeRate = 1.0f / m_parameters.deflateTime;

  // The particles start at the object's pivot, which holds the picture's translation already.
  const tsr::PointT<float> start = object.Settings().GetPivot();
  PrepareEmitter(L"SearchObjectVanishBang", start, m_bang);
  PrepareEmitter(L"SearchObjectFoundTrail", start, m_trail);
  if (m_trail) {
    // The point (0, 0) only gives the path one destination; AdjustCurrentDestination supplies the
    // real one for index 0.
    m_trailPath = new tsr::AnimateTraveling(tsr::e_TravelMode_Once, start, m_parameters.trailSpeed,
                                            std::vector<tsr::PointT<float>>{tsr::PointT<float>(0, 0)});
  }

  // The token has to go back through EndUIBinding, which EndVanish does.
  if (m_binding)
    m_token = m_binding->BeginUIBinding();
  if (!m_parameters.sonoEvent.empty()) {
    if (LocationInfoScreen* screen = object.GetScreen()) {
      screen->GetContext().GetSound().SonoEngine().SonoEvent(tsr::CharConv::WToA(m_parameters.sonoEvent),
                                                             tsr::e_SonoEventType_SoundEffect |
                                                                 tsr::e_SonoEventExecType_Start);
    }
  }
  m_location->AddSink(*this);
}

LocVanishEffect::~LocVanishEffect() {
  m_location->RemoveSink(*this);
  // After a normal end this changes nothing, because m_binding and m_object are null by then.
  EndVanish();
}

void LocVanishEffect::PrepareEmitter(const wchar_t* name, const tsr::PointT<float>& position,
                                     tsr::RefCounterPtr<tsr::TParticleEmitter>& out) const {
  const LocationInfoScreen* screen = m_location->GetScreen();
  // The location has a screen only between its InitializeRendering and ResetRendering; otherwise
  // the object's own is tried.
  if (!screen)
    screen = m_object->GetScreen();
  if (!screen)
    return;
  tsr::RefCounterPtr<tsr::TObjectList> extras;
  screen->GetExtraObjects(e_ExtraObjectSet_Default, extras);
  tsr::RefCounterPtr<tsr::TParticleEmitter> emitter;
  if (!extras || !extras->GetObject<tsr::TParticleEmitter>(name, emitter))
    return;
  // A clone is positioned and switched here, not the emitter held by the screen's extra objects.
  // It stays disabled, and so undrawn, until StepParticles enables it. When no emitter has that
  // name, out stays null and that part of the effect is left out.
  out = static_cast<tsr::TParticleEmitter*>(emitter->Clone());
  out->SetEnabled(false);
  out->GetEmitter().Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(position);
}

void LocVanishEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  if (!m_object)
    return;
  // Holds a reference until the method returns, since a sink told of the end may release the last
  // other one.
  const tsr::RefCounterPtr<LocEffect> self = this;
  if (StepImage(dt))
    return;
  if (StepParticles(dt))
    return;
  EndVanish();
}

// Returns true while the picture still needs steps. A missing or hidden image counts as done, so
// the particles start in the same call.
bool LocVanishEffect::StepImage(float dt) {
  LocGraphic* image = m_object->GetImage();
  if (!image || !image->IsVisible())
    return false;
  const float factor = std::pow(m_scaleRate, dt);
  tsr::PointT<float> scale = image->GetScaling();
  scale = tsr::PointT<float>(scale.x * factor, scale.y * factor);
  if (m_scaleRate > 1.0f) {
    image->SetRotationAngle(
        std::fmod(image->GetRotationAngle() + m_parameters.inflateRotationSpeed * dt, 360.0f));
    // Clamped so that a long frame cannot overshoot the swelling scale.
    scale = tsr::PointT<float>(std::min(scale.x, m_parameters.inflateScale),
                               std::min(scale.y, m_parameters.inflateScale));
    image->SetScaling(scale.x, scale.y);
    // Reaching the peak switches the phase from the next step on. From 2.0 to 0.2 in 0.5 s the new
    // rate is 0.1^2 = 0.01, which is below 1. Only the x scale decides.
    if (scale.x >= m_parameters.inflateScale)
      m_scaleRate = std::pow(m_parameters.deflateScale / scale.x, 1.0f / m_parameters.deflateTime);
    return true;
  }
  image->SetRotationAngle(
      std::fmod(image->GetRotationAngle() + m_parameters.deflateRotationSpeed * dt, 360.0f));
  image->SetAlpha(image->GetAlpha() - dt * m_fadeRate);
  if (scale.x < m_parameters.deflateScale) {
    image->SetScaling(1.0f, 1.0f);
    image->SetRotationAngle(0.0f);
    image->SetAlpha(1.0f);
    // Hiding the image is also what makes later calls return at the top, so the effect stays in
    // the particle phase.
    image->SetVisible(false);
    return false;
  }
  image->SetScaling(scale.x, scale.y);
  return true;
}

// Returns true while particles are alive. Without a bang the whole phase is skipped, trail
// included.
bool LocVanishEffect::StepParticles(float dt) {
  if (!m_bang)
    return false;
  m_bang->SetEnabled(true);
  m_bang->CalcScene();
  if (m_trail) {
    m_trail->SetEnabled(true);
    m_trailPath->Animate(m_trail->GetEmitter(), dt, this);
    m_trail->CalcScene();
    // The emitting test lets the arrival be signalled once, as emission is switched off right
    // here. Particles already out keep the effect running through IsAlive below.
    if (m_trailPath->IsPathOver() && m_trail->GetEmitter().IsEmitting()) {
      m_trail->GetEmitter().SetEmitting(false);
      m_arrivalSignalled = true;
      Signal(&LocEffectEventSink::OnLocEffectUIBinded, *this);
    }
  }
  if (m_bang->GetEmitter().IsAlive() || (m_trail && m_trail->GetEmitter().IsAlive()))
    return true;
  if (!m_trail && !m_arrivalSignalled) {
    // Without a trail the object arrives when the bang dies.
    m_arrivalSignalled = true;
    Signal(&LocEffectEventSink::OnLocEffectUIBinded, *this);
  }
  return false;
}

void LocVanishEffect::OnRenderScene(LocLayer& /*layer*/, e_RenderZOrder order) {
  // GetSignals asks for this same pass; the two must be changed together.
  if (order != e_RenderZOrder_InterfaceTop || !m_object)
    return;
  if (m_bang && m_bang->IsEnabled())
    m_bang->Render();
  if (m_trail && m_trail->IsEnabled())
    m_trail->Render();
}

bool LocVanishEffect::AdjustCurrentDestination(const tsr::AnimateTraveling& /*travel*/, int index,
                                               int /*direction*/, tsr::PointT<float>& destination) {
  if (index != 0)
    return false;
  const LocationInfoScreen* screen = m_location->GetScreen();
  if (!screen || !m_layer)
    return false;
  // The binding is read at each request, so the trail can follow one that moves. The window
  // position is converted at the layer's parallax level, because the trail starts from a world
  // position.
  const tsr::PointT<float> window = m_binding ? m_binding->GetPositionBinding() : tsr::PointT<float>(0, 0);
  destination = screen->GetLevelCoordConv(m_layer->GetParallaxLevel()).WindowFloatToWorld(window);
  return true;
}

void LocVanishEffect::OnEndLocationLoop(Location& /*location*/) {
  const tsr::RefCounterPtr<LocEffect> self = this;
  EndVanish();
}

// May be entered again after the end or from the destructor: each half checks its own pointer and
// clears it.
void LocVanishEffect::EndVanish() {
  if (m_binding) {
    const tsr::RefCounterPtr<UIBinding> binding = m_binding;
    // Cleared before the call, so that an EndVanish reached from within EndUIBinding cannot return
    // the token twice.
    m_binding = nullptr;
    binding->EndUIBinding(m_token);
  }
  if (!m_object)
    return;
  if (m_layer)
    m_layer->GetEvents().RemoveSink(*this);
  // Needed when the effect is cut short in mid-swell, where StepImage has not restored the image.
  // Visibility is left as it is.
  if (LocGraphic* image = m_object->GetImage()) {
    image->SetRenderZOrder(e_RenderZOrder_Layer);
    image->SetAlpha(1.0f);
    image->SetScaling(1.0f, 1.0f);
    image->SetRotationAngle(0.0f);
  }
  // Set to null before signalling, so that a sink asking IsEffectOver gets true.
  m_object = nullptr;
  SignalEffectOver();
}

} // namespace DelveCore
