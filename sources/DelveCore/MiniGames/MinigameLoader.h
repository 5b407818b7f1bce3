#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class ScreenManager;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class GameState;
class Location;
class MinigameScreen;
class MinigameState;

// Owns one kind's state and builds the kind's screen over it.
class MinigameLoader : public virtual tsr::RefCounter {
public:
  // Exceptions of the state's Load pass on unchanged.
  virtual void LoadGameState(const tsr::XmlNode& node);
  virtual void SaveGameState(tsr::XmlNode& node) const;
  virtual MinigameState& GetMinigameState() const = 0;
  // Builds the screen into out and hands it this loader's state.
  virtual void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                                tsr::ProgressInfo progress,
                                tsr::ScreenRefCounterPtr<MinigameScreen>& out) = 0;

protected:
  // Builds the screen from "project/Screens/MiniGames/<kind>Puzzle", with
  // the arguments its constructor takes before the manager, into out, and
  // hands it this loader's state.
  template <class Screen, class... Before>
  void MakeScreen(const wchar_t* kind, tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                  tsr::ScreenRefCounterPtr<MinigameScreen>& out, Before&... before) {
    tsr::RefCounterPtr<Screen> screen = new Screen(
        before..., manager, std::wstring(L"project/Screens/MiniGames/") + kind + L"Puzzle", progress);
    out = screen.Get();
    screen->SetGameState(GetMinigameState());
  }
};

// The loader of one kind: a state of its own, and the kind's screen built
// from "project/Screens/MiniGames/<Kind>Puzzle".
template <class State> class MinigameLoaderT : public MinigameLoader {
public:
  MinigameLoaderT() : m_state(new State) {}
  MinigameState& GetMinigameState() const override { return *m_state; }
  State& GetState() const { return *m_state; }

protected:
  tsr::RefCounterPtr<State> m_state;
};

} // namespace DelveCore
