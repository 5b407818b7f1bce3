#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>
#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <vector>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class GameState;
class LocLayer;
class Location;

// A puzzle shown over the location whose keys are items applied there from
// the inventory: it keeps the location, the game state and its settings
// path, listens to the location and some of its layers, and plays an effect
// where a key goes in.
class KeyItemPuzzleScreen : public MinigameScreen, protected LocLayerEventSink, protected LocationEventSink {
public:
  ~KeyItemPuzzleScreen() override;

  std::size_t GetInsertEffectCount() const { return m_insertEffects.size(); }

protected:
  using Emitter = tsr::RefCounterPtr<tsr::TParticleEmitter>;

  KeyItemPuzzleScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                      const std::wstring& path, tsr::ProgressInfo progress);

  // The particle sample at the path of the screen's settings; left null
  // when there is none.
  void LoadEmitter(const wchar_t* path, Emitter& sample);
  // The layer of the location's root with that name, from now on heard;
  // null when there is none. With ListenToLocation last in the derived
  // constructor, nothing before it leaves a listener behind.
  tsr::RefCounterPtr<LocLayer> ListenToLayer(const wchar_t* name);
  void ListenToLocation();
  // The insert sample ("EmitterSamples/Insert") started at the rectangle's centre.
  void StartInsertEffect(const tsr::RectT<float>& at);
  // A frame of the insert effects; those that have died go.
  void CalcInsertEffects();
  void RenderInsertEffects() const;
  // The applied item was taken: the event says so and the inventory loses it.
  void TakeItem(ApplyInventoryEvent& event);
  // The same screen made anew over this one's state.
  template <class Screen> void RecreateAs(tsr::ProgressInfo progress) {
    RecreateWith<Screen>(*m_location, *m_gameState, GetScreenManager(), m_path, progress);
  }

  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<GameState> m_gameState;

private:
  std::wstring m_path;
  std::vector<tsr::RefCounterPtr<LocLayer>> m_layers;
  bool m_listening = false;
  Emitter m_insertSample;
  std::vector<Emitter> m_insertEffects;
};

} // namespace DelveCore
