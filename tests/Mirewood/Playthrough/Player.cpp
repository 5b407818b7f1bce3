#include "Mirewood/Playthrough/Player.h"
#include "Mirewood/Playthrough/XInput.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/StoryUIDefaultImpl.h>
#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/MWScreenshot.h>

#include <DelveCore/Location/LocObjectDesign.h>

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace playthrough {

namespace {

using puzzlesolvers::Action;
using puzzlesolvers::Point;
using tsr::RefCounterPtr;

std::wstring Wide(const std::string& text) {
  return tsr::CharConv::U8ToW(text);
}

Point Middle(const tsr::RectT<float>& r) {
  return Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
}

// Parts that wait a number of frames.
Player::Part WaitFrames(int frames) {
  auto left = std::make_shared<int>(frames);
  return [left] { return --*left <= 0; };
}

} // namespace

Player::Player(titletest::DrivenGame& game, Hooks hooks, std::vector<StepLine> steps, std::string failures)
    : m_game(game), m_hooks(std::move(hooks)), m_steps(std::move(steps)), m_failures(std::move(failures)) {
  using namespace puzzlesolvers;
  m_solvers = {{L"Collapse", std::make_shared<CollapseSolver>()},
               {L"Calculate", std::make_shared<CalculateSolver>()},
               {L"Maze", std::make_shared<MazeSolver>()},
               {L"SlidingPuzzle", std::make_shared<SlidingSolver>()},
               {L"Difference", std::make_shared<DifferenceSolver>()},
               {L"DynJigsaw", std::make_shared<DynJigsawSolver>()},
               {L"InfluenceActivator", std::make_shared<ActivatorSolver>()},
               {L"Pivot", std::make_shared<PivotSolver>()},
               {L"Jigsaw", std::make_shared<JigsawSolver>()},
               {L"JigsawTangram", std::make_shared<TangramSolver>()},
               {L"Interlocked", std::make_shared<InterlockedSolver>()},
               {L"Way", std::make_shared<WaySolver>()}};
  if (ThroughX())
    m_queue.send = [this](const SDL_Event& event) { return XInput::Send(m_game.windowId, event); };
}

bool Player::ThroughX() {
  const char* input = std::getenv("MW_PLAYTHROUGH_INPUT");
  return input && std::string(input) == "x";
}

void Player::OnSuperCalcScene(tsr::ScreenManager& manager, float) {
  if (m_failed)
    return;
  ++m_frames;
  FollowPointer();
  WatchPuzzle();
  if (WatchLocations())
    return;
  if (m_current && ++m_stepFrames > m_current->bound) {
    Fail(manager, "missed its condition within " + std::to_string(m_current->bound) + " frames");
    return;
  }
  if (m_queue.SendNext() || DismissPopup())
    return;
  if (m_parts.empty()) {
    if (m_next < m_steps.size()) {
      m_current = &m_steps[m_next++];
      m_stepFrames = 0;
      m_stepTrophies.clear();
      Expand(*m_current);
    } else if (!ending.empty()) {
      m_parts.swap(ending);
      m_wayOut.text = "the way out";
      m_wayOut.bound = 1800;
      m_current = &m_wayOut;
      m_stepFrames = 0;
    } else {
      return;
    }
  }
  if (m_parts.front()())
    m_parts.pop_front();
}

void Player::OnInitScreenLoop(tsr::Screen& screen, bool) {
  if (auto* popup = dynamic_cast<DelveCore::TrophyPopup*>(&screen)) {
    m_popup = popup;
    m_popupFrames = 0;
    trophies.push_back(popup->GetTitle().GetText().GetText());
    if (popup->GetTrophy())
      m_stepTrophies.push_back(popup->GetTrophy()->GetId());
  }
}

bool Player::DismissPopup() {
  if (!m_popup)
    return false;
  if (!m_popup->IsScreenLoopRunning()) {
    m_popup = nullptr;
    return false;
  }
  // Its fade-in is over well within the first half second.
  if (m_popup->IsActive() && ++m_popupFrames % 60 == 30)
    Click(titletest::ButtonCentre(*m_popup, L"OK"));
  return true;
}

void Player::Fail(tsr::ScreenManager& manager, const std::string& why) {
  m_failed = true;
  const std::string name = m_current ? "line-" + std::to_string(m_current->line) : "ending";
  const std::string path = m_failures + "/playthrough-" + name + ".ppm";
  const tsr::VideoMode mode = manager.GetContext().GetWindow().GetVideoMode();
  Mirewood::WritePpm(path, mode.GetWidth(), mode.GetHeight(),
                     Mirewood::ReadFrame(mode.GetWidth(), mode.GetHeight()));
  ADD_FAILURE() << "step at " << (m_current ? "line " + std::to_string(m_current->line) : "the end") << " \""
                << (m_current ? m_current->text : "way out") << "\" " << why << "; screenshot " << path;
  m_parts.clear();
  manager.GetContext().QuitGameLoop();
}

bool Player::WatchLocations() {
  if (!InPlay()) {
    m_playFrames = 0;
    return false;
  }
  ++m_playFrames;
  DelveCore::GameRunner& runner = *m_game.GetGameRunner();
  if (m_hooked != &runner) {
    // Every suspension saves, and the trophies' time of day is fixed.
    runner.SetSuspendSaveDelay(-1.0);
    m_game.GetGameScreen()->GetTrophyPresenter().SetClock(m_clock);
    m_hooked = &runner;
  }
  const std::wstring name = runner.GetCurrentLocationScreen()->GetLocation().GetName();
  // Shown once the black cover of the way in has faded.
  if (name == m_lastLocation || m_game.GetGameScreen()->GetFadeShield().GetCover() > 0.0f)
    return false;
  // The first frame of play from the menu still holds the menu's drawing:
  // the look and the steps (nothing they do may change the view first)
  // wait for the next.
  if (m_playFrames < 2)
    return true;
  m_lastLocation = name;
  if (onLocationShown)
    onLocationShown(name);
  return false;
}

bool Player::InPlay() const {
  return m_game.GetGameRunner() && m_hooks.playing() && m_game.screens->IsTransitionOver();
}

void Player::Expand(const StepLine& step) {
  const std::vector<std::string>& a = step.args;
  if (step.verb == "start") {
    Start(a[0]);
  } else if (step.verb == "wait-flag") {
    Then([this, flag = Wide(a[0])] {
      return InPlay() && m_game.GetGameRunner()->GetGameState().GetStateFlag(flag);
    });
  } else if (step.verb == "wait-level") {
    Then([this, level = Wide(a[0])] {
      if (!InPlay())
        return false;
      const RefCounterPtr<DelveCore::LevelScript> current =
          m_game.GetGameRunner()->GetGameState().GetCurrentLevel();
      return current && current->GetLevelName() == level;
    });
  } else if (step.verb == "wait-location") {
    // Settled once the black cover of the way in has faded, as the location's first frame is taken.
    Then([this, name = Wide(a[0])] {
      return InPlay() &&
             m_game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GetName() == name &&
             m_game.GetGameScreen()->GetFadeShield().GetCover() <= 0.0f;
    });
  } else if (step.verb == "wait-world") {
    Then([this, ghost = a[0] == "ghost"] {
      return InPlay() &&
             m_game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GameState().IsGhostWorld() ==
                 ghost;
    });
  } else if (step.verb == "wait-item") {
    Then([this, item = Wide(a[0])] {
      return InPlay() && m_game.GetGameRunner()->GetGameState().GetInventory()->IsItemInInventory(item);
    });
  } else if (step.verb == "wait-hint") {
    Then([this] { return InPlay() && Tank() && Tank()->IsHintReady(); });
  } else if (step.verb == "wait-idle") {
    Then([this] { return InPlay() && !m_game.GetGameScreen()->IsOpWaited(L""); });
  } else if (step.verb == "remark") {
    // A click on the shown remark closes it.
    auto shown = std::make_shared<bool>(false);
    Then([this, shown] {
      // The bubble is a popup: play is not settled while it shows.
      if (!m_game.GetGameRunner() || !m_game.GetGameScreen())
        return false;
      DelveCore::Remark& remark = m_game.GetGameScreen()->GetGameUI().GetRemark();
      if (!remark.IsRemarkShown())
        return *shown;
      *shown = true;
      CloseRemark();
      return false;
    });
  } else if (step.verb == "story") {
    ReadStory();
  } else if (step.verb == "click") {
    ClickObject(a[0]);
  } else if (step.verb == "task") {
    SolveTask();
  } else if (step.verb == "drag") {
    Drag(
        [this, item = Wide(a[0])](Point& at) {
          DelveCore::InventoryPanel& panel = m_game.GetGameScreen()->GetGameUI().GetInventoryPanel();
          const RefCounterPtr<DelveCore::RectBinding> slot = panel.GetSlotBinding(item);
          tsr::RectT<float> r;
          if (!slot || !OpenInventory() || !panel.IsItemsAnimationOver() || !slot->GetRectBinding(r))
            return false;
          at = Middle(r);
          return true;
        },
        a[1]);
  } else if (step.verb == "move") {
    Drag([this, object = a[0]](Point& at) { return ObjectPoint(object, at, false); }, a[1]);
  } else if (step.verb == "combine") {
    // Both places as drawn in the last frame: the board may still slide in.
    auto last = std::make_shared<std::pair<tsr::RectT<float>, tsr::RectT<float>>>();
    Then([this, item = Wide(a[0]), onto = Wide(a[1]), last] {
      if (!InPlay())
        return false;
      DelveCore::InventoryPanel& panel = m_game.GetGameScreen()->GetGameUI().GetInventoryPanel();
      const RefCounterPtr<DelveCore::RectBinding> from = panel.GetSlotBinding(item);
      const RefCounterPtr<DelveCore::RectBinding> to = panel.GetSlotBinding(onto);
      tsr::RectT<float> f, t;
      if (!from || !to || !OpenInventory() || !panel.IsItemsAnimationOver() || !from->GetRectBinding(f) ||
          !to->GetRectBinding(t))
        return false;
      const bool still = f == last->first && t == last->second;
      *last = std::make_pair(f, t);
      const tsr::RectT<float> shown = m_game.GetGameScreen()->GetGameUI().GetWorldProjection().GetWorldRect();
      if (!still || f.bottom > shown.bottom || t.bottom > shown.bottom)
        return false;
      m_queue.Press(m_game.windowId, Action(Middle(f), Middle(t)));
      return true;
    });
    // Combined, the first item leaves the inventory.
    Then([this, item = Wide(a[0])] {
      return m_queue.IsEmpty() &&
             !m_game.GetGameScreen()->GetGameUI().GetInventoryPanel().GetSlotBinding(item);
    });
  } else if (step.verb == "switch") {
    // A click on the tool's slot at the lower right switches it on or off.
    auto active = std::make_shared<bool>(false);
    Then([this, item = Wide(a[0]), active] {
      if (!InPlay())
        return false;
      DelveCore::Inventory* inventory = m_game.GetGameRunner()->GetGameState().GetInventory();
      const RefCounterPtr<DelveCore::RectBinding> slot =
          m_game.GetGameScreen()->GetGameUI().GetEquipmentPanel().GetSlotBinding(item);
      tsr::RectT<float> r;
      if (!inventory || !slot || !slot->GetRectBinding(r))
        return false;
      *active = inventory->GetEquipment().IsItemActive(item);
      m_queue.Press(m_game.windowId, Middle(r));
      return true;
    });
    Then([this, item = Wide(a[0]), active] {
      if (!m_queue.IsEmpty() || !InPlay())
        return false;
      DelveCore::Inventory* inventory = m_game.GetGameRunner()->GetGameState().GetInventory();
      return inventory && inventory->GetEquipment().IsItemActive(item) != *active;
    });
  } else if (step.verb == "key") {
    const SDL_Scancode key = SDL_GetScancodeFromName(a[0].c_str());
    Then([this, key] {
      m_queue.Push({wintest::KeyEvent(m_game.windowId, true, key, 0)});
      m_queue.Push({wintest::KeyEvent(m_game.windowId, false, key, 0)});
      return true;
    });
  } else if (step.verb == "puzzle") {
    SolvePuzzle(a[0], a[1]);
  } else if (step.verb == "hint") {
    UseHint();
  } else if (step.verb == "menu") {
    // The pause menu's "MainMenu" ends play.
    PauseMenu(L"MainMenu");
    Then(m_hooks.menuSettled);
    return;
  } else if (step.verb == "option") {
    SetOption(a[0], a[1] == "on");
  }
  ThenSave(step);
}

void Player::PauseMenu(const wchar_t* button) {
  // Escape opens the pause menu.
  Then([this] { return InPlay(); });
  Then([this] {
    m_queue.Push({wintest::KeyEvent(m_game.windowId, true, SDL_SCANCODE_ESCAPE, 0)});
    m_queue.Push({wintest::KeyEvent(m_game.windowId, false, SDL_SCANCODE_ESCAPE, 0)});
    return true;
  });
  Then([this] { return m_game.shown.pauseMenu && m_game.shown.pauseMenu->IsActive(); });
  Then(WaitFrames(30));
  Then([this, button] {
    m_queue.Press(m_game.windowId, Action(titletest::ButtonCentre(*m_game.shown.pauseMenu, button)));
    return true;
  });
}

void Player::SetOption(const std::string& box, bool on) {
  // The options popup: from the main menu when it shows, else from play by the pause menu.
  if (!InPlay() && m_hooks.menuSettled()) {
    Then([this] {
      Click(titletest::ButtonCentre(*m_game.GetMenuScreen(), L"Settings"));
      return true;
    });
  } else {
    PauseMenu(L"Settings");
  }
  auto popup = std::make_shared<tsr::ScreenRefCounterPtr<tsr::SettingsScreen>>();
  Then([this, popup] {
    return m_queue.IsEmpty() &&
           m_game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Settings, *popup) &&
           (*popup)->IsActive();
  });
  // Its way in is over well within half a second.
  Then(WaitFrames(30));
  // The box is clicked, as a player would, only when it is not as wanted.
  auto check = std::make_shared<RefCounterPtr<tsr::TCheckBox>>();
  Then([this, popup, check, name = Wide(box), on] {
    if (!tsr::GetObjectDeep((*popup)->GetObjects(), name, *check)) {
      ADD_FAILURE() << "the options have no check box " << tsr::CharConv::WToU8(name);
      return true;
    }
    if ((*check)->IsChecked() != on)
      Click(titletest::ControlCentre<tsr::TCheckBox>(**popup, name));
    return true;
  });
  // Confirmed once the click has set the box.
  Then([this, popup, check, on] {
    if (!m_queue.IsEmpty() || !*check || (*check)->IsChecked() != on)
      return false;
    Click(titletest::ButtonCentre(**popup, L"OK"));
    return true;
  });
  Then([this, popup] { return m_queue.IsEmpty() && !(*popup)->IsScreenLoopRunning(); });
  // A location that changes to its twin fades out, well within a second
  // after the popup's way out, and in again; the game is saved after that.
  Then(WaitFrames(60));
  Then([this] {
    return m_hooks.menuSettled() || (InPlay() && m_game.GetGameScreen()->GetFadeShield().GetCover() <= 0.0f);
  });
}

