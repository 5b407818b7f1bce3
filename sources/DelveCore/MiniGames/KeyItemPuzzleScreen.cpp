/*
 * Handles the listening, insert effects and item removal shared by puzzles whose keys come from
 * the inventory. Layers heard through ListenToLayer are remembered, and m_listening records the
 * location, so the destructor removes just the sinks that were added. A derived screen starts
 * effects with StartInsertEffect and has to call CalcInsertEffects and RenderInsertEffects itself,
 * as nothing here does.
 */
#include <DelveCore/MiniGames/KeyItemPuzzleScreen.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Particles/ParticleEmitter.h>

namespace DelveCore {

KeyItemPuzzleScreen::KeyItemPuzzleScreen(Location& location, GameState& gameState,
                                         tsr::ScreenManager& manager, const std::wstring& path,
                                         tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_location(&location), m_gameState(&gameState), m_path(path) {
  LoadEmitter(L"EmitterSamples/Insert", m_insertSample);
}

KeyItemPuzzleScreen::~KeyItemPuzzleScreen() {
  for (const tsr::RefCounterPtr<LocLayer>& layer : m_layers)
    layer->GetEvents().RemoveSink(*this);
  if (m_listening)
    m_location->RemoveSink(*this);
}

void KeyItemPuzzleScreen::LoadEmitter(const wchar_t* path, Emitter& sample) {
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  if (GetObjectNode().GetChild(path, true, node))
    sample = new tsr::TParticleEmitter(*this, *node);
}

tsr::RefCounterPtr<LocLayer> KeyItemPuzzleScreen::ListenToLayer(const wchar_t* name) {
  tsr::RefCounterPtr<LocLayer> layer = m_location->GetRootLayer().GetChild(name);
  if (layer) {
    layer->GetEvents().AddSink(*this);
    m_layers.push_back(layer);
  }
  return layer;
}

void KeyItemPuzzleScreen::ListenToLocation() {
  m_location->AddSink(*this);
  m_listening = true;
}

void KeyItemPuzzleScreen::StartInsertEffect(const tsr::RectT<float>& at) {
  // Without a sample in the settings, inserting a key simply shows no effect.
  if (!m_insertSample)
    return;
  // A clone for each insertion lets several effects run at once and leaves the sample unmoved. A
  // rectangle from 100 to 140 places its effect at 120.
  Emitter effect = static_cast<tsr::TParticleEmitter*>(m_insertSample->Clone());
  effect->GetEmitter()
      .Placement()
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetPosition(tsr::PointT<float>((at.left + at.right) * 0.5f, (at.top + at.bottom) * 0.5f));
  m_insertEffects.push_back(effect);
}

void KeyItemPuzzleScreen::CalcInsertEffects() {
  for (auto it = m_insertEffects.begin(); it != m_insertEffects.end();) {
    (*it)->CalcScene();
    // The iterator advances only past a living effect, because erase already returns the next one.
    if ((*it)->GetEmitter().IsAlive())
      ++it;
    else
      it = m_insertEffects.erase(it);
  }
}

void KeyItemPuzzleScreen::RenderInsertEffects() const {
  for (const Emitter& effect : m_insertEffects)
    effect->GetEmitter().Render();
}

void KeyItemPuzzleScreen::TakeItem(ApplyInventoryEvent& event) {
  // Set before the inventory is looked up, so the item counts as accepted even when the game state
  // has none.
  event.result = e_InventoryApplyResult_Accepted;
  if (Inventory* inventory = m_gameState->GetInventory())
    inventory->RemoveItem(event.itemName);
}

} // namespace DelveCore
