/*
 * Runs the in-game interface around the location: the trolley with its task and inventory boards,
 * the hint tank, the ghost detector and the pause, settings and exit popups. Clicks and the
 * engine's requests only record which board is wanted; CalcScene brings the shown board in line
 * with it over the following frames. Until the load animation is over, the frame goes to that
 * animation and board clicks are ignored. Game state callbacks feed the detector and the tank, and
 * the tank's water level is written back each frame. Choices that leave the screen end its loop
 * with a navigation code.
 */
#include <Mirewood/GhostDetector.h>
#include <Mirewood/HintTank.h>
#include <Mirewood/HintTankRectBinding.h>
#include <Mirewood/InventoryBoard.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/PauseMenuScreen.h>
#include <Mirewood/TaskBoard.h>

#include <DelveCore/Game/GameCheatDebug.h>
#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/FixedBinding.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/Window.h>

namespace Mirewood {

namespace {

const wchar_t* const c_DetectorFlag = L"spiritdetector_found";

void LogNavigate(const std::wstring& where) {
  tsr::ApplicationStatistics::LogEvent(L"Game navigate", std::vector<std::wstring>{where}, false);
}

} // namespace

MWGameUIScreen::MWGameUIScreen(DelveCore::GameState& state, tsr::ScreenManager& manager,
                               DelveCore::GameScreenLoopController& controller,
                               DelveCore::GameUIFactory& factory, tsr::ProgressInfo progress)
    : GameUIScreen(state, manager, controller, factory,
                   progress.GetSubProgress(0.0f, 0.95f, "GameUIScreen")) {
  // The base class is fully built by now and its destructor will run after a throw, but this
  // class's own destructor will not, so whatever Construct has attached must be undone in the
  // handler.
  try {
    Construct(state, progress);
  } catch (...) {
    // The panels' bindings hold the only counts of this half-built screen:
    // letting go of them must not delete it (the failed new-expression frees
    // it), and the base destructor must not find them still holding it.
    AddRef();
    for (const tsr::RefCounterPtr<DelveCore::HOPanel>& panel : GetTaskPanels())
      panel->SetUIBinding(nullptr, nullptr, nullptr);
    GetInventoryPanel().SetCombineController(nullptr);
    // Stands in for the same call in the destructor, so that the game state keeps no sink to a
    // screen that is gone.
    state.RemoveSink(*this);
    throw;
  }
}

// Builds the parts in the order they depend on one another: panels first, then the boards that
// take them in, then the animation that searches them. Restart comes last because it needs the
// detector and the hint tank.
void MWGameUIScreen::Construct(DelveCore::GameState& state, tsr::ProgressInfo progress) {
  const tsr::SettingsNode& node = GetObjectNode();
  // Shifts used only in a narrow window; one missing from the settings is zero and leaves its part
  // in place.
  m_trolleyShift = node.Get(L"Properties/NarrowShift/Trolley", tsr::PointT<float>());
  m_hintTankShift = node.Get(L"Properties/NarrowShift/HintTank", tsr::PointT<float>());
  m_ghostDetectorShift = node.Get(L"Properties/NarrowShift/GhostDetector", tsr::PointT<float>());

  GetObjects().GetExistingObject(L"Trolley", m_trolley);
  const tsr::TObjectList& trolley = m_trolley->GetObjectList();
  trolley.GetExistingObject(L"TaskOn", m_taskOn);
  trolley.GetExistingObject(L"TaskOff", m_taskOff);
  trolley.GetExistingObject(L"InventoryOn", m_inventoryOn);
  trolley.GetExistingObject(L"InventoryOff", m_inventoryOff);
  trolley.GetExistingObject(L"Menu", m_menu);

  tsr::RefCounterPtr<tsr::TPanel> detector;
  GetObjects().GetExistingObject(L"GhostDetector", detector);
  m_ghostDetector = new GhostDetector(*detector);
  m_ghostDetector->SetDetectorMode(e_GhostDetectorMode_Rest);
  m_ghostDetector->SetFoundState(state.GetStateFlag(c_DetectorFlag), false);

  tsr::RefCounterPtr<tsr::TPanel> hintTank;
  GetObjects().GetExistingObject(L"HintTank", hintTank);
  m_hintTank = new HintTank(state, *hintTank, GetRemark());
  // The loop controller need not be a game screen; if it is not, the tank is given no fade shield.
  if (auto* gameScreen = dynamic_cast<DelveCore::GameScreen*>(&GetLoopController()))
    m_hintTank->SetFadeShield(&gameScreen->GetFadeShield());
  m_blinkPeriod = tsr::EasySettings(L"project/Effects")->Get(L"TaskButtonBlinkPeriod", 1.0f);

  trolley.GetExistingObject(L"Score", m_score);
  tsr::RefCounterPtr<tsr::TPanel> taskPanel;
  trolley.GetExistingObject(L"TaskBoard", taskPanel);
  m_taskBoard = new TaskBoard(*taskPanel);
  std::vector<tsr::RefCounterPtr<tsr::TPanel>> hoPanels;
  for (const tsr::RefCounterPtr<DelveCore::HOPanel>& panel : GetTaskPanels())
    hoPanels.emplace_back(&panel->GetTPanel());
  // The task panels go in at the InsertPos object if the layout has one; otherwise a null position
  // is passed, as it is for the inventory panel below.
  tsr::RefCounterPtr<tsr::TObject> insertPos;
  if (!taskPanel->GetObjectList().GetObject(L"InsertPos", insertPos))
    insertPos = nullptr;
  taskPanel->GetObjectList().AddObjects(hoPanels, insertPos.Get());

  tsr::RefCounterPtr<tsr::TPanel> inventoryPanel;
  trolley.GetExistingObject(L"InventoryBoard", inventoryPanel);
  m_inventoryBoard = new InventoryBoard(*inventoryPanel);
  inventoryPanel->GetObjectList().AddObjects(
      std::vector<tsr::RefCounterPtr<tsr::TPanel>>{&GetInventoryPanel().GetTPanel()}, nullptr);
  GetInventoryPanel().GetTPanel().SetEnabled(true);
  GetObjects().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TPanel>>{&GetEquipmentPanel().GetTPanel()},
                          nullptr);