void Player::FollowPointer() const {
  if (ThroughX())
    return; // the display's pointer is the one moved
  SDL_Window* window = SDL_GetWindowFromID(m_game.windowId);
  const tsr::MouseInput& mouse = m_game.screens->GetContext().GetWindow().GetMouseInput();
  if (!window || !mouse.IsMouseInside())
    return;
  int x = 0, y = 0, left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(window, &left, &top);
  const tsr::PointT<int> at = mouse.GetMousePosition();
  if (x - left != at.x || y - top != at.y)
    SDL_WarpMouseInWindow(window, at.x, at.y);
}

void Player::ThenSave(const StepLine& step) {
  // A suspended window saves the game; the focus comes back in the same batch.
  // A step that ends play is checked in the game saved on the way to the menu.
  Then([this] {
    if (InPlay()) {
      m_queue.Push({wintest::WindowEvent(m_game.windowId, SDL_WINDOWEVENT_FOCUS_LOST),
                    wintest::WindowEvent(m_game.windowId, SDL_WINDOWEVENT_FOCUS_GAINED)});
      return true;
    }
    return m_hooks.menuSettled();
  });
  Then([this, &step] {
    RefCounterPtr<tsr::XmlNode> saved;
    tsr::PlayerDataStorage& storage = tsr::ActivePlayerDataStorage();
    if (storage.IsExist(L"delve"))
      storage.Load(L"delve", saved);
    // A game that is over leaves no saved game.
    const bool over = std::any_of(step.expectations.begin(), step.expectations.end(),
                                  [](const Expectation& e) { return e.what == "no-game"; });
    if (!saved) {
      if (!over)
        ADD_FAILURE() << "line " << step.line << ": no saved game after \"" << step.text << "\"";
      return true;
    }
    for (const std::string& failure : CheckSaved(*saved, step.expectations))
      ADD_FAILURE() << failure << " (after \"" << step.text << "\")";
    // A trophy won by the step is announced by its popup (a resumed game only loads it).
    for (const Expectation& e : step.expectations) {
      if (e.what == "trophy" && step.verb != "start" &&
          std::find(m_stepTrophies.begin(), m_stepTrophies.end(), Wide(e.args[0])) == m_stepTrophies.end())
        ADD_FAILURE() << "line " << e.line << ": no popup for the trophy " << e.args[0] << " during \""
                      << step.text << "\"";
    }
    return true;
  });
}

