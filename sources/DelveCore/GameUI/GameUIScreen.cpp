/*
 * Runs the interface over a location, joining the task panels, inventory, equipment, remark and
 * story and answering the events they and the location raise. CalcScene hands the frame time to
 * the parts before the base screen, and RenderScene draws on top of the base screen.
 * SetLocationScreen and SetHOTask bind the current room and task and pass them on to the concrete
 * screen's Impl methods. Boards change through ShowGameBoard or, for the length of a flight,
 * through bindings and m_boardManager. Dispose must run while the concrete screen still exists.
 */
#include <DelveCore/GameUI/GameUIScreen.h>

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/GameUIBinding.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/GameUI/ScoreCalculator.h>
#include <DelveCore/GameUI/ShowGameBoardWaitedOp.h>
#include <DelveCore/HOTaskUI/DragDropHOPanel.h>
#include <DelveCore/HOTaskUI/PictureListHOPanel.h>
#include <DelveCore/HOTaskUI/WordListHOPanel.h>
#include <DelveCore/HOTaskUI/WordTaskHOPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LevelGameState.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>

namespace DelveCore {

namespace {

// Alpha per second: a frame of 0.1 s moves the button by 0.2, so going from 0 to 1 takes half a
// second.
const float c_ParallaxFadeSpeed = 2.0f;

} // namespace

// Members are built in the order the header declares them, and m_newEquipmentEffect dereferences
// m_inventoryPanel, so it has to stay declared after that panel. The progress ranges follow one
// another: the base screen up to 0.7, the remark up to 0.78, the story up to 0.93.
GameUIScreen::GameUIScreen(GameState& state, tsr::ScreenManager& manager,
                           GameScreenLoopController& controller, GameUIFactory& factory,
                           tsr::ProgressInfo progress)
    : tsr::TScreen(manager.GetContext(), progress.GetSubProgress(0.0f, 0.7f, "TScreen"),
                   tsr::TScreenSettings(L"project/Screens/GameUI", tsr::e_TScreenType_Screen, nullptr)),
      m_boardManager(*this), m_state(&state), m_manager(&manager), m_loopController(controller),
      m_inventoryPanel(new InventoryPanel(state, *this, tsr::ProgressInfo::NoProgress())),
      m_equipmentPanel(new EquipmentPanel(state, *this, tsr::ProgressInfo::NoProgress())),
      m_remark(new Remark(manager, factory, *this, *this, progress.GetSubProgress(0.7f, 0.78f, "RemarkUI"))),
      m_story(new Story(manager, factory, *this, progress.GetSubProgress(0.78f, 0.93f, "Story"))),
      m_newEquipmentEffect(*this, *m_inventoryPanel) {
  // A constructor that throws never gets its destructor run, so the catch block undoes the
  // registrations itself before passing the exception on.
  try {
    m_taskPanels.emplace_back(new WordListHOPanel(*this));
    m_taskPanels.emplace_back(new PictureListHOPanel(*this));
    m_taskPanels.emplace_back(new WordTaskHOPanel(*this));
    m_taskPanels.emplace_back(new DragDropHOPanel(*this));
    m_state->GetLocationEvents().AddSink(*this);
    const tsr::RefCounterPtr<UIBinding> inventory = GetInventoryBinding();
    const tsr::RefCounterPtr<UIBinding> equipment = GetEquipmentBinding();
    for (const tsr::RefCounterPtr<HOPanel>& panel : m_taskPanels)
      panel->SetUIBinding(this, inventory.Get(), equipment.Get());
    m_inventoryPanel->SetCombineController(this);
    // The button starts invisible; CalcParallaxButton fades it in once a location with a parallax
    // buddy is set.
    if (GetObjects().GetObject(L"Parallax", m_parallaxButton))
      m_parallaxButton->SetAlpha(0.0f);
    else
      m_parallaxButton = nullptr;
  } catch (...) {
    Unregister();
    throw;
  }
}

GameUIScreen::~GameUIScreen() {
  Unregister();
}

void GameUIScreen::Unregister() {
  // Run for a screen whose construction failed too: the bindings may hold
  // the only counts of it, and letting go of them must not delete it (the
  // failed new-expression frees it). Past a normal last release this count
  // is ignored.
  AddRef();
  m_remark->ReleaseScreen();
  m_state->GetLocationEvents().RemoveSink(*this);
  if (m_currentPanel)
    m_currentPanel->RemoveSink(*this);
  for (const tsr::RefCounterPtr<HOPanel>& panel : m_taskPanels)
    panel->SetUIBinding(nullptr, nullptr, nullptr);
  m_inventoryPanel->SetCombineController(nullptr);
}

// m_locationScreen is set first because UpdateParallaxButton looks up the buddy through it. A null
// screen is accepted and leaves the button disabled.
void GameUIScreen::SetLocationScreen(LocationScreen* screen) {
  m_locationScreen = screen;
  GetRemark().SetLocationScreen(screen);
  GetStory().SetLocationScreen(screen);
  UpdateParallaxButton(GameExtraSettingsObserver::Instance().IsParallaxEnabled());
  // Switches begun in the old location are dropped. Their tokens may still come back later, but
  // tokens are not reused, so ending them then does nothing.
  m_boardManager.Clear();
  SetLocationScreenImpl(screen);
}

// Null unbinds the task and leaves the shown board to the concrete screen. A task whose type has
// no panel is still bound, with a null current panel, and its board then counts as empty.
void GameUIScreen::SetHOTask(HOCollector* collector) {
  // The old panel has to be left before m_currentPanel changes, or it would go on sending its
  // events here.
  if (m_currentPanel)
    m_currentPanel->RemoveSink(*this);
  m_task = collector;
  m_currentPanel = nullptr;
  if (m_task)
    m_currentPanel = GetTaskPanel(m_task->GetTaskType());
  if (m_currentPanel) {
    // The panel gets its task before this screen listens, so events raised while the task is being
    // set do not switch boards.
    m_currentPanel->SetHOTask(m_task.Get());
    m_currentPanel->AddSink(*this);
  }
  SetHOTaskImpl(m_task.Get(), m_currentPanel.Get());
  if (m_task) {
    ShowGameBoard(e_GameBoard_Tasks);
    // A new task's list is what every switch under way gives back.
    m_boardManager.KeepShownAfterSwitches(e_GameBoard_Tasks);
  }
}

void GameUIScreen::ShowGameBoard(e_GameBoard board, tsr::RefCounterPtr<GameWaitedOp>* op) {
  // The board is asked for before the operation is made, so the wait covers the animation this
  // call starts.
  ShowGameBoardImpl(board);
  if (op)
    *op = new ShowGameBoardWaitedOp(*this);
}

// RestoreGameBoard asks this so as not to bring back a board with nothing on it. A missing panel
// or inventory counts as empty; e_GameBoard_None does not.
bool GameUIScreen::IsGameBoardEmpty(e_GameBoard board) const {
  switch (board) {
  case e_GameBoard_Tasks:
    return !m_currentPanel || m_currentPanel->IsPanelCleared();
  case e_GameBoard_Inventory: {
    const Inventory* inventory = m_state->GetInventory();
    return !inventory || inventory->GetItems().empty();
  }
  default:
    return false;
  }
}

HOPanel* GameUIScreen::GetTaskPanel(e_HOTaskType type) const {
  for (const tsr::RefCounterPtr<HOPanel>& panel : m_taskPanels) {
    if (panel->GetTaskType() == type)
      return panel.Get();
  }
  return nullptr;
}

void GameUIScreen::EnsureVisibleInventoryGroup(const std::wstring& group) {
  m_inventoryPanel->EnsureVisibleGroup(group);
}

tsr::RefCounterPtr<UIBinding> GameUIScreen::GetInventoryBinding() {
  return new GameUIBinding(*this, e_GameBoard_Inventory, *m_inventoryPanel);
}

tsr::RefCounterPtr<UIBinding> GameUIScreen::GetTaskBinding() {
  return new GameUIBinding(*this, e_GameBoard_Tasks, *m_inventoryPanel);
}

tsr::RefCounterPtr<UIBinding> GameUIScreen::GetEquipmentBinding() {
  // With no board, SwitchGameBoard returns -1 and records nothing, so a flight to the equipment
  // leaves the shown board alone.
  return new GameUIBinding(*this, e_GameBoard_None, *m_equipmentPanel);
}

void GameUIScreen::CalcScene() {
  const float seconds = GetClock().GetTimeDelta();
  for (const tsr::RefCounterPtr<HOPanel>& panel : m_taskPanels)
    panel->CalcScene(seconds);
  m_inventoryPanel->CalcScene(seconds);
  m_newEquipmentEffect.CalcScene();
  // The tools make way for a story and for a puzzle, which covers the room.
  const bool puzzle = m_locationScreen && m_locationScreen->GetExtraScreen(L"minigame");
  m_equipmentPanel->CalcScene(seconds, GetStory().IsStoryRunning() || puzzle);
  GetRemark().GetUIElement().CalcScene(seconds);
  GetStory().GetUIElement().CalcScene(seconds);
  UpdateScore(m_scoreCalculator ? m_scoreCalculator->GetScore() : std::wstring());
  CalcParallaxButton(seconds);
  // The time counts for as long as a task is bound, whether or not it is solved.
  if (m_task)
    m_task->GetLocation().GameState().LevelState().AddSearchTaskTime(seconds);
  tsr::TScreen::CalcScene();
}

// Call order is stacking order: remark and story come over the base screen, then the inventory
// panel, and the current task panel last.
void GameUIScreen::RenderScene() {
  tsr::TScreen::RenderScene();
  GetRemark().GetUIElement().RenderScene();
  GetStory().GetUIElement().RenderScene();
  m_inventoryPanel->RenderScene();
  if (m_currentPanel)
    m_currentPanel->RenderScene();
}

// SetHOTask and SetLocationScreen call pure virtual Impl methods, which this class's destructor
// can no longer reach, so this work cannot move there. Clearing the bindings also matters for
// lifetime, since they can hold counts of this screen while it holds the panels.
void GameUIScreen::Dispose() {
  GetRemark().GetUIElement().Dispose();
  GetStory().GetUIElement().Dispose();
  SetHOTask(nullptr);
  SetLocationScreen(nullptr);
  for (const tsr::RefCounterPtr<HOPanel>& panel : m_taskPanels)
    panel->SetUIBinding(nullptr, nullptr, nullptr);
  m_inventoryPanel->SetCombineController(nullptr);
}

bool GameUIScreen::HasParallaxBuddy() const {
  return m_locationScreen && m_locationScreen->GetLocation().GetParallaxBuddy();
}

void GameUIScreen::UpdateParallaxButton(bool parallaxEnabled) {
  if (!m_parallaxButton)
    return;
  m_parallaxButton->SetEnabled(HasParallaxBuddy());
  if (const tsr::RefCounterPtr<tsr::TText> caption = m_parallaxButton->GetCaption()) {
    // The text id is the caption node's own path, with "Off" added while parallax is on.
    caption->GetText().SetText(
        tsr::ResourceText(caption->GetObjectNode().GetPath() + (parallaxEnabled ? L"Off" : L"")));
    caption->SetDetachedFromXml(true);
  }
}

void GameUIScreen::CalcParallaxButton(float seconds) {
  if (!m_parallaxButton || !m_locationScreen)
    return;
  const float step = seconds * c_ParallaxFadeSpeed;
  // Without a buddy the same step is taken downwards. With no location screen the alpha stays as
  // it was.
  m_parallaxButton->SetAlpha(m_parallaxButton->GetAlpha() + (HasParallaxBuddy() ? step : -step));
}

void GameUIScreen::OnButtonClick(tsr::TButton& button) {
  if (&button != m_parallaxButton.Get())
    return;
  GameExtraSettingsObserver& settings = GameExtraSettingsObserver::Instance();
  settings.SetParallaxEnabled(!settings.IsParallaxEnabled());
  // The caption follows the value read back from the settings. The loop is then left with
  // e_GameNavigate_ParallaxChanged.
  UpdateParallaxButton(settings.IsParallaxEnabled());
  GetRemark().HideRemark(true);
  m_loopController.FadeQuitScreenLoop(e_GameNavigate_ParallaxChanged, std::wstring());
}

bool GameUIScreen::LocateUIObject(const std::wstring& name, tsr::RefCounterPtr<RectBinding>& binding) const {
  if (name != L"parallax_switch" || !m_parallaxButton)
    return false;
  binding = new RectBindingTObject(*m_parallaxButton);
  return true;
}

void GameUIScreen::OnPassageClicked(Location& /*location*/,
                                    const std::pair<LocPassage*, tsr::PointT<float>>& click) {
  // A click beside a passage or on a closed one keeps the board and the remark.
  if (!click.first || !click.first->IsPassageOpen())
    return;
  ShowGameBoard(e_GameBoard_None);
  GetRemark().CloseRemark();
}

void GameUIScreen::OnEndLocationLoop(Location& /*location*/) {
  // From the next frame on, UpdateScore gets an empty string until a new calculator is set.
  m_scoreCalculator = nullptr;
}

void GameUIScreen::OnHOPanelCleared(HOPanel& /*panel*/) {
  // Only the task board is taken away; an inventory opened meanwhile stays.
  if (GetShownGameBoardImpl() == e_GameBoard_Tasks)
    ShowGameBoard(e_GameBoard_None);
}

void GameUIScreen::OnHOPanelNewTask(HOPanel& /*panel*/) {
  if (GetShownGameBoardImpl() != e_GameBoard_Tasks)
    ShowGameBoard(e_GameBoard_Tasks);
}

void GameUIScreen::CreateUIBinding(PositionBinding& position, tsr::RefCounterPtr<UIBinding>& binding) {
  binding = new GameUIBinding(*this, e_GameBoard_Tasks, position);
}

bool GameUIScreen::OnCheckInventoryCombineAllowed() {
  if (!m_task || m_task->IsHOTaskSolved())
    return true;
  GetRemark().ShowRemark(L"common/FirstSolveTask", false, e_RemarkPriority_Low);
  return false;
}

void GameUIScreen::OnNewEquipmentItem(Inventory& /*inventory*/, InventoryItem& item) {
  // Replaces the controller's default of adding the item to the equipment at once: here it goes to
  // the effect.
  m_newEquipmentEffect.AddEquipment(item);
}

void GameUIScreen::OnCombineFailed(const std::wstring& failTextId) {
  if (!failTextId.empty())
    GetRemark().ShowRemark(failTextId, false, e_RemarkPriority_Low);
}

} // namespace DelveCore
