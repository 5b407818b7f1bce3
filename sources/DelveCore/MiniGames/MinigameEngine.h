#pragma once

#include <DelveCore/GameUI/ScoreCalculator.h>

#include <string>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

class MinigameState;

// The rules of one puzzle kind. Held by value in the kind's screen.
class MinigameEngine : public ScoreCalculator {
public:
  std::wstring GetScore() const override { return std::wstring(); }
  virtual void LoadConfiguration(const tsr::SettingsNode& node) = 0;
  // Never null.
  virtual MinigameState& GetGameState() const = 0;
  virtual void SetGameState(MinigameState& state) = 0;
  virtual void StartNewGame() = 0;
  virtual void RestartGame() = 0;
  virtual bool IsSolved() const = 0;
  virtual void SetSolved();

protected:
  ~MinigameEngine() = default;
};

} // namespace DelveCore