void Player::Start(const std::string& name) {
  // The intro is skipped, the language confirmed, and "Play" clicked.
  Then([this] {
    tsr::ScreenRefCounterPtr<tsr::Screen> main;
    if (!m_game.screens || !m_game.screens->GetMainScreen(main) || !main || !main->IsActive() ||
        !m_game.screens->IsTransitionOver())
      return false;
    const tsr::Screen& shown = *main;
    const char* kind = typeid(shown).name();
    if (std::string(kind).find("SlideShowScreen") != std::string::npos ||
        std::string(kind).find("LanguageScreen") != std::string::npos) {
      const SDL_Scancode key =
          std::string(kind).find("Slide") != std::string::npos ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN;
      m_queue.Push({wintest::KeyEvent(m_game.windowId, true, key, 0)});
      m_queue.Push({wintest::KeyEvent(m_game.windowId, false, key, 0)});
      return false;
    }
    return m_hooks.menuSettled();
  });
  Then([this] {
    m_queue.Press(m_game.windowId, Action(titletest::ButtonCentre(*m_game.GetMenuScreen(), L"Play")));
    return true;
  });
  // A first start asks for the player's name; a later one goes on playing.
  Then([this, name] {
    if (InPlay())
      return true;
    tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> popup;
    if (!m_game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_NewPlayer, popup) ||
        !popup->IsActive())
      return false;
    for (int i = 0; i < 16; ++i) {
      m_queue.Push({wintest::KeyEvent(m_game.windowId, true, SDL_SCANCODE_BACKSPACE, 0)});
      m_queue.Push({wintest::KeyEvent(m_game.windowId, false, SDL_SCANCODE_BACKSPACE, 0)});
    }
    m_queue.Push({wintest::TextEvent(m_game.windowId, name.c_str())});
    m_queue.Push({wintest::KeyEvent(m_game.windowId, true, SDL_SCANCODE_RETURN, 0)});
    m_queue.Push({wintest::KeyEvent(m_game.windowId, false, SDL_SCANCODE_RETURN, 0)});
    return false;
  });
}