  // The two popups take the last 5 percent of the loading progress, from 0.95 to 0.98 and on to
  // 1.0, following the base class's share.
  m_pauseMenu = new PauseMenuScreen(GetContext(), progress.GetSubProgress(0.95f, 0.98f, "PauseMenu"));
  m_exitPopup = new tsr::TModalScreen(
      GetContext(), progress.GetSubProgress(0.98f, 1.0f, "GameExit"),
      tsr::TScreenSettings(L"project/Popups/GameExit", tsr::e_TScreenType_Popup, nullptr));

  ApplyResolutionShift();
  // The animation searches the object lists once, in its constructor, so the task, inventory and
  // equipment panels must have been added by now for their LoadAnimation nodes to be found.
  m_loadAnimation = new MWGameUIAnimation(*this, GetObjects());
  // The pointer picks the overload for parts that animate themselves, so the tank is stepped by
  // the animation rather than slid by it.
  m_loadAnimation->AddAnimatedObject(m_hintTank.Get());
  UpdateButtons();
  m_cheatsEnabled =
      tsr::RuntimeEnvironment::IsDebugMode() || tsr::EasySettings(L"project/Cheats")->Get(L"Enabled", false);
  // Registered before Restart, which reads the flag and water level afresh, so no change can fall
  // between the reading and the first callback.
  state.AddSink(*this);
  Restart();
}

