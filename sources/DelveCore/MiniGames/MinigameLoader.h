#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <type_traits>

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

// The loader of a kind whose screen takes, before the manager, the location
// and the game state, the location alone, or neither, as its constructor
// asks. The kinds' files instantiate it where their screens are complete.
template <class State, class Screen> class PuzzleLoaderT : public MinigameLoaderT<State> {
public:
  explicit PuzzleLoaderT(const wchar_t* kind) : m_kind(kind) {}
  void CreateGameScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                        tsr::ProgressInfo progress, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;

private:
  const wchar_t* m_kind;
};

template <class State, class Screen>
void PuzzleLoaderT<State, Screen>::CreateGameScreen([[maybe_unused]] Location& location,
                                                    [[maybe_unused]] GameState& gameState,
                                                    tsr::ScreenManager& manager, tsr::ProgressInfo progress,
                                                    tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  using Path = const std::wstring&;
  if constexpr (std::is_constructible_v<Screen, Location&, GameState&, tsr::ScreenManager&, Path,
                                        tsr::ProgressInfo>)
    this->template MakeScreen<Screen>(m_kind, manager, progress, out, location, gameState);
  else if constexpr (std::is_constructible_v<Screen, Location&, tsr::ScreenManager&, Path, tsr::ProgressInfo>)
    this->template MakeScreen<Screen>(m_kind, manager, progress, out, location);
  else
    this->template MakeScreen<Screen>(m_kind, manager, progress, out);
}

} // namespace DelveCore