bool Player::ObjectPoint(const std::string& name, Point& at, bool scroll) const {
  DelveCore::LocationScreen* screen = m_game.GetGameRunner()->GetCurrentLocationScreen();
  DelveCore::Location& location = screen->GetLocation();
  RefCounterPtr<DelveCore::LocObject> object;
  if (!DelveCore::FindObjectForScript(location, Wide(name), object))
    return false;
  if (scroll)
    screen->EnsureVisible(*object, DelveCore::e_ViewChangeSpeed_Immediate);
  tsr::RectT<float> r;
  if (!DelveCore::RectBindingLocObject(location, *object).GetRectBinding(r))
    return false;
  at = Middle(r);
  return true;
}

bool Player::CloseRemark() {
  DelveCore::GameUIScreen& ui = m_game.GetGameScreen()->GetGameUI();
  if (!ui.GetRemark().IsRemarkShown())
    return false;
  if (m_queue.IsEmpty() && ++m_idle % 30 == 0)
    Click(Middle(ui.GetCoordConv().WorldToWindowFloat(ui.GetRemark().GetRemarkTextRect())));
  return true;
}

bool Player::OpenInventory() {
  DelveCore::GameUIScreen& ui = m_game.GetGameScreen()->GetGameUI();
  if (!ui.IsShowGameBoardAnimationOver())
    return false;
  if (ui.GetInventoryPanel().GetTPanel().IsEnabled())
    return true;
  // Its button, clicked as a player would, until the board shows.
  tsr::RefCounterPtr<tsr::TButton> button;
  tsr::RectT<float> r;
  if (m_queue.IsEmpty() && ++m_idle % 60 == 1 &&
      tsr::GetObjectDeep(ui.GetObjects(), L"InventoryOff", button) &&
      DelveCore::RectBindingTObject(*button).GetRectBinding(r))
    Click(Middle(r));
  return false;
}