// Both the game state and the running cheats hold this screen as a sink, and neither may call it
// after it is gone.
MWGameUIScreen::~MWGameUIScreen() {
  GetGameState().RemoveSink(*this);
  for (const tsr::RefCounterPtr<DelveCore::GameCheat>& cheat : m_runningCheats)
    cheat->RemoveSink(*this);
}

// A name that matches none of the four board buttons gives the menu button, so a misspelt name is
// not reported.
tsr::TButton& MWGameUIScreen::GetButton(const std::wstring& name) const {
  for (tsr::TButton* button : {m_taskOn.Get(), m_taskOff.Get(), m_inventoryOn.Get(), m_inventoryOff.Get()}) {
    if (button->GetObjectName() == name)
      return *button;
  }
  return *m_menu;
}

// Brings the interface in line with the game state after construction, a new game or a loaded one:
// flag and water level are read again, and no task or board is carried over.
void MWGameUIScreen::Restart() {
  m_ghostDetector->SetFoundState(GetGameState().GetStateFlag(c_DetectorFlag), true);
  m_hintTank->SetHintTankWaterLevel(GetGameState().GetHintTankWaterLevel());
  SetHOTask(nullptr);
  ShowGameBoard(DelveCore::e_GameBoard_None);
}

void MWGameUIScreen::OnGameRestarted(DelveCore::GameState& /*state*/) {
  Restart();
}

void MWGameUIScreen::OnGameLoaded(DelveCore::GameState& /*state*/) {
  Restart();
}

void MWGameUIScreen::OnGameStateFlagChanged(DelveCore::GameState& state, const std::wstring& flag) {
  if (flag == c_DetectorFlag)
    m_ghostDetector->SetFoundState(state.GetStateFlag(c_DetectorFlag), false);
}

// Carries a level changed in the game state to the tank; the other direction runs at the end of
// each CalcScene.
void MWGameUIScreen::OnHintTankWaterLevelChanged(DelveCore::GameState& /*state*/) {
  m_hintTank->SetHintTankWaterLevel(GetGameState().GetHintTankWaterLevel());
}

void MWGameUIScreen::SetLocationScreenImpl(DelveCore::LocationScreen* screen) {
  // A solved search kept over a switch to the twin place hints in the shown
  // one and keeps its counter, which the old place's ended loop let go of.
  if (m_hintTank)
    m_hintTank->SetHOTask(screen, GetHOTask());
  if (m_taskBoard && GetCurrentTaskPanel())
    SetScoreCalculator(m_taskBoard.Get());
  // Cleared first, so that a place without a portal does not keep the last place's. With several
  // portals only the first one found counts for the ghost detector.
  m_portal = nullptr;
  if (screen) {
    DelveCore::LocFindObjectsByTypeOperation find(DelveCore::e_LocObjectType_Portal);
    screen->GetLocation().ForEachObject(find);
    if (!find.GetObjects().empty())
      m_portal = dynamic_cast<DelveCore::LocPortal*>(find.GetObjects().front().Get());
  }
  if (DelveCore::GameCheatDebug* debug =
          dynamic_cast<DelveCore::GameCheatDebug*>(FindRunningGameCheat(L"debug")))
    debug->SetCurrentLocation(screen ? &screen->GetLocation() : nullptr);
}

// A null panel means that no task is on: the score calculator is taken away with it, and
// UpdateScore then disables the counter.
void MWGameUIScreen::SetHOTaskImpl(DelveCore::HOCollector* collector, DelveCore::HOPanel* panel) {
  m_hintTank->SetHOTask(GetLocationScreen(), collector);
  m_taskBoard->SetHOTaskPanel(panel);
  SetScoreCalculator(panel ? m_taskBoard.Get() : nullptr);
  UpdateButtons();
}

bool MWGameUIScreen::IsStartAnimationOverImpl() const {
  return IsLoadAnimationReady();
}

bool MWGameUIScreen::IsLoadAnimationReady() const {
  return !m_loadAnimation || m_loadAnimation->IsAnimationOver();
}

