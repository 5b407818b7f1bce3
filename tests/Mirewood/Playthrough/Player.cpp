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
#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocMultiPosObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/TObjectBinding.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/MWScreenshot.h>

#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocPortal.h>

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
      m_waiting.clear();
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
                << (m_current ? m_current->text : "way out") << "\" " << why
                << (m_waiting.empty() ? "" : " (" + m_waiting + ")") << "; screenshot " << path;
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
    Drag([this, item = Wide(a[0])](Point& at) { return ItemPoint(item, at); }, {a[1]}, a[1]);
  } else if (step.verb == "move") {
    Drag(
        [this, object = a[0]](Point& at) {
          const DelveCore::LocObject* from = FindObject(object);
          return from && DrawnPoint(*from, at);
        },
        {a[0], a[1]}, a[1]);
  } else if (step.verb == "combine") {
    // Each item pressed where the row shows its picture, once both are still.
    Then([this, item = Wide(a[0]), onto = Wide(a[1])] {
      Point from, to;
      if (!InPlay() || !ItemPoint(item, from) || !ItemPoint(onto, to))
        return false;
      Press(Action(from, to));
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
      Press(Action(Middle(r)));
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
    Press(Action(titletest::ButtonCentre(*m_game.shown.pauseMenu, button)));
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
    Press(Action(titletest::ButtonCentre(*m_game.GetMenuScreen(), L"Play")));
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

void Player::Press(const Action& action) {
  m_queue.Press(m_game.windowId, action);
  const int width = m_game.screens->GetContext().GetWindow().GetVideoMode().GetWidth();
  const int band = Band();
  if (action.to.x < band || action.to.x >= width - band)
    m_queue.Push({wintest::MotionEvent(m_game.windowId, action.to.x < band ? 2 * band : width - 2 * band,
                                       action.to.y, 0)});
}

DelveCore::LocObject* Player::FindObject(const std::string& name) const {
  RefCounterPtr<DelveCore::LocObject> object;
  if (!m_game.GetGameRunner() || !m_game.GetGameRunner()->GetCurrentLocationScreen() ||
      !DelveCore::FindObjectForScript(m_game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation(),
                                      Wide(name), object))
    return nullptr;
  return object.Get();
}

int Player::Band() const {
  DelveCore::LocationScreen* screen =
      m_game.GetGameRunner() ? m_game.GetGameRunner()->GetCurrentLocationScreen() : nullptr;
  if (!screen)
    return 0;
  const DelveCore::LocationScrollParameters& scroll = screen->GetScrollParameters();
  const float widest = scroll.scrollAreas.empty() ? scroll.scrollArea : scroll.scrollAreas.rbegin()->first;
  return static_cast<int>(std::ceil(widest));
}

bool Player::Claimed(const Point& at) const {
  const tsr::ObjectZPosition z = m_game.screens->GetContext().GetWindow().GetMouseInput().HitTest(at);
  return z.frame != 0 || z.screen != 0 || z.object != 0;
}

bool Player::DrawnPoint(const DelveCore::LocObject& object, Point& at) {
  DelveCore::Location& location = m_game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation();
  const tsr::VideoMode mode = m_game.screens->GetContext().GetWindow().GetVideoMode();
  const int band = Band() + 4;
  puzzlesolvers::DrawnPixels drawn;
  const puzzlesolvers::DrawnPixels::Graphics graphics = puzzlesolvers::GraphicsOf(object);
  const bool found = drawn.Nearest(
      graphics, puzzlesolvers::GraphicsOf(location), Point(mode.GetWidth(), mode.GetHeight()),
      [this, band, &mode](const Point& p) {
        return p.x >= band && p.x < mode.GetWidth() - band && !Claimed(p);
      },
      at);
  if (found)
    return true;
  // A portal is drawn by its sparkles alone: pressed in the middle of their ring.
  const auto* portal = dynamic_cast<const DelveCore::LocPortal*>(&object);
  if (portal && portal->GetEmitter() && portal->GetEmitter()->GetEmitter().IsEmitting()) {
    const tsr::RectT<float> r = portal->GetEmitter()->GetEmitter().GetPlacementRect(true);
    const tsr::PointT<float> p = location.GetCoordConv(object).WorldToWindowFloat(
        tsr::PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    at = Point(static_cast<int>(p.x), static_cast<int>(p.y));
    if (at.x >= band && at.x < mode.GetWidth() - band && at.y >= 0 && at.y < mode.GetHeight() && !Claimed(at))
      return true;
  }
  tsr::RectT<float> box;
  const std::string name = tsr::CharConv::WToU8(object.Design().GetReferenceName(false));
  const bool shown = drawn.Box(graphics, box);
  m_waiting = graphics.empty() ? name + " has no picture"
              : !shown         ? "no picture of " + name + " was drawn in the last frame"
                               : name + "'s picture shows at no pixel a press reaches";
  if (drawn.Unread() > 0)
    m_waiting += "; some pictures could not be read";
  // At night only the flashlight's circle is drawn: a person moves it over
  // where the thing lies.
  const DelveCore::LocationNightDrawer* night =
      m_game.GetGameRunner()->GetCurrentLocationScreen()->GetNightDrawer();
  tsr::RectT<float> r;
  if (!shown && night && night->IsNight() && night->IsFlashlightOn() && m_queue.IsEmpty() &&
      DelveCore::RectBindingLocObject(location, const_cast<DelveCore::LocObject&>(object))
          .GetRectBinding(r)) {
    const Point middle = Middle(r);
    if (middle.x >= band && middle.x < mode.GetWidth() - band && middle.y >= 0 && middle.y < mode.GetHeight())
      m_queue.Push({wintest::MotionEvent(m_game.windowId, middle.x, middle.y, 0)});
  }
  return false;
}

bool Player::ScrollTo(const std::vector<const DelveCore::LocObject*>& objects) {
  DelveCore::LocationScreen& screen = *m_game.GetGameRunner()->GetCurrentLocationScreen();
  DelveCore::Location& location = screen.GetLocation();
  if (!screen.IsWithParallax() || objects.empty())
    return true;
  if (!m_queue.IsEmpty() || screen.IsParallaxDragActive() || screen.IsKineticRunning() || CloseRemark())
    return false;
  // Where the engine places the objects, shown or not: what a person knows
  // of the room decides which way to scroll.
  tsr::RectT<float> box;
  bool first = true;
  for (const DelveCore::LocObject* object : objects) {
    tsr::RectT<float> r;
    if (!DelveCore::RectBindingLocObject(location, const_cast<DelveCore::LocObject&>(*object))
             .GetRectBinding(r))
      continue;
    box = first ? r
                : tsr::RectT<float>(std::min(box.left, r.left), std::min(box.top, r.top),
                                    std::max(box.right, r.right), std::max(box.bottom, r.bottom));
    first = false;
  }
  if (first)
    return true;
  const tsr::VideoMode mode = m_game.screens->GetContext().GetWindow().GetVideoMode();
  const float width = static_cast<float>(mode.GetWidth());
  // Well inside: clear of the scroll bands by a sixth of the window.
  const float low = static_cast<float>(Band()) + width / 6, high = width - low;
  const float middle = (box.left + box.right) / 2;
  const float shift = (low + high) / 2 - middle;
  // A drag of the pointer by d moves the front view back by d units, and the
  // object's level by its share of the front's scroll range.
  const int front = screen.GetFrontLevel();
  const tsr::WorldProjection& frontView = screen.GetLevelProjection(front);
  const tsr::RectT<float> view = frontView.GetViewRect(), world = frontView.GetWorldRect();
  const tsr::WorldProjection& own = screen.GetLevelProjection(objects.front()->Design().GetParallaxLevel());
  const float frontRange = world.GetWidth() - view.GetWidth();
  const float ownRange = own.GetWorldRect().GetWidth() - own.GetViewRect().GetWidth();
  const float share = frontRange > 0 ? std::max(ownRange, 0.0f) / frontRange : 1.0f;
  const float perUnit = std::max(share, 0.05f) * width / view.GetWidth();
  // The shortest drag the room takes for one (a shorter move is a click).
  const int shortest = 2 * screen.GetScrollParameters().dragDetectShift;
  if ((box.left >= low && box.right <= high) ||
      (box.GetWidth() > high - low && std::fabs(shift) <= static_cast<float>(shortest) * perUnit))
    return true;
  // The view at its end on that side goes no further.
  if ((shift > 0 && view.left <= world.left + 0.5f) || (shift < 0 && view.right >= world.right - 0.5f))
    return true;
  const int margin = Band() + 40;
  const int reach = mode.GetWidth() - 2 * margin;
  int d = static_cast<int>(std::lround(shift / perUnit));
  d = std::max(-reach, std::min(reach, d));
  if (std::abs(d) < shortest)
    d = d < 0 ? -shortest : shortest;
  const int x = d > 0 ? margin : mode.GetWidth() - margin;
  // An empty part of the room: nothing of the location but its backdrop
  // under the press, and no interface anywhere on the way.
  const auto free = [&](int y) {
    DelveCore::Location::HitList hits;
    location.HitTest(Point(x, y), Point(x, y), hits, DelveCore::e_HitTestReason_Pointer);
    for (const RefCounterPtr<DelveCore::LocObject>& hit : hits) {
      if (hit->GetType() != DelveCore::e_LocObjectType_Background)
        return false;
    }
    for (int step = 0; step <= 16; ++step) {
      if (Claimed(Point(x + d * step / 16, y)))
        return false;
    }
    return true;
  };
  const int height = mode.GetHeight();
  for (int k = 0; k < 16; ++k) {
    // From the middle row outwards.
    const int y = height / 2 + (k % 2 ? 1 : -1) * ((k + 1) / 2) * height / 20;
    if (y <= 0 || y >= height || !free(y))
      continue;
    // Held still before the release: the view does not glide on.
    m_queue.Press(m_game.windowId, Action(Point(x, y), Point(x + d, y), 20));
    return false;
  }
  m_waiting = "no empty part of the room to drag it by";
  return false;
}

bool Player::ItemPoint(const std::wstring& item, Point& at) {
  DelveCore::InventoryPanel& panel = m_game.GetGameScreen()->GetGameUI().GetInventoryPanel();
  if (!OpenInventory() || !panel.IsItemsAnimationOver())
    return false;
  const std::vector<std::wstring>& names = panel.GetNames();
  const auto found = std::find(names.begin(), names.end(), item);
  if (found == names.end()) {
    m_waiting = "no " + tsr::CharConv::WToU8(item) + " in the items row";
    return false;
  }
  const int index = static_cast<int>(found - names.begin());
  if (index < panel.GetFirst() || index >= panel.GetFirst() + panel.GetSlotCount()) {
    // Its arrow, clicked until the row shows it.
    tsr::TButton& arrow = index < panel.GetFirst() ? panel.GetLeftButton() : panel.GetRightButton();
    tsr::RectT<float> r;
    if (m_queue.IsEmpty() && ++m_rowIdle % 30 == 1 && DelveCore::RectBindingTObject(arrow).GetRectBinding(r))
      Click(Middle(r));
    return false;
  }
  const tsr::Sprite* picture = panel.GetThumbnail(index)->GetSprite().Get();
  puzzlesolvers::DrawnPixels drawn;
  tsr::RectT<float> box;
  if (!drawn.Box({picture}, box)) {
    m_waiting = "the items row drew no picture of " + tsr::CharConv::WToU8(item);
    return false;
  }
  // The row may still slide: a press waits for its pictures to stand still.
  const bool still = m_itemBoxes.count(item) && m_itemBoxes[item] == box;
  m_itemBoxes[item] = box;
  const tsr::VideoMode mode = m_game.screens->GetContext().GetWindow().GetVideoMode();
  if (!still ||
      !drawn.Nearest(
          {picture}, {}, Point(mode.GetWidth(), mode.GetHeight()), [](const Point&) { return true; }, at)) {
    if (still)
      m_waiting = "the picture of " + tsr::CharConv::WToU8(item) + " shows at no pixel of the items row";
    return false;
  }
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

bool Player::CloseInventory() {
  DelveCore::GameUIScreen& ui = m_game.GetGameScreen()->GetGameUI();
  if (!ui.GetInventoryPanel().GetTPanel().IsEnabled())
    return true;
  tsr::RefCounterPtr<tsr::TButton> button;
  tsr::RectT<float> r;
  if (m_queue.IsEmpty() && ++m_idle % 60 == 1 &&
      tsr::GetObjectDeep(ui.GetObjects(), L"InventoryOn", button) &&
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
  // The player scrolls the object into view, then clicks it where it is drawn.
  auto quiet = std::make_shared<int>(0);
  Then([this, name, quiet] {
    // Play settled for a moment, as a player sees it before clicking.
    *quiet = InPlay() ? *quiet + 1 : 0;
    return *quiet >= 20 && FindObject(name);
  });
  Then([this, name] {
    const DelveCore::LocObject* object = InPlay() ? FindObject(name) : nullptr;
    return object && ScrollTo({object});
  });
  Then(WaitFrames(2));
  Then([this, name] {
    Point at;
    // A click while a remark shows would only close it.
    if (CloseRemark() || !InPlay())
      return false;
    const DelveCore::LocObject* object = FindObject(name);
    if (!object || !DrawnPoint(*object, at))
      return false;
    Press(Action(at));
    return true;
  });
}

void Player::Drag(std::function<bool(Point&)> from, std::vector<std::string> shown,
                  const std::string& object) {
  Then([this, shown] {
    if (!InPlay())
      return false;
    std::vector<const DelveCore::LocObject*> objects;
    for (const std::string& name : shown) {
      if (const DelveCore::LocObject* found = FindObject(name))
        objects.push_back(found);
    }
    return objects.size() == shown.size() && ScrollTo(objects);
  });
  Then(WaitFrames(2));
  Then([this, from, object] {
    Point start, end;
    const DelveCore::LocObject* target = InPlay() ? FindObject(object) : nullptr;
    if (!target || !from(start) || !DrawnPoint(*target, end))
      return false;
    Press(Action(start, end));
    return true;
  });
}

void Player::SolveTask() {
  // Each object the task still wants is scrolled to and clicked where it is
  // drawn; a drag-and-drop task's objects are dragged onto their place. A
  // resumed level may first replay what leads to its task (a story): the
  // step is over only once a task was there unsolved and is solved.
  auto seen = std::make_shared<bool>(false);
  Then([this, seen] {
    if (!InPlay())
      return false;
    DelveCore::HOCollector* task = m_game.GetGameScreen()->GetGameUI().GetHOTask();
    *seen = *seen || (task && !task->IsHOTaskSolved());
    if (!task || task->IsHOTaskSolved())
      return *seen && !m_game.GetGameScreen()->IsOpWaited(L"");
    if (++m_idle < 20)
      return false;
    m_idle = 0;
    DelveCore::HOCollector::Objects objects;
    if (auto* dragDrop = dynamic_cast<DelveCore::DragDropHOCollector*>(task)) {
      dragDrop->GetObjectsForSearchHelp(objects);
      // A drag object that can still be taken: one already on its place cannot.
      const DelveCore::LocObject* drag = nullptr;
      const DelveCore::LocObject* drop = nullptr;
      for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
        if (auto* loose = dynamic_cast<DelveCore::LocDrag*>(object.Get())) {
          if (!drag && loose->CanBeTaken())
            drag = loose;
        } else {
          drop = object.Get();
        }
      }
      Point from, to;
      if (!drag || !drop || !ScrollTo({drag, drop}) || !DrawnPoint(*drag, from) || !DrawnPoint(*drop, to))
        return false;
      Press(Action(from, to));
      return false;
    }
    task->GetAllObjectsForSearchHelp(objects);
    if (objects.empty())
      return false;
    // A thing under a cover (a pile of leaves) shows once the cover is clicked away.
    const DelveCore::LocObject* wanted = objects.front().Get();
    const auto* placed = dynamic_cast<const DelveCore::LocMultiPosObject*>(wanted);
    const DelveCore::LocBackground* cover = placed ? placed->GetSelectedPosition().GetCover() : nullptr;
    if (cover && cover->IsCoverActive())
      wanted = cover;
    Point at;
    if (!ScrollTo({wanted}) || !DrawnPoint(*wanted, at))
      return false;
    Press(Action(at));
    return false;
  });
}

Mirewood::HintTank* Player::Tank() const {
  auto* ui = dynamic_cast<Mirewood::MWGameUIScreen*>(&m_game.GetGameScreen()->GetGameUI());
  return ui ? &ui->GetHintTank() : nullptr;
}

void Player::UseHint() {
  // A ready tank is clicked where its binding puts it, as a player would.
  Then([this] {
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
    Press(Action(Middle(r)));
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
  // The brush is back in the tank; the view stays where the hint took it.
  Then([this] { return !Tank()->IsHintShowRunning(); });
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
        Press(Action(Middle(r)));
      return false;
    }
    DelveCore::Location& location = *state.GetCurrentLocation();
    if (!Instructed(kindName))
      return false;
    // A missing item is dragged from the items row onto where its hole is drawn.
    std::wstring item;
    Point hole, from;
    if (s->ItemDrop(*puzzle, location, item, hole)) {
      if (ItemPoint(item, from))
        Press(Action(from, hole));
      return false;
    }
    // The items row, open for them, is closed again: it may lie over the board's pieces.
    if (!CloseInventory())
      return false;
    const std::vector<Action> next = s->Clicks(*puzzle, location);

    if (!next.empty())
      Press(next.front());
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
