#pragma once

// The title's real game class run by the framework's engine in a real window
// over the demo data of the build folder, with a fresh user folder, on the
// fixed-step clock, driven by a script of SDL input and bounded by frames.
#include "Mirewood/Game/TitleTestSupport.h"
#include "Support/TestSupport.h"
#include "Tessera/Tools/ToolsFixture.h"

#include <Mirewood/MWMenuScreen.h>
#include <Mirewood/MirewoodGame.h>
#include <Mirewood/PauseMenuScreen.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptRuntime.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/TrophyPopup.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/Screens/LanguageScreen.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace titletest {

// The screens shown, in order, by their class names without namespaces.
class ShownScreens : public tsr::ScreenEventSink {
public:
  void OnScreenShow(tsr::Screen& screen) override {
    names.push_back(typeid(screen).name());
    if (auto* menu = dynamic_cast<Mirewood::PauseMenuScreen*>(&screen))
      pauseMenu = menu;
  }
  bool Saw(const std::string& part) const {
    for (const std::string& name : names)
      if (name.find(part) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> names;
  // The last pause menu shown; it lives as long as the interface.
  Mirewood::PauseMenuScreen* pauseMenu = nullptr;
};

// Notes the frame each trophy popup opens at; closes them once asked to, as
// a player does who has done clicking.
class TrophyCloser : public tsr::ScreenEventSink, public tsr::ScreenManagerEventSink {
public:
  explicit TrophyCloser(const Script& script) : m_script(script) {}
  // Listens to the manager's screens and frames.
  void Attach(tsr::ScreenManager& manager) {
    manager.GetScreenEvents().AddSink(*this);
    manager.GetManagerEvents().AddSink(*this);
  }
  void OnInitScreenLoop(tsr::Screen& screen, bool) override {
    if (auto* popup = dynamic_cast<DelveCore::TrophyPopup*>(&screen)) {
      open.push_back(popup);
      frames.push_back(m_script.Frames());
      const auto running = std::count_if(open.begin(), open.end(),
                                         [](const auto& shown) { return shown->IsScreenLoopRunning(); });
      mostAtOnce = std::max(mostAtOnce, static_cast<int>(running));
    }
  }
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    if (!closing)
      return;
    for (const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup>& popup : open)
      popup->QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
    open.clear();
  }
  std::vector<tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup>> open;
  std::vector<int> frames;
  // The most trophy popups up at one time.
  int mostAtOnce = 0;
  bool closing = false;

private:
  const Script& m_script;
};

// The game with the test's clock, script and screen log.
class DrivenGame : public Mirewood::MirewoodGame {
public:
  explicit DrivenGame(Script& script) : script(script) {}

  tsr::e_FunctionExitResult RunGame(tsr::ScreenManager& manager) override {
    screens = &manager;
    clock.Attach(manager.GetContext().GetRenderer());
    windowId = SDL_GetWindowID(static_cast<SDL_Window*>(manager.GetContext().GetWindow().GetHandle()));
    // The window has the focus, whatever other programs on the display do.
    wintest::DropSystemInput(true);
    wintest::Push(wintest::WindowEvent(windowId, SDL_WINDOWEVENT_FOCUS_GAINED));
    manager.GetManagerEvents().AddSink(script);
    manager.GetScreenEvents().AddSink(shown);
    if (onStart)
      onStart(manager);
    const tsr::e_FunctionExitResult result = MirewoodGame::RunGame(manager);
    manager.GetScreenEvents().RemoveSink(shown);
    manager.GetManagerEvents().RemoveSink(script);
    wintest::DropSystemInput(false);
    clock.Detach();
    screens = nullptr;
    return result;
  }