void Player::ReadStory() {
  // Waits for the story, then clicks "Forward" on each remark once it shows.
  auto started = std::make_shared<bool>(false);
  auto frames = std::make_shared<int>(0);
  Then([this, started, frames] {
    DelveCore::GameScreen* screen = m_game.GetGameRunner() ? m_game.GetGameScreen() : nullptr;
    const bool running = screen && screen->GetGameUI().GetStory().IsStoryRunning();
    ++*frames;
    // A story that ends play (it may play itself to its end before this
    // step) is over once the main menu shows.
    if (!running)
      return *started || m_hooks.menuSettled();
    *started = true;
    DelveCore::Story& story = screen->GetGameUI().GetStory();
    auto* ui = dynamic_cast<DelveCore::StoryUIDefaultImpl*>(story.GetStoryUI());
    if (ui && ui->IsStoryUIShown() && *frames % 40 == 0)
      Click(titletest::ButtonCentre(ui->GetStoryScreen(), L"Forward"));
    return false;
  });
}

void Player::ClickObject(const std::string& name) {
  // The player scrolls the object into view, then clicks it once it is drawn there.
  auto quiet = std::make_shared<int>(0);
  Then([this, name, quiet] {
    // Play settled for a moment, as a player sees it before clicking.
    *quiet = InPlay() ? *quiet + 1 : 0;
    Point at;
    return *quiet >= 20 && ObjectPoint(name, at, true);
  });
  Then(WaitFrames(2));
  Then([this, name] {
    Point at;
    // A click while a remark shows would only close it.
    if (CloseRemark() || !InPlay() || !ObjectPoint(name, at, false))
      return false;
    m_queue.Press(m_game.windowId, Action(at));
    return true;
  });
}

