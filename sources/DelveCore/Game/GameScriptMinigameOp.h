#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/MiniGames/InstructionsShower.h>
#include <DelveCore/MiniGames/MinigameHost.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <memory>
#include <string>

namespace DelveCore {

class GameRunner;
class MinigameLoader;

// A puzzle started by a level script: shown in the current location while
// it is waited for, its state kept in the game state under its identifier.
class GameScriptMinigameOp : public GameWaitedOp, private MinigameHost {
public:
  // Throws when the puzzle cannot be built.
  GameScriptMinigameOp(GameRunner& runner, const std::wstring& id, MinigameLoader& loader);
  ~GameScriptMinigameOp() override;
  GameScriptMinigameOp(const GameScriptMinigameOp&) = delete;
  GameScriptMinigameOp& operator=(const GameScriptMinigameOp&) = delete;

  bool IsWaitedOpOver() override { return m_op->IsWaitedOpOver(); }
  // Each puzzle the runner's scripts run writes its state into the game
  // state; called before every save.
  static void WriteRunningStates(const GameRunner& runner);

private:
  bool GetMinigameState(const std::wstring& id, tsr::RefCounterPtr<tsr::XmlNode>& node) const override;
  void SetMinigameState(const std::wstring& id, tsr::XmlNode& node) override;
  void SetStateFlag(const std::wstring& name, bool value) override;
  void SetNextLevelHint(const std::wstring& id) override;
  Location* GetCurrentLocation() const override;
  tsr::ScreenManager& GetScreenManager() const override;
  InstructionsShower& GetRemark() const override { return *m_remark; }
  void SetScoreCalculator(ScoreCalculator* calculator) override;
  void CreateGameScreen(MinigameLoader& loader, tsr::ScreenRefCounterPtr<MinigameScreen>& out) override;
  void AddExtraScreen(const std::wstring& name, tsr::Screen& screen) override;
  void RemoveExtraScreen(const std::wstring& name, tsr::Screen& screen) override;

  GameRunner& m_runner;
  tsr::RefCounterPtr<InstructionsShower> m_remark;
  tsr::RefCounterPtr<MinigameWaitedOp> m_op;
};

} // namespace DelveCore