// Only the wish is noted here; CalcActiveBoard hides and shows the boards from the next frames on.
void MWGameUIScreen::ShowGameBoardImpl(DelveCore::e_GameBoard board) {
  m_wantedBoard = board;
  UpdateButtons();
}

// If no board is wanted while the task board is up, this stays false until that board is hidden
// and let go of, since its type differs from the wanted one. Having no active board counts as
// over.
bool MWGameUIScreen::IsShowGameBoardAnimationOverImpl() const {
  return !m_activeBoard ||
         (m_activeBoard->GetDisplayType() == m_wantedBoard && !m_activeBoard->IsAnimating());
}

// The counter is enabled only with a calculator present and the load animation finished; the text
// is set either way.
void MWGameUIScreen::UpdateScore(const std::wstring& score) {
  if (!m_score)
    return;
  m_score->SetEnabled(GetScoreCalculator() && IsLoadAnimationReady());
  m_score->GetText().SetText(score);
}

// In each pair the On button is enabled while its board is wanted, and the Off button otherwise.
// With the tasks wanted, TaskOn and InventoryOff are enabled, and TaskOff is disabled and
// depressed. During loading both boards count as closed, whatever is wanted.
void MWGameUIScreen::UpdateButtons() {
  const bool ready = IsLoadAnimationReady();
  const bool tasks = m_wantedBoard == DelveCore::e_GameBoard_Tasks && ready;
  const bool inventory = m_wantedBoard == DelveCore::e_GameBoard_Inventory && ready;
  m_taskOn->SetEnabled(tasks);
  m_taskOff->SetEnabled(!tasks);
  m_taskOff->SetDepressed(tasks);
  m_inventoryOn->SetEnabled(inventory);
  m_inventoryOff->SetEnabled(!inventory);
  m_inventoryOff->SetDepressed(inventory);
}

void MWGameUIScreen::CalcScene() {
  const float seconds = GetClock().GetTimeDelta();
  // Without a location, or on a frame spent on loading, only the base class is run; boards,
  // detector and tank logic wait.
  if (!GetLocationScreen() || CalcLoadAnimation(seconds)) {
    GameUIScreen::CalcScene();
    return;
  }
  // Repeated each frame, so a window whose shape changes during play gets the right shift.
  ApplyResolutionShift();
  GameUIScreen::CalcScene();
  // The buttons were last set while loading still counted as not ready, so they are set once more
  // on the first frame of play.
  if (m_firstUpdate) {
    UpdateButtons();
    m_firstUpdate = false;
  }
  CalcActiveBoard(seconds);
  CalcGhostDetector(seconds);
  m_hintTank->CalcScene();
  GetGameState().SetHintTankWaterLevel(m_hintTank->GetHintTankWaterLevel(), false);
}

// True means that this frame belonged to loading. That includes the frame on which the animation
// ends, so play begins with the next one.
bool MWGameUIScreen::CalcLoadAnimation(float seconds) {
  if (IsLoadAnimationReady())
    return false;
  // A running story halts the slides: the animation is not stepped, and its time does not advance.
  if (GetStory().IsStoryRunning())
    return true;
  m_loadAnimation->CalcScene(seconds);
  // Reached once, as later calls return at the top; it ends the loop that waited for the
  // animation.
  if (m_loadAnimation->IsAnimationOver())
    GetLoopController().QuitScreenLoop(DelveCore::e_GameNavigate_WaitedOpOver, std::wstring());
  // CalcActiveBoard does not run during loading, so a board that is still visible is told to hide
  // and stepped here.
  for (Board* board : {static_cast<Board*>(m_taskBoard.Get()), static_cast<Board*>(m_inventoryBoard.Get())}) {
    if (board->IsVisible()) {
      board->Appear(false);
      board->CalcScene(seconds);
    }
  }
  return true;
}

