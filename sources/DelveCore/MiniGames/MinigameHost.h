#pragma once

#include <DelveCore/MiniGames/InstructionsShower.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <string>

namespace tsr {
class Screen;
class ScreenManager;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class Location;
class MinigameLoader;
class MinigameScreen;
class ScoreCalculator;

// What a running mini-game needs of the game: the stored states and flags
// of the game state, the current location and its screen, the interface's
// remark and score, and the screen manager. The game runner serves it.
class MinigameHost {
public:
  // False when nothing is stored under the id.
  virtual bool GetMinigameState(const std::wstring& id, tsr::RefCounterPtr<tsr::XmlNode>& node) const = 0;
  virtual void SetMinigameState(const std::wstring& id, tsr::XmlNode& node) = 0;
  virtual void SetStateFlag(const std::wstring& name, bool value) = 0;
  // The remark the game gives as the hint for what to do next.
  virtual void SetNextLevelHint(const std::wstring& id) = 0;
  // Null when the location has no layers to draw the wrapper with.
  virtual Location* GetCurrentLocation() const = 0;
  virtual tsr::ScreenManager& GetScreenManager() const = 0;
  virtual InstructionsShower& GetRemark() const = 0;
  virtual void SetScoreCalculator(ScoreCalculator* calculator) = 0;
  // The loader's screen for the current location and game state.
  virtual void CreateGameScreen(MinigameLoader& loader, tsr::ScreenRefCounterPtr<MinigameScreen>& out) = 0;
  // Shown as the location screen's extra screen of that name.
  virtual void AddExtraScreen(const std::wstring& name, tsr::Screen& screen) = 0;
  // Taken off again once the puzzle is over; only while the location screen
  // still shows that screen under the name.
  virtual void RemoveExtraScreen(const std::wstring& name, tsr::Screen& screen) = 0;

protected:
  ~MinigameHost() = default;
};

} // namespace DelveCore