void Player::Drag(std::function<bool(Point&)> from, const std::string& object) {
  Then([this, object] {
    Point at;
    return InPlay() && ObjectPoint(object, at, true);
  });
  Then(WaitFrames(2));
  Then([this, from, object] {
    Point start, end;
    if (!InPlay() || !from(start) || !ObjectPoint(object, end, false))
      return false;
    m_queue.Press(m_game.windowId, Action(start, end));
    return true;
  });
}

void Player::SolveTask() {
  // Each object the task still wants is scrolled to and clicked; a
  // drag-and-drop task's objects are dragged onto their place. A resumed
  // level may first replay what leads to its task (a story): the step is
  // over only once a task was there unsolved and is solved.
  auto pending = std::make_shared<RefCounterPtr<DelveCore::LocObject>>();
  auto seen = std::make_shared<bool>(false);
  Then([this, pending, seen] {
    if (!InPlay())
      return false;
    DelveCore::HOCollector* task = m_game.GetGameScreen()->GetGameUI().GetHOTask();
    *seen = *seen || (task && !task->IsHOTaskSolved());
    if (!task || task->IsHOTaskSolved())
      return *seen && !m_game.GetGameScreen()->IsOpWaited(L"");
    if (++m_idle < 20)
      return false;
    m_idle = 0;
    DelveCore::LocationScreen* screen = m_game.GetGameRunner()->GetCurrentLocationScreen();
    DelveCore::Location& location = screen->GetLocation();
    DelveCore::HOCollector::Objects objects;
    if (auto* dragDrop = dynamic_cast<DelveCore::DragDropHOCollector*>(task)) {
      dragDrop->GetObjectsForSearchHelp(objects);
      RefCounterPtr<DelveCore::LocObject> drag, drop;
      for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
        (dynamic_cast<DelveCore::LocDrag*>(object.Get()) ? drag : drop) = object;
      if (!drag || !drop)
        return false;
      screen->EnsureVisible(*drag, DelveCore::e_ViewChangeSpeed_Immediate);
      tsr::RectT<float> f, t;
      DelveCore::RectBindingLocObject(location, *drag).GetRectBinding(f);
      DelveCore::RectBindingLocObject(location, *drop).GetRectBinding(t);
      m_queue.Press(m_game.windowId, Action(Middle(f), Middle(t)));
      return false;
    }
    task->GetAllObjectsForSearchHelp(objects);
    if (objects.empty())
      return false;
    // Scrolled into view, clicked once drawn there; scrolled again should
    // the view have moved it off the window since.
    const bool fresh = *pending != objects.front();
    *pending = objects.front();
    tsr::RectT<float> r;
    DelveCore::RectBindingLocObject(location, **pending).GetRectBinding(r);
    const tsr::VideoMode mode = m_game.screens->GetContext().GetWindow().GetVideoMode();
    const Point at = Middle(r);
    if (fresh || at.x < 0 || at.y < 0 || at.x >= mode.GetWidth() || at.y >= mode.GetHeight()) {
      screen->EnsureVisible(**pending, DelveCore::e_ViewChangeSpeed_Immediate);
      m_idle = 18;
      return false;
    }
    m_queue.Press(m_game.windowId, Action(at));
    return false;
  });
}