// Changes boards one after the other. Going from inventory to tasks, the inventory is told to
// disappear while it is visible; on the frame it no longer is, it is let go of, and the task board
// becomes active and starts to appear in the same call.
void MWGameUIScreen::CalcActiveBoard(float seconds) {
  if (m_activeBoard) {
    m_activeBoard->CalcScene(seconds);
    if (m_activeBoard->GetDisplayType() != m_wantedBoard && !IsInventoryBoardHeld()) {
      if (m_activeBoard->IsVisible())
        m_activeBoard->Appear(false);
      else
        m_activeBoard = nullptr;
    }
  }
  if (!m_activeBoard) {
    if (m_wantedBoard == DelveCore::e_GameBoard_Inventory)
      m_activeBoard = m_inventoryBoard.Get();
    else if (m_wantedBoard == DelveCore::e_GameBoard_Tasks)
      m_activeBoard = m_taskBoard.Get();
  }
  if (m_activeBoard && !m_activeBoard->IsVisible())
    m_activeBoard->Appear(true);

  DelveCore::HOCollector* task = GetHOTask();
  // The task button blinks only while an unsolved task is on and its board is not the active one;
  // otherwise it is set back to full opacity.
  if (!task || task->IsHOTaskSolved() || m_activeBoard.Get() == m_taskBoard.Get()) {
    m_taskOff->SetAlpha(1.0f);
  } else {
    // With a period of 1 s and frames of 0.25 s, alpha goes 1, 0.75, 0.5, 0.25 and then back to 1
    // instead of 0. A period of zero or less subtracts 1 at once, which keeps the button opaque.
    float alpha = m_taskOff->GetAlpha() - (m_blinkPeriod > 0.0f ? seconds / m_blinkPeriod : 1.0f);
    m_taskOff->SetAlpha(alpha <= 0.0f ? 1.0f : alpha);
  }
}

