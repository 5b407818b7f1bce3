#pragma once

#include <Mirewood/MWGameUIAnimation.h>

#include <DelveCore/Game/GameCheatEventSink.h>
#include <DelveCore/Game/GameStateEventSink.h>
#include <DelveCore/GameUI/GameUIScreen.h>

#include <Tessera/Game/ModalResult.h>
#include <Tessera/Game/TModalScreen.h>

#include <string>
#include <vector>

namespace tsr {
class TPanel;
class TText;
} // namespace tsr

namespace DelveCore {
class GameCheat;
class LocPortal;
} // namespace DelveCore

namespace Mirewood {

class Board;
class GhostDetector;
class HintTank;
class PauseMenuScreen;
class InventoryBoard;
class TaskBoard;

// The title's in-game interface: the trolley with the board buttons and the
// score, the task and inventory boards that slide in and out, the ghost
// detector, the load animation, the pause menu and the cheat console.
class MWGameUIScreen : public DelveCore::GameUIScreen,
                       public DelveCore::GameStateEventSink,
                       public DelveCore::GameCheatEventSink {
public:
  MWGameUIScreen(DelveCore::GameState& state, tsr::ScreenManager& manager,
                 DelveCore::GameScreenLoopController& controller, DelveCore::GameUIFactory& factory,
                 tsr::ProgressInfo progress);
  ~MWGameUIScreen() override;

  void SetLocationScreenImpl(DelveCore::LocationScreen* screen) override;
  void SetHOTaskImpl(DelveCore::HOCollector* collector, DelveCore::HOPanel* panel) override;
  bool IsStartAnimationOverImpl() const override;
  void ShowGameBoardImpl(DelveCore::e_GameBoard board) override;
  DelveCore::e_GameBoard GetShownGameBoardImpl() const override { return m_wantedBoard; }
  bool IsShowGameBoardAnimationOverImpl() const override;
  void UpdateScore(const std::wstring& score) override;
  bool LocateUIObject(const std::wstring& name,
                      tsr::RefCounterPtr<DelveCore::RectBinding>& binding) const override;

  void Recreate(tsr::ProgressInfo /*progress*/) override {}
  void CalcScene() override;
  void OnButtonClick(tsr::TButton& button) override;
  void OnButtonLongPress(tsr::TButton& button) override;

  void OnGameRestarted(DelveCore::GameState& state) override;
  void OnGameLoaded(DelveCore::GameState& state) override;
  void OnGameStateFlagChanged(DelveCore::GameState& state, const std::wstring& flag) override;
  void OnHintTankWaterLevelChanged(DelveCore::GameState& state) override;
  void OnCheatOver(DelveCore::GameCheat& cheat) override;

  // The cheat console.
  void ShowCheatScreen();
  // Carries out one typed command (already lower case) when the rules allow it.
  void RunCheatCommand(const std::wstring& command);
  // May cancel running cheats on the way, also when it then refuses.
  bool CanRunCheat(const std::wstring& command);
  // Kept only when it reports running right after it was started.
  void RunGameCheat(const tsr::RefCounterPtr<DelveCore::GameCheat>& cheat);
  void CancelGameCheat(const std::wstring& name);
  DelveCore::GameCheat* FindRunningGameCheat(const std::wstring& name) const;
  std::vector<std::wstring> GetRunningGameCheats() const;
  bool AreCheatsEnabled() const { return m_cheatsEnabled; }

  // The pause menu and what its result leads to.
  void ShowPauseMenu();
  void OnPauseMenuResult(const tsr::ModalResult& result);
  void OnSettingsMenuResult(const tsr::ModalResult& result, bool parallaxBefore);
  void OnExitMenuResult(const tsr::ModalResult& result);

  MWGameUIAnimation* GetLoadAnimation() const { return m_loadAnimation.Get(); }
  GhostDetector& GetGhostDetector() const { return *m_ghostDetector; }
  HintTank& GetHintTank() const { return *m_hintTank; }
  TaskBoard& GetTaskBoard() const { return *m_taskBoard; }
  InventoryBoard& GetInventoryBoard() const { return *m_inventoryBoard; }
  Board* GetActiveBoard() const { return m_activeBoard.Get(); }
  tsr::TPanel& GetTrolley() const { return *m_trolley; }
  tsr::TButton& GetButton(const std::wstring& name) const;
  tsr::TText& GetScoreText() const { return *m_score; }
  DelveCore::LocPortal* GetPortal() const { return m_portal.Get(); }
  // Whether the narrow layout was applied last.
  bool IsNarrowLayout() const { return m_narrow; }
  // Moves the trolley, the hint tank and the detector for narrow screens.
  void ApplyResolutionShift();

  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

protected:
  // Shows the pause menu and answers its result (cancelled without one).
  virtual tsr::ModalResult RunPauseMenuPopup();
  // Asks for a cheat command; false when the popup was not confirmed.
  virtual bool RunCheatInputPopup(std::wstring& command);
  // The framework's settings screen shown modally; false without one.
  virtual bool RunSettingsScreen(tsr::ModalResult& result);
  virtual tsr::ModalResult RunExitPopup();

private:
  void Construct(DelveCore::GameState& state, tsr::ProgressInfo progress);
  void Restart();
  void UpdateButtons();
  bool IsLoadAnimationReady() const;
  // True while the load animation still runs this frame.
  bool CalcLoadAnimation(float seconds);
  void CalcActiveBoard(float seconds);
  // The shown items stay while an item is dragged or the pointer is on them.
  bool IsInventoryBoardHeld() const;
  void CalcGhostDetector(float seconds);
  void SpeedUpLoadAnimation();
  void QuitToMainMenu();

  tsr::RefCounterPtr<MWGameUIAnimation> m_loadAnimation;
  bool m_firstUpdate = true;
  tsr::RefCounterPtr<GhostDetector> m_ghostDetector;
  tsr::RefCounterPtr<HintTank> m_hintTank;
  tsr::RefCounterPtr<tsr::TPanel> m_trolley;
  tsr::RefCounterPtr<tsr::TButton> m_taskOn;
  tsr::RefCounterPtr<tsr::TButton> m_taskOff;
  tsr::RefCounterPtr<tsr::TButton> m_inventoryOn;
  tsr::RefCounterPtr<tsr::TButton> m_inventoryOff;
  tsr::RefCounterPtr<tsr::TButton> m_menu;
  tsr::RefCounterPtr<tsr::TText> m_score;
  tsr::RefCounterPtr<DelveCore::LocPortal> m_portal;
  tsr::RefCounterPtr<TaskBoard> m_taskBoard;
  tsr::RefCounterPtr<InventoryBoard> m_inventoryBoard;
  DelveCore::e_GameBoard m_wantedBoard = DelveCore::e_GameBoard_None;
  tsr::RefCounterPtr<Board> m_activeBoard;
  tsr::PointT<float> m_trolleyShift;
  tsr::PointT<float> m_hintTankShift;
  tsr::PointT<float> m_ghostDetectorShift;
  float m_blinkPeriod = 1.0f;
  bool m_cheatsEnabled = false;
  bool m_narrow = false;
  tsr::ScreenRefCounterPtr<PauseMenuScreen> m_pauseMenu;
  tsr::ScreenRefCounterPtr<tsr::TModalScreen> m_exitPopup;
  std::vector<tsr::RefCounterPtr<DelveCore::GameCheat>> m_runningCheats;
};

} // namespace Mirewood
