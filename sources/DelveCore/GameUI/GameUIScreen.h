#pragma once

#include <DelveCore/GameUI/GameBoard.h>
#include <DelveCore/GameUI/GameBoardManager.h>
#include <DelveCore/GameUI/InventoryCombineController.h>
#include <DelveCore/GameUI/NewEquipmentEffect.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/UIBindingFactory.h>
#include <DelveCore/GameUI/UIObjectLocator.h>
#include <DelveCore/HOTaskUI/HOPanelEventSink.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TScreen.h>

#include <string>
#include <vector>

namespace tsr {
class ScreenManager;
class TButton;
} // namespace tsr

namespace DelveCore {

class EquipmentPanel;
class GameScreenLoopController;
class GameState;
class GameUIFactory;
class GameWaitedOp;
class HOCollector;
class HOPanel;
class InventoryPanel;
class LocationScreen;
class ScoreCalculator;

// The in-game interface over the location ("project/Screens/GameUI"): the
// task panels, the inventory and equipment panels, remarks, the story, the
// boards and the parallax button. The title supplies the concrete screen,
// which draws the boards and the score.
class GameUIScreen : public tsr::TScreen,
                     public UIObjectLocator,
                     public LocationEventSink,
                     public HOPanelEventSink,
                     public UIBindingFactory,
                     public InventoryCombineController {
public:
  ~GameUIScreen() override;
  GameUIScreen(const GameUIScreen&) = delete;
  GameUIScreen& operator=(const GameUIScreen&) = delete;

  void Recreate(tsr::ProgressInfo /*progress*/) override {}
  void CalcScene() override;
  void RenderScene() override;
  void OnButtonClick(tsr::TButton& button) override;

  // The title's part. The board asked for is the shown board from then on,
  // also while its animation runs.
  virtual void SetLocationScreenImpl(LocationScreen* screen) = 0;
  virtual void SetHOTaskImpl(HOCollector* collector, HOPanel* panel) = 0;
  virtual bool IsStartAnimationOverImpl() const { return true; }
  virtual void ShowGameBoardImpl(e_GameBoard board) = 0;
  virtual e_GameBoard GetShownGameBoardImpl() const = 0;
  virtual bool IsShowGameBoardAnimationOverImpl() const = 0;
  // Every frame; empty without a score calculator.
  virtual void UpdateScore(const std::wstring& score) = 0;

  // Knows "parallax_switch" while the screen has its parallax button.
  bool LocateUIObject(const std::wstring& name, tsr::RefCounterPtr<RectBinding>& binding) const override;
  void OnPassageClicked(Location& location, const std::pair<LocPassage*, tsr::PointT<float>>& click) override;
  void OnEndLocationLoop(Location& location) override;
  void OnHOPanelCleared(HOPanel& panel) override;
  // The next part of a task is shown on the task board.
  void OnHOPanelNewTask(HOPanel& panel) override;
  // A flight toward a task panel shows the tasks board.
  void CreateUIBinding(PositionBinding& position, tsr::RefCounterPtr<UIBinding>& binding) override;
  // Refused, with a remark, while a bound task is unsolved.
  bool OnCheckInventoryCombineAllowed() override;
  void OnNewEquipmentItem(Inventory& inventory, InventoryItem& item) override;
  void OnCombineFailed(const std::wstring& failTextId) override;

  GameState& GetGameState() const { return *m_state; }
  tsr::ScreenManager& GetScreenManager() const { return *m_manager; }
  GameScreenLoopController& GetLoopController() const { return m_loopController; }
  HOCollector* GetHOTask() const { return m_task.Get(); }
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }
  HOPanel* GetCurrentTaskPanel() const { return m_currentPanel.Get(); }
  const std::vector<tsr::RefCounterPtr<HOPanel>>& GetTaskPanels() const { return m_taskPanels; }
  InventoryPanel& GetInventoryPanel() const { return *m_inventoryPanel; }
  EquipmentPanel& GetEquipmentPanel() const { return *m_equipmentPanel; }
  NewEquipmentEffect& GetNewEquipmentEffect() { return m_newEquipmentEffect; }
  // Null without a "Parallax" button.
  tsr::TButton* GetParallaxButton() const { return m_parallaxButton.Get(); }

  void SetLocationScreen(LocationScreen* screen);
  void SetHOTask(HOCollector* collector);
  // With op, an operation over when the board stands still is put there.
  void ShowGameBoard(e_GameBoard board, tsr::RefCounterPtr<GameWaitedOp>* op = nullptr);
  bool IsShowGameBoardAnimationOver() const { return IsShowGameBoardAnimationOverImpl(); }
  // Whether showing the board would show nothing.
  bool IsGameBoardEmpty(e_GameBoard board) const;
  // The first task panel of the kind; null when none is.
  HOPanel* GetTaskPanel(e_HOTaskType type) const;
  // Virtual so that a stand-in interface can answer with its own.
  virtual Remark& GetRemark() const { return *m_remark; }
  virtual Story& GetStory() const { return *m_story; }
  // Not owned; forgotten at the end of every location loop.
  void SetScoreCalculator(ScoreCalculator* calculator) { m_scoreCalculator = calculator; }
  ScoreCalculator* GetScoreCalculator() const { return m_scoreCalculator; }
  void EnsureVisibleInventoryGroup(const std::wstring& group);
  tsr::RefCounterPtr<UIBinding> GetInventoryBinding();
  tsr::RefCounterPtr<UIBinding> GetTaskBinding();
  tsr::RefCounterPtr<UIBinding> GetEquipmentBinding();
  // Lets go of the task, the location and the panels' bindings.
  void Dispose();

  void UpdateParallaxButton(bool parallaxEnabled);
  void CalcParallaxButton(float seconds);

  // Script functions freeze and release the inventory board through it.
  GameBoardManager m_boardManager;

protected:
  // Only the concrete screen calls it; it adds the panels to the objects.
  GameUIScreen(GameState& state, tsr::ScreenManager& manager, GameScreenLoopController& controller,
               GameUIFactory& factory, tsr::ProgressInfo progress);

private:
  bool HasParallaxBuddy() const;
  // Lets go of everything the constructor registered.
  void Unregister();

  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  GameScreenLoopController& m_loopController;
  tsr::RefCounterPtr<HOCollector> m_task;
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
  std::vector<tsr::RefCounterPtr<HOPanel>> m_taskPanels;
  tsr::RefCounterPtr<HOPanel> m_currentPanel;
  tsr::RefCounterPtr<InventoryPanel> m_inventoryPanel;
  tsr::RefCounterPtr<EquipmentPanel> m_equipmentPanel;
  ScoreCalculator* m_scoreCalculator = nullptr;
  tsr::RefCounterPtr<Remark> m_remark;
  tsr::RefCounterPtr<Story> m_story;
  NewEquipmentEffect m_newEquipmentEffect;
  tsr::RefCounterPtr<tsr::TButton> m_parallaxButton;
};

} // namespace DelveCore