// Delays the change away from the inventory while the player is using it. It applies only to a
// board at rest, so a board that has begun to disappear is not stopped halfway.
bool MWGameUIScreen::IsInventoryBoardHeld() const {
  if (m_activeBoard.Get() != m_inventoryBoard.Get() || !m_inventoryBoard->IsShown() ||
      m_inventoryBoard->IsAnimating())
    return false;
  const DelveCore::InventoryPanel& inventory = GetInventoryPanel();
  // A dragged item holds the board wherever the pointer is.
  if (inventory.GetDraggedIndex() >= 0)
    return true;
  const tsr::MouseInput& mouse = GetContext().GetWindow().GetMouseInput();
  if (!mouse.IsMouseInside())
    return false;
  // The mouse position is in window coordinates and must be converted before it is compared with
  // the panel's rectangle.
  const tsr::PointT<float> at = GetCoordConv().WindowToWorld(mouse.GetMousePosition());
  // The drawn row, not the band its board spans across the window.
  const tsr::RectT<float> rect = inventory.GetTPanel().GetPlacementRect(true);
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

// Chosen afresh each frame: being in the ghost world outranks a portal nearby, and a portal counts
// only while its state says it exists.
void MWGameUIScreen::CalcGhostDetector(float seconds) {
  e_GhostDetectorMode mode = e_GhostDetectorMode_Rest;
  if (GetLocationScreen() && GetLocationScreen()->GetLocation().GameState().IsGhostWorld())
    mode = e_GhostDetectorMode_GhostWorld;
  else if (m_portal && m_portal->State().IsExisting())
    mode = e_GhostDetectorMode_PortalNear;
  m_ghostDetector->SetDetectorMode(mode);
  m_ghostDetector->CalcScene(seconds);
}

void MWGameUIScreen::ApplyResolutionShift() {
  tsr::RectT<float> rect;
  GetScreenRect(rect);
  // A 1024 by 768 screen gives 1.33 and is narrow; 1920 by 1080 gives 1.78 and is not. A height of
  // zero gives 0, which counts as narrow, and avoids the division.
  const float ratio = rect.GetHeight() > 0.0f ? rect.GetWidth() / rect.GetHeight() : 0.0f;
  m_narrow = static_cast<double>(ratio) < 1.4;
  // Wide screens set a zero translation explicitly, which takes back the shift when a narrow
  // window is widened.
  m_trolley->Placement().SetTranslation(m_narrow ? m_trolleyShift : tsr::PointT<float>());
  m_ghostDetector->GetTPanel().Placement().SetTranslation(m_narrow ? m_ghostDetectorShift
                                                                   : tsr::PointT<float>());
  m_hintTank->GetPanel().Placement().SetTranslation(m_narrow ? m_hintTankShift : tsr::PointT<float>());
  m_hintTank->PlaceWaitingBrush();
}

void MWGameUIScreen::SpeedUpLoadAnimation() {
  if (m_loadAnimation)
    m_loadAnimation->SetLoadInstant(true);
}

// The base class sees each click, but this screen's buttons, Menu included, do nothing until
// loading is over.
void MWGameUIScreen::OnButtonClick(tsr::TButton& button) {
  GameUIScreen::OnButtonClick(button);
  if (!IsLoadAnimationReady())
    return;
  if (&button == m_taskOn.Get()) {
    m_wantedBoard = DelveCore::e_GameBoard_None;
  } else if (&button == m_taskOff.Get()) {
    m_wantedBoard = DelveCore::e_GameBoard_Tasks;
  } else if (&button == m_inventoryOn.Get()) {
    // Closing the inventory falls back to the task board while a task is unsolved; with no task,
    // or a solved one, no board is left open.
    DelveCore::HOCollector* task = GetHOTask();
    m_wantedBoard =
        task && !task->IsHOTaskSolved() ? DelveCore::e_GameBoard_Tasks : DelveCore::e_GameBoard_None;
  } else if (&button == m_inventoryOff.Get()) {
    m_wantedBoard = DelveCore::e_GameBoard_Inventory;
  } else if (&button == m_menu.Get()) {
    ShowPauseMenu();
    return;
  } else {
    // Buttons not handled here must not reach the line that records the player's choice of board.
    return;
  }
  // The player's choice is what every switch under way gives back.
  m_boardManager.KeepShownAfterSwitches(m_wantedBoard);
  UpdateButtons();
}

void MWGameUIScreen::OnButtonLongPress(tsr::TButton& button) {
  if (&button == m_menu.Get())
    ShowCheatScreen();
}

// Any key speeds up loading, even during a story, when the slides stand still; the higher speed
// then applies once they go on.
void MWGameUIScreen::OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) {
  SpeedUpLoadAnimation();
  if (key == tsr::e_Key_Escape)
    ShowPauseMenu();
  else if (input.IsKeyDown(tsr::e_Key_Control) && input.IsKeyDown(tsr::e_Key_N) &&
           input.IsKeyDown(tsr::e_Key_M))
    ShowCheatScreen();
}

// Unlike a key, a click released during a story does not speed up the loading behind it; touches
// follow the same rule.
void MWGameUIScreen::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                     const tsr::MouseInputButtonEvent& /*event*/) {
  if (!IsLoadAnimationReady() && !GetStory().IsStoryRunning())
    SpeedUpLoadAnimation();
}

void MWGameUIScreen::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& /*touches*/) {
  if (!IsLoadAnimationReady() && !GetStory().IsStoryRunning())
    SpeedUpLoadAnimation();
}