  Script& script;
  ShownScreens shown;
  tsr::FixedStepClock clock;
  tsr::ScreenManager* screens = nullptr;
  uint32_t windowId = 0;
  std::function<void(tsr::ScreenManager&)> onStart;
  std::function<std::unique_ptr<DelveCore::GameScriptRuntime>()> makeRuntime;

protected:
  std::unique_ptr<DelveCore::GameScriptRuntime> CreateScriptRuntime() override {
    return makeRuntime ? makeRuntime() : nullptr;
  }
};

class TitleGameFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary) << "MW_BINARY_DIR names the build folder with the demo data";
    data = std::string(binary) + "/data";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    hadXdg = xdg != nullptr;
    oldXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", temp.File("xdg").c_str(), 1);
    setenv("MW_NO_MESSAGE_BOX", "1", 1);
    fakes = std::make_unique<mwtest::FakePrograms>(temp.File("bin"));
    fakes->Install("xdg-open");
    fakes->Install("xdg-email");
    Fresh();
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    fakes.reset();
    if (hadXdg)
      setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  // The services of a new process over the same user folder.
  void Fresh() {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(data));
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    tsr::GameEngine::s_Major = 1;
    tsr::GameEngine::s_Minor = 0;
    tsr::GameEngine::s_Build = 49;
  }
  // One run of the game loop, as the run template makes it.
  tsr::e_FunctionExitResult Run(DrivenGame& game) {
    tsr::GameEngine engine;
    return engine.RunGameLoop(game);
  }
  std::string AppData() const { return temp.File("xdg/Mirewood Games/Mirewood"); }
  std::string MainLog() {
    tsr::DebugLog::Instance().CloseStreams();
    const std::string path = AppData() + "/ProgramLog/Current/tsr1-debug.log";
    return mwtest::FileExists(path) ? mwtest::ReadFile(path) : std::string();
  }

  // Steps that wait for a settled main screen of a kind, then act on it.
  static Step MainScreenIs(DrivenGame& game, std::function<bool(tsr::Screen&)> kind) {
    return [&game, kind] {
      tsr::ScreenRefCounterPtr<tsr::Screen> main;
      return game.screens && game.screens->GetMainScreen(main) && main && kind(*main) && main->IsActive() &&
             game.screens->IsTransitionOver();
    };
  }
  template <class T> static Step MainScreenOf(DrivenGame& game) {
    return MainScreenIs(game, [](tsr::Screen& s) { return dynamic_cast<T*>(&s) != nullptr; });
  }
  // Skips the intro with Escape and, when asked, confirms the language.
  static void AddStart(DrivenGame& game, Script& script, bool language) {
    script.Add(MainScreenOf<tsr::SlideShowScreen>(game));
    AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    if (!language)
      return;
    script.Add(MainScreenOf<tsr::LanguageScreen>(game));
    AddKey(script, game.windowId, SDL_SCANCODE_RETURN);
  }
  // Waits for the settled menu and clicks its button.
  static void ClickMenu(DrivenGame& game, Script& script, const std::wstring& button) {
    script.Add(MenuSettled(game));
    AddClick(script, game.windowId, [&game, button] { return ButtonCentre(*game.GetMenuScreen(), button); });
  }
  // The menu's opening animation is over once "Play" is no longer grayed.
  static Step MenuSettled(DrivenGame& game) {
    return MainScreenIs(game, [&game](tsr::Screen& s) {
      tsr::RefCounterPtr<tsr::TButton> play;
      return &s == game.GetMenuScreen() &&
             tsr::GetObjectDeep(game.GetMenuScreen()->GetObjects(), L"Play", play) && !play->IsGrayed();
    });
  }
  // Waits until the new-player popup shows.
  static Step NewPlayerAsked(DrivenGame& game) {
    return [&game] {
      tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> popup;
      return game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_NewPlayer, popup) &&
             popup->IsActive();
    };
  }
  // A first start: the intro and the language, "Play", the offered name taken; until play shows.
  static void AddNewPlayerPlays(DrivenGame& game, Script& script) {
    AddStart(game, script, true);
    ClickMenu(game, script, L"Play");
    script.Add(NewPlayerAsked(game));
    AddKey(script, game.windowId, SDL_SCANCODE_RETURN);
    script.Add(Playing(game));
  }
  // Waits until the game screen shows a location.
  static Step Playing(DrivenGame& game) {
    return [&game] {
      DelveCore::GameScreen* screen = game.GetGameScreen();
      return MainScreenIs(game, [screen](tsr::Screen& s) { return &s == screen; })() &&
             game.GetGameRunner()->GetCurrentLocationScreen();
    };
  }
  // Leaves play for the main menu: Escape opens the pause menu, whose
  // "MainMenu" ends play.
  static void AddLeavePlay(DrivenGame& game, Script& script) {
    AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    script.Add([&game] { return game.shown.pauseMenu && game.shown.pauseMenu->IsActive(); });
    script.Wait(30);
    AddClick(script, game.windowId, [&game] { return ButtonCentre(*game.shown.pauseMenu, L"MainMenu"); });
  }

  mwtest::TempDir temp;
  std::string data;
  std::unique_ptr<mwtest::FakePrograms> fakes;
  bool hadXdg = false;
  std::string oldXdg;
};

} // namespace titletest