Mirewood::HintTank* Player::Tank() const {
  auto* ui = dynamic_cast<Mirewood::MWGameUIScreen*>(&m_game.GetGameScreen()->GetGameUI());
  return ui ? &ui->GetHintTank() : nullptr;
}

void Player::UseHint() {
  // A ready tank is clicked where its binding puts it, as a player would.
  auto view = std::make_shared<float>(0.0f);
  Then([this, view] {
    if (!InPlay() || CloseRemark())
      return false;
    DelveCore::GameUIScreen& ui = m_game.GetGameScreen()->GetGameUI();
    const DelveCore::HOCollector* task = ui.GetHOTask();
    Mirewood::HintTank* tank = Tank();
    RefCounterPtr<DelveCore::RectBinding> binding;
    tsr::RectT<float> r;
    if (!task || task->IsHOTaskSolved() || !tank || !tank->IsHintReady() ||
        !ui.LocateUIObject(L"search_help", binding) || !binding->GetRectBinding(r))
      return false;
    DelveCore::LocationScreen& screen = *m_game.GetGameRunner()->GetCurrentLocationScreen();
    const tsr::RectT<float> shown = screen.GetLevelProjection(screen.GetFrontLevel()).GetViewRect();
    *view = (shown.left + shown.right) / 2;
    m_queue.Press(m_game.windowId, Action(Middle(r)));
    return true;
  });
  // The brush paints an object of the search: it is drawn highlighted, the
  // brush's emitters emit, and the brush stands on it.
  Then([this] {
    const Mirewood::HintShow& show = Tank()->GetHintShow();
    const int index = show.GetCurrentIndex();
    if (!show.IsPainting() || index < 0 || index >= static_cast<int>(show.GetHintObjects().size()))
      return false;
    DelveCore::LocObject& object = *show.GetHintObjects()[static_cast<size_t>(index)];
    const std::string name = tsr::CharConv::WToU8(object.Design().GetReferenceName(false));
    bool emitting = false;
    for (int i = 0; i < 3; ++i)
      emitting = emitting || show.GetEmitter(i).GetEmitter().IsEmitting();
    tsr::RectT<float> r;
    const DelveCore::PositionBinding* destination = show.GetDestination();
    const tsr::PointT<float> at =
        destination ? destination->GetPositionBinding() : tsr::PointT<float>(-1, -1);
    if (!DelveCore::RectBindingLocObject(m_game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation(),
                                         object)
             .GetRectBinding(r))
      r = tsr::RectT<float>();
    EXPECT_TRUE(emitting) << "the hint on " << name << " shows no particles";
    EXPECT_FALSE(show.GetHilightedImages().empty()) << "the hint does not highlight " << name;
    EXPECT_TRUE(at.x >= r.left && at.x <= r.right && at.y >= r.top && at.y <= r.bottom)
        << "the brush paints at " << at.x << ", " << at.y << ", not on " << name;
    return true;
  });
  // The brush is back in the tank; the player looks back where they were,
  // so that the hint leaves the later steps' view as it found it.
  Then([this, view] {
    if (Tank()->IsHintShowRunning())
      return false;
    DelveCore::LocationScreen& screen = *m_game.GetGameRunner()->GetCurrentLocationScreen();
    screen.SetViewCenter(screen.GetFrontLevel(), *view, DelveCore::e_ViewChangeSpeed_Immediate);
    return true;
  });
}