// Turns a name into a rectangle that other code can follow. The base class's names take
// precedence, and false means that there is nothing to point at, either for an unknown name or for
// a part that is absent just now.
bool MWGameUIScreen::LocateUIObject(const std::wstring& name,
                                    tsr::RefCounterPtr<DelveCore::RectBinding>& binding) const {
  if (GameUIScreen::LocateUIObject(name, binding))
    return true;
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  if (name == L"search_help") {
    binding = new RectBindingHintTank(*m_hintTank);
    return true;
  }
  // Both prefixes are 10 characters long with their slash: "inventory/key" splits into
  // "inventory/" and "key". A shorter name matches neither prefix, so the second substr never
  // starts past the end.
  const std::wstring prefix = name.substr(0, 10);
  if (prefix == L"equipment/" || prefix == L"inventory/") {
    const std::wstring item = name.substr(10);
    binding = prefix == L"equipment/" ? GetEquipmentPanel().GetSlotBinding(item)
                                      : GetInventoryPanel().GetSlotBinding(item);
    return binding.Get() != nullptr;
  }
  // Needs a task panel to be current, whereas "ho_task_panel" below gives the task board at any
  // time.
  if (name == L"task_panel") {
    if (!GetCurrentTaskPanel())
      return false;
    binding = new DelveCore::RectBindingTObject(GetCurrentTaskPanel()->GetTPanel());
  } else if (name == L"screen_left_edge") {
    // Cuts a strip 10 units wide along the edge: with left at 0 it runs from 0 to 10. It is taken
    // from the screen rectangle as it is at this call.
    screen.right = screen.left + 10.0f;
    binding = new DelveCore::RectBindingFixed(*this, screen);
  } else if (name == L"screen_right_edge") {
    screen.left = screen.right - 10.0f;
    binding = new DelveCore::RectBindingFixed(*this, screen);
  } else if (name == L"object_counter") {
    binding = new DelveCore::RectBindingTObject(*m_score);
  } else if (name == L"minigame_skip") {
    // The minigame's extra screen is usable only if it is itself a rectangle binding; with no
    // location or no such screen the name is not found.
    DelveCore::RectBinding* skip =
        GetLocationScreen()
            ? dynamic_cast<DelveCore::RectBinding*>(GetLocationScreen()->GetExtraScreen(L"minigame"))
            : nullptr;
    if (!skip)
      return false;
    binding = skip;
  } else if (name == L"ho_task_panel") {
    binding = new DelveCore::RectBindingTObject(m_taskBoard->GetTPanel());
  } else if (name == L"ghost_detector") {
    binding = new DelveCore::RectBindingTObject(m_ghostDetector->GetTPanel());
  } else {
    return false;
  }
  return true;
}

void MWGameUIScreen::ShowPauseMenu() {
  OnPauseMenuResult(RunPauseMenuPopup());
}

tsr::ModalResult MWGameUIScreen::RunPauseMenuPopup() {
  GetScreenManager().ShowPopupModal(*m_pauseMenu, true, 0.0);
  return m_pauseMenu->GetModalResult();
}

void MWGameUIScreen::QuitToMainMenu() {
  CancelGameCheat(L"debug");
  LogNavigate(L"Main menu");
  GetLoopController().QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, std::wstring());
}

// Handles the choice after the popup has closed; a result not named here simply returns to the
// game.
void MWGameUIScreen::OnPauseMenuResult(const tsr::ModalResult& result) {
  if (result == std::wstring(L"Settings")) {
    LogNavigate(L"Settings");
    // Read before the settings screen opens, since afterwards the old value could no longer be
    // compared with the new one.
    const bool parallax = DelveCore::GameExtraSettingsObserver::Instance().IsParallaxEnabled();
    tsr::ModalResult settings;
    if (RunSettingsScreen(settings))
      OnSettingsMenuResult(settings, parallax);
  } else if (result == std::wstring(L"Instructions")) {
    LogNavigate(L"Instructions");
    GetLoopController().QuitScreenLoop(DelveCore::e_GameNavigate_Instructions, std::wstring());
  } else if (result == std::wstring(L"Exit")) {
    OnExitMenuResult(RunExitPopup());
  } else if (result == std::wstring(L"MainMenu")) {
    QuitToMainMenu();
  }
}

