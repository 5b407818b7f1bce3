/*
 * Takes an object from found to vanished and resets, saves and loads its state. SetObjectFound
 * reports the find and, while the location loop runs, hands over to a vanish effect; otherwise it
 * finishes at once. The nested controller listens to that effect, clears the interface binding and
 * reports the vanishing. Reset and load go through the same setters as play, so their side effects
 * happen there too.
 */
#include <DelveCore/Location/LocObjectGameState.h>

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/PassageStateGeneration.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>

namespace DelveCore {

LocObjectGameState::EffectController::~EffectController() {
  // The effect is counted and may outlive this controller, so it must not keep a sink that is
  // gone.
  if (m_effect)
    m_effect->RemoveSink(*this);
}

void LocObjectGameState::EffectController::SetEffect(LocEffect* effect) {
  if (m_effect)
    m_effect->RemoveSink(*this);
  m_effect = effect;
  // Each new effect may report one vanishing. Passing null just stops listening to the old effect.
  m_vanishedSignalled = false;
  if (m_effect)
    m_effect->AddSink(*this);
}

void LocObjectGameState::EffectController::OnLocEffectUIBinded(LocEffect& /*effect*/) {
  // With the binding gone a found object counts as vanished, even though the effect is not over
  // yet and the object may still exist.
  m_state.Owner().SetUIBinding(nullptr);
  SignalVanished();
}

void LocObjectGameState::EffectController::OnLocEffectOver(LocEffect& effect) {
  m_state.SetExisting(false);
  effect.RemoveSink(*this);
  // The comparison leaves a newer effect in place if this one has already been replaced.
  if (m_effect.Get() == &effect)
    m_effect = nullptr;
  m_state.Owner().SetUIBinding(nullptr);
  // Does nothing if the binding callback has already reported the vanishing.
  SignalVanished();
}

void LocObjectGameState::EffectController::SignalVanished() {
  if (m_vanishedSignalled)
    return;
  // Set before the signal, so a sink that leads back here cannot cause a second report.
  m_vanishedSignalled = true;
  LocObject& object = m_state.Owner();
  // Keeps the object alive while sinks run, even if one of them releases it.
  const tsr::RefCounterPtr<LocObject> hold(&object);
  object.Events().Signal(&LocObjectEventSink::OnObjectVanished, object);
}

void LocObjectGameState::SetObjectFound(bool found) {
  // Detaches from an earlier vanish effect first, so its end can no longer change this object.
  m_controller.SetEffect(nullptr);
  if (!found) {
    m_found = false;
    return;
  }
  // Set before the signal, so sinks see the object as found and SetUIBinding no longer accepts a
  // destination.
  m_found = true;
  LocObject& object = Owner();
  const tsr::RefCounterPtr<LocObject> hold(&object);
  object.Events().Signal(&LocObjectEventSink::OnObjectFound, object);
  LocationInfoScreen* screen = object.GetScreen();
  if (screen && screen->IsLocationLoopRunning()) {
    tsr::RefCounterPtr<LocEffect> effect;
    screen->StartVanishEffect(object, effect);
    // An effect with no time to run can be over from the start and never signal. Waiting for it
    // would leave the object unvanished, so that case falls through to the direct path below.
    if (effect && !effect->IsEffectOver()) {
      m_controller.SetEffect(effect.Get());
      return;
    }
  }
  SetExisting(false);
  object.SetUIBinding(nullptr);
  object.Events().Signal(&LocObjectEventSink::OnObjectVanished, object);
}

void LocObjectGameState::ShowAdvice(bool show) {
  // The generation advances only on a real change, while the effect call below is made every time.
  if (m_adviceShown != show)
    AdvancePassageStateGeneration();
  m_adviceShown = show;
  Owner().ShowAdviceEffect(show, e_AdviceType_Script);
}

void LocObjectGameState::ResetGameState() {
  LocObject& object = Owner();
  SetExisting(object.Settings().IsInitiallyExisting());
  SetHidden(false);
  // Also drops a vanish effect that is still being listened to, without reporting a vanishing.
  SetObjectFound(false);
  ShowAdvice(false);
  object.Remarks().gameState.ResetGameState();
  if (LocGraphic* image = object.GetImage())
    image->ResetState();
}

void LocObjectGameState::SaveGameState(tsr::XmlNode& node) const {
  node.Set(L"Existing", IsExisting());
  node.Set(L"Hidden", IsHidden());
  node.Set(L"Found", IsObjectFound());
  node.Set(L"ShowAdvice", IsAdviceShown());
  tsr::RefCounterPtr<tsr::XmlNode> remarks;
  node.AddChild(L"Remarks", remarks);
  Owner().Remarks().gameState.SaveGameState(*remarks);
}

void LocObjectGameState::LoadGameState(const tsr::SettingsNode& node) {
  // Restored before the advice, because ShowAdviceEffect starts an effect only for an existing
  // object.
  SetExisting(node.Get<bool>(L"Existing", false));
  SetHidden(node.Get<bool>(L"Hidden", false));
  SetObjectFound(node.Get<bool>(L"Found", false));
  ShowAdvice(node.Get<bool>(L"ShowAdvice", false));
  LocObject& object = Owner();
  tsr::RefCounterPtr<tsr::SettingsNode> remarks;
  // Without saved remarks the load call below still runs, with null.
  if (!node.GetChild(L"Remarks", false, remarks))
    remarks = nullptr;
  object.Remarks().gameState.LoadGameState(remarks.Get());
  if (LocGraphic* image = object.GetImage())
    image->ResetState();
}

bool LocObjectGameState::IsObjectVanished() const {
  // The found flag alone is not enough: while the vanish effect still holds a binding, the object
  // is found but not yet vanished.
  return IsObjectFound() && !Owner().GetUIBinding();
}

} // namespace DelveCore