DelveCore::MinigameScreen* Player::Puzzle() const {
  DelveCore::LocationScreen* location = m_game.GetGameRunner()->GetCurrentLocationScreen();
  auto* wrapper = location
                      ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                      : nullptr;
  return wrapper && wrapper->IsActive() ? &wrapper->GetGameScreen() : nullptr;
}

void Player::SolvePuzzle(const std::string& kind, const std::string& how) {
  const bool skip = how == "skip";
  const auto solver = m_solvers.find(Wide(kind));
  if (solver == m_solvers.end()) {
    ADD_FAILURE() << "no solver for " << kind;
    return;
  }
  Then([this, skip, kindName = Wide(kind), s = solver->second] {
    if (!m_game.GetGameRunner() || !m_hooks.playing())
      return false;
    DelveCore::GameState& state = m_game.GetGameRunner()->GetGameState();
    RefCounterPtr<const tsr::XmlNode> stored;
    if (state.GetMinigameState(kindName, stored) && stored->GetString(L"Solved", L"") == L"true")
      return !Puzzle() || !Puzzle()->IsSolved();
    DelveCore::MinigameScreen* puzzle = Puzzle();
    m_idle = puzzle && !s->IsBusy(*puzzle) ? m_idle + 1 : 0;
    if (m_idle < 4 || puzzle->IsSolved())
      return false;
    m_idle = 0;
    if (skip) {
      DelveCore::LocationScreen* location = m_game.GetGameRunner()->GetCurrentLocationScreen();
      auto& wrapper = dynamic_cast<DelveCore::MinigameEffectsScreen&>(*location->GetExtraScreen(L"minigame"));
      tsr::RectT<float> r;
      if (!wrapper.GetSkipButton().IsGrayed() && wrapper.GetRectBinding(r))
        m_queue.Press(m_game.windowId, Action(Middle(r)));
      return false;
    }
    DelveCore::Location& location = *state.GetCurrentLocation();
    if (!Instructed(kindName))
      return false;
    if (s->ApplyItem(*puzzle, location, state))
      return false;
    const std::vector<Action> next = s->Clicks(*puzzle, location);
    if (!next.empty())
      m_queue.Press(m_game.windowId, next.front());
    return false;
  });
}

namespace {
std::string Demangled(const char* name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  const std::string result = status == 0 && plain ? plain : name;
  std::free(plain);
  return result;
}
} // namespace

void Player::WatchPuzzle() {
  // Frames a solved board stays: its ending, as a person can see it.
  const int c_EndingFrames = 100;
  const DelveCore::MinigameScreen* puzzle = m_game.GetGameRunner() ? Puzzle() : nullptr;
  if (puzzle != m_watched || (puzzle && m_solvedFrames >= 0 && !puzzle->IsSolved())) {
    if (m_watched && m_solvedFrames >= 0 && m_solvedFrames < c_EndingFrames)
      ADD_FAILURE() << "line " << (m_current ? m_current->line : 0) << ": the solved " << m_watchedKind
                    << " left the screen after " << m_solvedFrames << " frames, before its ending was seen";
    m_watched = puzzle;
    m_watchedKind = puzzle ? Demangled(typeid(*puzzle).name()) : "";
    m_instructed = false;
    m_moved = false;
    m_waitedForGoal = 0;
    // Shown already solved (a resumed game): there is no ending to see.
    m_solvedFrames = puzzle && puzzle->IsSolved() ? c_EndingFrames : -1;
  }
  if (!puzzle)
    return;
  if (m_game.GetGameScreen() && m_game.GetGameScreen()->GetGameUI().GetRemark().IsRemarkShown())
    m_instructed = true;
  if (puzzle->IsSolved())
    m_solvedFrames = std::max(m_solvedFrames, 0) + 1;
}

bool Player::Instructed(const std::wstring& kind) {
  // Frames a person looks at a new puzzle for what it asks before giving up on being told.
  const int c_ReadFrames = 240;
  if (m_moved)
    return true;
  if (!m_instructed && ++m_waitedForGoal < c_ReadFrames)
    return false;
  m_moved = true;
  if (!m_instructed)
    ADD_FAILURE() << "line " << (m_current ? m_current->line : 0) << ": the " << tsr::CharConv::WToU8(kind)
                  << " puzzle showed no remark saying what it needs within " << c_ReadFrames
                  << " frames, before its first move";
  return true;
}

} // namespace playthrough