// False means that no settings screen is available, and the result is left untouched.
bool MWGameUIScreen::RunSettingsScreen(tsr::ModalResult& result) {
  tsr::ScreenRefCounterPtr<tsr::TModalScreen> settings;
  if (!GetScreenManager().GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Settings, settings))
    return false;
  DelveCore::GameExtraSettingsObserver& observer = DelveCore::GameExtraSettingsObserver::Instance();
  // The observer is attached only while the popup is up, and is detached before the result is
  // read.
  observer.AttachToSettingsScreen(settings);
  GetScreenManager().ShowPopupModal(*settings, true, 0.0);
  observer.DetachFromSettingsScreen();
  result = settings->GetModalResult();
  return true;
}

void MWGameUIScreen::OnSettingsMenuResult(const tsr::ModalResult& result, bool parallaxBefore) {
  const std::pair<const wchar_t*, DelveCore::e_GameNavigate> leaving[] = {
      {L"Language", DelveCore::e_GameNavigate_Language},
      {L"Feedback", DelveCore::e_GameNavigate_Feedback},
      {L"Review", DelveCore::e_GameNavigate_Review},
      {L"Support", DelveCore::e_GameNavigate_Support}};
  // A result that leaves the game returns from inside the loop, so the parallax check below is not
  // made for it.
  for (const auto& leave : leaving) {
    if (result == std::wstring(leave.first)) {
      GetLoopController().QuitScreenLoop(leave.second, std::wstring());
      GetGameState().OnSettingsChanged();
      return;
    }
  }
  const bool parallax = DelveCore::GameExtraSettingsObserver::Instance().IsParallaxEnabled();
  if (parallax == parallaxBefore || !GetLocationScreen())
    return;
  const DelveCore::Location& location = GetLocationScreen()->GetLocation();
  // Leaves the loop only if the place has a buddy and does not already match the setting. With
  // parallax turned from off to on, a place that has a buddy and is without parallax fades out;
  // one already with parallax stays.
  if (location.GetParallaxBuddy() && parallax != location.IsWithParallax())
    GetLoopController().FadeQuitScreenLoop(DelveCore::e_GameNavigate_ParallaxChanged, std::wstring());
}

tsr::ModalResult MWGameUIScreen::RunExitPopup() {
  // The question's text says what leaving keeps: a suffix of its id names
  // why nothing or not all of it is saved.
  tsr::RefCounterPtr<tsr::TText> question;
  if (m_exitPopup->GetObjects().GetObject(L"Question", question)) {
    // The id is taken from the object's node, not from the text last shown, so a suffix added at
    // an earlier opening does not pile up.
    std::wstring id = tsr::TText::GetTextId(question->GetObjectNode());
    const DelveCore::GameState& state = GetGameState();
    // The first case that applies wins, so one suffix at most is added: if nothing at all is
    // saved, it no longer matters whether the last save failed.
    if (tsr::IsSavingNothing())
      id += L"NothingSaved";
    else if (state.IsSavingOff())
      id += L"Unsaved";
    else if (!state.IsActivePlayersGame())
      id += L"OtherPlayer";
    else if (state.IsLastSaveFailed())
      id += L"Lost";
    question->GetText().SetText(tsr::ResourceText(id));
    question->SetDetachedFromXml(true);
  }
  GetScreenManager().ShowPopupModal(*m_exitPopup, true, 0.0);
  return m_exitPopup->GetModalResult();
}

// A result other than these two leaves the game running.
void MWGameUIScreen::OnExitMenuResult(const tsr::ModalResult& result) {
  if (result == std::wstring(L"MainMenu"))
    QuitToMainMenu();
  else if (result == std::wstring(L"CloseProgram"))
    GetLoopController().QuitScreenLoop(DelveCore::e_GameNavigate_CloseProgram, std::wstring());
}

} // namespace Mirewood
