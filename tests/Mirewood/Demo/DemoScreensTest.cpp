// Every screen of the demo built the way the game builds it, in one real
// window over the built demo data: menus, popups and the title's screens by
// their own classes, and the in-game screens (game screen, interface,
// locations, task panels, stories, puzzles) by playing each level a few
// frames through the real runner and the title's interface factory. Each
// draws without a line of the log telling of something missing, and every
// sound event sent on the way is one of the demo sound project's.
#include "Support/DemoWindowFixture.h"
#include "Support/LocaleDoubles.h"
#include "Support/ScreenFrames.h"
#include "Support/SoundScreens.h"
#include "Tessera/Game/ScreenTreeSupport.h"
#include "Tessera/Sound/SoundTestSupport.h"

#include <Mirewood/MWCreditsScreen.h>
#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWMenuScreen.h>
#include <Mirewood/MWRemarkUI.h>
#include <Mirewood/PauseMenuScreen.h>
#include <Mirewood/ReviewScreen.h>
#include <Mirewood/TextInputPopup.h>

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/PopupTrailTransition.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/TrophyPopup.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>
#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Game/CustomTransitionRegistry.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Game/Screens/BalanceTrackingSreen.h>
#include <Tessera/Game/Screens/ConfirmVideoModeScreen.h>
#include <Tessera/Game/Screens/CrashHandlingScreen.h>
#include <Tessera/Game/Screens/InstructionsScreen.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Game/TransitionInfo.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Particles/KilnParticleEmitter.h>
#include <Tessera/Particles/ParticleEffectsFile.h>
#include <Tessera/Particles/ParticleFactory.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

std::string Narrow(const std::wstring& text) {
  return tsr::CharConv::WToU8(text);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The settings paths of the data-driven screens shown, as written in the data.
class ShownScreens : public tsr::ScreenEventSink {
public:
  void OnScreenShow(tsr::Screen& screen) override { Note(&screen); }
  void Note(tsr::Screen* screen) {
    if (auto* built = dynamic_cast<tsr::TScreen*>(screen))
      paths.insert(Lower(Narrow(built->GetObjectNode().GetPath())));
  }
  std::set<std::string> paths;
};

// Runs a screen's loop until two frames after it was shown (past its open
// transition), bounded.
class UntilDrawn : public tsr::ScreenManagerEventSink, public tsr::ScreenEventSink {
public:
  static constexpr int c_Bound = 90;
  explicit UntilDrawn(tsr::Screen& screen) : m_screen(screen) {}
  void OnScreenShow(tsr::Screen& screen) override {
    if (&screen == &m_screen)
      m_shownAt = m_frames;
  }
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    ++m_frames;
    if (IsDrawn() || m_frames == c_Bound)
      m_screen.QuitScreenLoop();
  }
  bool IsDrawn() const { return m_shownAt >= 0 && m_frames > m_shownAt + 2; }

private:
  tsr::Screen& m_screen;
  int m_frames = 0;
  int m_shownAt = -1;
};

using mwtest::EachFrame;

class DemoScreensTest : public demotest::DemoWindowFixture {
protected:
  // A new game with the title's interface, its screen and its runner.
  struct InGame {
    explicit InGame(tsr::ScreenManager& manager)
        : state(new DelveCore::GameState(tsr::ProgressInfo::NoProgress())),
          factory(new Mirewood::MWGameUIFactory) {
      state->RestartGame();
      screen = new DelveCore::GameScreen(*state, manager, *factory, tsr::ProgressInfo::NoProgress());
      runner = new DelveCore::GameRunner(manager, *screen);
    }
    RefCounterPtr<DelveCore::GameState> state;
    RefCounterPtr<DelveCore::GameUIFactory> factory;
    RefCounterPtr<DelveCore::GameScreen> screen;
    RefCounterPtr<DelveCore::GameRunner> runner;
  };

  void SetUp() override {
    DemoWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    tsr::DebugLog::Instance().Enable(true);
    mwtest::TwoLanguages persist;
    tsr::Locale::Instance().LoadLocale(persist);
    tsr::SonoLibrary::Replace(&library);
    ASSERT_NO_FATAL_FAILURE(mwtest::OpenSoundScreens(*window, *renderer, engine, context, manager));
    manager->GetScreenEvents().AddSink(shown);
    manager->GetManagerEvents().AddSink(limit);
    // A player is there: the menu asks for none.
    RefCounterPtr<tsr::Player> player;
    tsr::PlayerManager::Instance().CreateNewPlayer(L"Tester", player);
    tsr::PlayerManager::Instance().SetActivePlayer(*player);
    // No message box over the menu under test.
    tsr::MenuScreen::c_ShowSoundMessage = false;
    tsr::GameRandom::Seed(11);
    Problems(); // what the set-up logged is not a screen's
  }
  void TearDown() override {
    if (manager) {
      manager->GetManagerEvents().RemoveSink(limit);
      manager->GetScreenEvents().RemoveSink(shown);
    }
    mwtest::CloseSoundScreens(engine, context, manager);
    tsr::SonoLibrary::Replace(nullptr);
    DemoWindowFixture::TearDown();
  }

  // The lines logged since the last call that tell of a failure or of
  // something missing.
  std::vector<std::string> Problems() {
    const std::string path = temp.Path() + "/appdata/ProgramLog/Current/tsr1-debug.log";
    const std::string log = mwtest::FileExists(path) ? mwtest::ReadFile(path) : std::string();
    std::vector<std::string> found;
    std::istringstream lines(log.size() > m_logRead ? log.substr(m_logRead) : std::string());
    m_logRead = log.size();
    for (std::string line; std::getline(lines, line);) {
      const std::string lower = Lower(line);
      for (const char* word : {"(exception)", "(error)", "(warning)", "missing", "not found", "cannot load",
                               "could not", "does not exist", "is not registered"}) {
        if (lower.find(word) != std::string::npos) {
          found.push_back(line);
          break;
        }
      }
    }
    return found;
  }
  // Builds the screen, shows it for a few frames and checks the log.
  void Show(const std::string& name, const std::function<RefCounterPtr<tsr::Screen>()>& build) {
    SCOPED_TRACE(name);
    try {
      const RefCounterPtr<tsr::Screen> screen = build();
      ASSERT_TRUE(screen);
      UntilDrawn drawn(*screen);
      manager->GetManagerEvents().AddSink(drawn);
      manager->GetScreenEvents().AddSink(drawn);
      manager->ShowMainScreen(*screen, true, 0.0);
      manager->GetScreenEvents().RemoveSink(drawn);
      manager->GetManagerEvents().RemoveSink(drawn);
      EXPECT_TRUE(drawn.IsDrawn()) << "shown and drawn within " << UntilDrawn::c_Bound << " frames";
      EXPECT_TRUE(context->IsGameLoopRunning());
    } catch (const tsr::Exception& e) {
      ADD_FAILURE() << Narrow(e.GetText());
    }
    EXPECT_EQ(std::vector<std::string>(), Problems()) << name;
  }
  RefCounterPtr<tsr::Screen> Standard(tsr::e_StandardScreenType type) {
    tsr::ScreenRefCounterPtr<tsr::Screen> screen;
    EXPECT_TRUE(manager->GetStandardScreens().GetScreen(type, screen));
    return screen.Get();
  }
  // Every event sent that the demo sound project does not define.
  std::vector<std::string> UnknownSounds() const {
    const char* source = std::getenv("MW_SOURCE_DIR");
    const std::string project = source ? mwtest::ReadFile(std::string(source) + "/data/sound/Demo.xml") : "";
    std::set<std::string> unknown;
    for (const std::string& name : library.Names()) {
      // The library's own requests; the stops the game sends by fixed names
      // are events of the project like any other.
      if (name.rfind("init:", 0) == 0 || name == "shutdown" || name == "Pause" || name == "Unpause")
        continue;
      if (project.find("<Name>" + name + "</Name>") == std::string::npos)
        unknown.insert(name);
    }
    return std::vector<std::string>(unknown.begin(), unknown.end());
  }
  // The screen nodes of the settings: the children of each group.
  static std::set<std::string> ScreenNodes() {
    std::set<std::string> nodes;
    for (const wchar_t* group : {L"framework/Screens", L"framework/Popups", L"project/Screens",
                                 L"project/Popups", L"project/Screens/MiniGames"}) {
      RefCounterPtr<tsr::SettingsNodeEnumerator> children;
      RefCounterPtr<tsr::SettingsNode> child;
      tsr::EasySettings(group)->EnumChildren(children);
      while (children->Next(child)) {
        if (child->GetName() != L"MiniGames")
          nodes.insert(Lower(Narrow(std::wstring(group) + L"/" + child->GetName())));
      }
    }
    return nodes;
  }

  soundtest::RecordingLibrary library;
  RefCounterPtr<tsr::SonoSoundEngine> engine;
  RefCounterPtr<tsr::ScreenManager> manager;
  ShownScreens shown;
  // Nothing runs on for ever: past the bound the game loop stops.
  gametest::FrameLimit limit{3000};

private:
  size_t m_logRead = 0;
};

TEST_F(DemoScreensTest, EveryMenuAndPopupDrawsWithNothingMissing) {
  using namespace tsr;
  const ProgressInfo none = ProgressInfo::NoProgress();
  // The check itself: a resource that is not there is caught in the log.
  try {
    Exception::ThrowResourceNotFoundException(L"gfx/nothing");
  } catch (const Exception&) {
  }
  EXPECT_EQ(1u, Problems().size());
  const struct {
    e_StandardScreenType type;
    const char* name;
  } standard[] = {
      {e_StandardScreenType_Loading, "Loading"},
      {e_StandardScreenType_Language, "Language"},
      {e_StandardScreenType_Menu, "Menu"},
      {e_StandardScreenType_Message, "Message"},
      {e_StandardScreenType_HighScores, "HighScores"},
      {e_StandardScreenType_Settings, "Settings"},
      {e_StandardScreenType_NewPlayer, "NewPlayer"},
      {e_StandardScreenType_SelectPlayer, "SelectPlayer"},
      {e_StandardScreenType_Credits, "Credits"},
  };
  for (const auto& screen : standard)
    Show(screen.name, [&] { return Standard(screen.type); });
  Show("Intro", [&] { return new SlideShowScreen(*context, XmlPath(L"framework/Screens/Intro")); });
  Show("Instructions",
       [&] { return new InstructionsScreen(*context, XmlPath(L"framework/Screens/Instructions")); });
  Show("CrashHandling", [&] { return new impl::CrashHandlingScreen(*manager, none); });
  Show("BalanceTracking", [&] { return new impl::BalanceTrackingSreen(*manager, none); });
  Show("ConfirmVideoMode", [&] {
    return new impl::ConfirmVideoModeScreen(*context, none, XmlPath(L"framework/Popups/ConfirmVideoMode"));
  });
  Show("MainMenu", [&] { return new Mirewood::MWMenuScreen(*manager, none); });
  Show("Title credits",
       [&] { return new Mirewood::MWCreditsScreen(*context, none, XmlPath(L"framework/Screens/Credits")); });
  Show("RateGame", [&] { return new Mirewood::ReviewScreen(*context, none); });
  Show("PauseMenu", [&] { return new Mirewood::PauseMenuScreen(*context, none); });
  Show("TextInputPopup", [&] { return new Mirewood::TextInputPopup(*context, none); });
  Show("Trophy", [&] { return new DelveCore::TrophyPopup(*context, none); });
  // As the title's interface makes it.
  Show("GameExit", [&] {
    return new TModalScreen(*context, none,
                            TScreenSettings(L"project/Popups/GameExit", e_TScreenType_Popup, nullptr));
  });
  EXPECT_EQ(std::vector<std::string>(), UnknownSounds());

  // Each menu node was shown by the screen built over it.
  std::vector<std::string> notShown;
  for (const std::string& node : ScreenNodes()) {
    if (node.rfind("framework/", 0) == 0 || node.find("popups/") != std::string::npos)
      if (!shown.paths.count(node))
        notShown.push_back(node);
  }
  EXPECT_EQ(std::vector<std::string>(), notShown);
}

// Every level of every location played for a few frames from its start by
// the real runner, script and interface: each location with its interface,
// task panels and stories, and each puzzle, shows with nothing missing.
TEST_F(DemoScreensTest, EveryLevelShowsItsLocationInterfaceAndPuzzleWithNothingMissing) {
  DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  const InGame game(*manager);
  const RefCounterPtr<DelveCore::GameState>& state = game.state;
  const RefCounterPtr<DelveCore::GameScreen>& screen = game.screen;
  const RefCounterPtr<DelveCore::GameRunner>& runner = game.runner;
  EXPECT_EQ(std::vector<std::string>(), Problems()) << "the game's screens are built";

  std::vector<std::wstring> levels;
  for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations()) {
    DelveCore::LevelManager::Levels found;
    state->GetLevelManager().GetLevels(location->GetName(), found);
    for (const RefCounterPtr<DelveCore::LevelScript>& level : found)
      levels.push_back(level->GetLevelName());
  }
  EXPECT_GE(levels.size(), 18u);
  std::set<std::wstring> locations;
  // Past the location's opening; the puzzles start on the first frame.
  const int c_Frames = 20;
  for (const std::wstring& level : levels) {
    SCOPED_TRACE(Narrow(level));
    int frames = 0;
    EachFrame quit([&] {
      // The screens inside the game screen: interface, location, puzzle.
      shown.Note(&screen->GetGameUI());
      if (DelveCore::LocationScreen* location = runner->GetCurrentLocationScreen()) {
        shown.Note(location);
        if (auto* puzzle =
                dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))) {
          shown.Note(puzzle);
          shown.Note(&puzzle->GetGameScreen());
        }
      }
      if (++frames == c_Frames)
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    });
    manager->GetManagerEvents().AddSink(quit);
    try {
      ASSERT_TRUE(runner->RunGoToLevelCheat(tsr::CharConv::ToUpper(level)));
      EXPECT_EQ(DelveCore::e_GameNavigate_MainMenu, runner->Run());
      locations.insert(state->GetCurrentLocationName());
    } catch (const tsr::Exception& e) {
      ADD_FAILURE() << Narrow(e.GetText());
    }
    manager->GetManagerEvents().RemoveSink(quit);
    EXPECT_GE(frames, c_Frames);
    EXPECT_EQ(std::vector<std::string>(), Problems()) << Narrow(level);
  }
  EXPECT_EQ(5u, locations.size());
  EXPECT_EQ(std::vector<std::string>(), UnknownSounds());

  // The game's screen nodes were all shown on the way. The lock and the pivot
  // show only once their keys are found, which the puzzle-levels test and the
  // playthrough do by clicks.
  const std::set<std::string> c_AfterKeys = {"project/screens/minigames/influenceactivatorpuzzle",
                                             "project/screens/minigames/pivotpuzzle"};
  std::vector<std::string> notShown;
  for (const std::string& node : ScreenNodes()) {
    if (node.rfind("project/screens/", 0) == 0 && node != "project/screens/title" &&
        !c_AfterKeys.count(node) && !shown.paths.count(node))
      notShown.push_back(node);
  }
  EXPECT_EQ(std::vector<std::string>(), notShown);
}

// The pieces of the drag puzzles start clear of the interface's controls
// and the puzzle wrapper's buttons, whatever the shuffle: a piece under a
// button would give the button a press meant for the piece.
TEST_F(DemoScreensTest, DragPuzzlePiecesStartClearOfEveryButton) {
  tsr::SpriteDrawLog::SetEnabled(true);
  const InGame game(*manager);
  const RefCounterPtr<DelveCore::GameScreen>& screen = game.screen;
  const RefCounterPtr<DelveCore::GameRunner>& runner = game.runner;
  using Box = tsr::RectT<float>;
  // The window boxes of a screen's enabled controls.
  const auto controls = [](const tsr::TScreen& owner, std::vector<Box>& boxes) {
    for (const RefCounterPtr<tsr::TObject>& object : owner.GetObjects().GetObjectVector()) {
      const RefCounterPtr<tsr::Graphic> graphic =
          dynamic_cast<tsr::TControl*>(object.Get()) && object->IsEnabled() ? object->GetGraphic() : nullptr;
      if (graphic)
        boxes.push_back(owner.GetCoordConv().WorldToWindowFloat(graphic->GetPlacementRect(true)));
    }
  };

  const auto drawn = [](const tsr::Sprite& sprite, std::vector<Box>& boxes) {
    tsr::SpriteDrawing drawing;
    if (tsr::SpriteDrawLog::Find(sprite, drawing))
      boxes.push_back(drawing.window);
  };
  const struct {
    const wchar_t* level;
    const char* kind;
  } puzzles[] = {{L"tower_2", "Jigsaw"}, {L"tower_3", "JigsawTangram"}, {L"workshop_6", "DynJigsaw"}};
  const int c_Shuffles = 12;
  for (const auto& puzzle : puzzles) {
    SCOPED_TRACE(puzzle.kind);
    int frames = 0;
    int shuffles = 0;
    EachFrame step([&] {
      DelveCore::LocationScreen* location = runner->GetCurrentLocationScreen();
      auto* wrapper =
          location ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                   : nullptr;
      // The layout shuffled last was drawn in the frame before.
      if (!wrapper || ++frames % 2 != 0)
        return;
      std::vector<Box> pieces;
      if (auto* jigsaw = dynamic_cast<DelveCore::JigsawPuzzleScreen*>(&wrapper->GetGameScreen())) {
        for (const DelveCore::JigsawTileGroup& group : jigsaw->GetJigsawEngine().GetState().GameField()) {
          for (const DelveCore::JigsawTile& tile : group.tiles)
            drawn(*tile.image->GetSprite(), pieces);
        }
      } else if (auto* dyn = dynamic_cast<DelveCore::DynJigsawPuzzleScreen*>(&wrapper->GetGameScreen())) {
        // The tiles share their element sprites: each tile's turned box, mapped as they were drawn.
        const DelveCore::DynJigsawPuzzleEngine& engine = dyn->GetDynJigsawEngine();
        tsr::SpriteDrawing map;
        bool found = false;
        for (const auto& sample : engine.GetElementSamples())
          found = found || tsr::SpriteDrawLog::Find(*sample.second.image->GetSprite(), map);
        ASSERT_TRUE(found) << "no tile was drawn";
        for (const DelveCore::DynJigsawGroup& group : engine.GetState().groups) {
          for (const DelveCore::DynJigsawTile& tile : group) {
            const Box r = engine.GetTileRect(tile);
            const float radius = std::hypot(r.GetWidth(), r.GetHeight()) / 2;
            const tsr::PointT<float> c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            pieces.push_back(
                map.map.WorldToWindowFloat(Box(c.x - radius, c.y - radius, c.x + radius, c.y + radius)));
          }
        }
      }
      ASSERT_FALSE(pieces.empty());
      std::vector<Box> buttons;
      controls(screen->GetGameUI(), buttons);
      controls(*wrapper, buttons);
      for (const Box& piece : pieces) {
        for (const Box& button : buttons) {
          const bool apart = piece.right <= button.left || button.right <= piece.left ||
                             piece.bottom <= button.top || button.bottom <= piece.top;
          EXPECT_TRUE(apart) << "a piece at " << piece.left << "," << piece.top << " " << piece.right << ","
                             << piece.bottom << " lies under the control at " << button.left << ","
                             << button.top << " " << button.right << "," << button.bottom << " (shuffle "
                             << shuffles << ")";
        }
      }
      if (++shuffles < c_Shuffles)
        wrapper->GetGameScreen().GetEngine().RestartGame();
      else
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    });
    manager->GetManagerEvents().AddSink(step);
    try {
      ASSERT_TRUE(runner->RunGoToLevelCheat(tsr::CharConv::ToUpper(std::wstring(puzzle.level))));
      EXPECT_EQ(DelveCore::e_GameNavigate_MainMenu, runner->Run());
    } catch (const tsr::Exception& e) {
      ADD_FAILURE() << Narrow(e.GetText());
    }
    manager->GetManagerEvents().RemoveSink(step);
    EXPECT_EQ(c_Shuffles, shuffles);
  }
  tsr::SpriteDrawLog::SetEnabled(false);
}

// The interlocked frame's first showing points the tutorial arrow at the
// puzzle's "Skip": the interface finds "minigame_skip" as the wrapper, and
// the arrow follows the left part of the button.
TEST_F(DemoScreensTest, TheInterlockedTutorialArrowPointsAtSkip) {
  const InGame game(*manager);
  const RefCounterPtr<DelveCore::GameScreen>& screen = game.screen;
  const RefCounterPtr<DelveCore::GameRunner>& runner = game.runner;
  auto* remarks = dynamic_cast<Mirewood::MWRemarkUI*>(&screen->GetGameUI().GetRemark().GetRemarkUI());
  ASSERT_TRUE(remarks);
  const DelveCore::MinigameEffectsScreen* shown = nullptr;
  bool located = false;
  tsr::RectT<float> skip, arrow, button;
  int frames = 0;
  EachFrame step([&] {
    DelveCore::LocationScreen* location = runner->GetCurrentLocationScreen();
    auto* wrapper =
        location ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                 : nullptr;
    if (wrapper && !shown) {
      shown = wrapper;
      RefCounterPtr<DelveCore::RectBinding> binding;
      located = screen->GetGameUI().LocateUIObject(L"minigame_skip", binding) && binding.Get() == wrapper;
    }
    if (wrapper && !remarks->GetArrows().empty()) {
      ASSERT_TRUE(remarks->GetArrows().front().binding->GetRectBinding(arrow));
      ASSERT_TRUE(wrapper->GetRectBinding(skip));
      button = wrapper->GetCoordConv().WorldToWindowFloat(
          wrapper->GetSkipButton().GetGraphic()->GetPlacementRect(true));
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    } else if (++frames == 600) {
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    } else if (wrapper && frames % 120 == 0) {
      // The goal comes first; the tutorial follows once it is read.
      screen->GetGameUI().GetRemark().CloseRemark();
    }
  });
  manager->GetManagerEvents().AddSink(step);
  try {
    ASSERT_TRUE(runner->RunGoToLevelCheat(L"TOWER_4"));
    EXPECT_EQ(DelveCore::e_GameNavigate_MainMenu, runner->Run());
  } catch (const tsr::Exception& e) {
    ADD_FAILURE() << Narrow(e.GetText());
  }
  manager->GetManagerEvents().RemoveSink(step);
  ASSERT_TRUE(shown) << "the puzzle never showed";
  EXPECT_TRUE(located) << "\"minigame_skip\" is not the puzzle's wrapper";
  ASSERT_LT(frames, 600) << "no tutorial arrow within 600 frames";
  EXPECT_EQ(skip, arrow);
  EXPECT_FLOAT_EQ(button.left, arrow.left);
  EXPECT_NEAR(0.7f * button.GetWidth(), arrow.GetWidth(), 0.01f);
  EXPECT_GT(arrow.GetWidth(), 0.0f);
}

// Every particle effect the settings name loads, and holds the emitter the
// setting names beside it.
// Every particle effect the settings of the demo name: where, file, emitter.
struct Effect {
  std::wstring path, source, emitter;
};
std::vector<Effect> SettingsEffects() {
  std::vector<Effect> effects;
  std::function<void(const tsr::XmlNode&, const std::wstring&)> walk = [&](const tsr::XmlNode& node,
                                                                           const std::wstring& path) {
    const std::wstring source = node.GetString(L"Source", L"");
    if (source.size() > 5 && source.compare(source.size() - 5, 5, L".kiln") == 0)
      effects.push_back({path, source, node.GetString(L"EmitterName", L"")});
    for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
      walk(*child, path + L"/" + child->GetName());
  };
  for (const wchar_t* document :
       {L"framework", L"project", L"minigames", L"demo_controls", L"demo_animation"}) {
    RefCounterPtr<tsr::XmlNode> root;
    tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(std::wstring(L"xml/") + document),
                                                      root, false);
    EXPECT_TRUE(root) << Narrow(document);
    if (root)
      walk(*root, document);
  }
  return effects;
}

TEST_F(DemoScreensTest, EveryEffectTheSettingsNameLoadsWithItsEmitter) {
  const std::vector<Effect> effects = SettingsEffects();
  EXPECT_GE(effects.size(), 25u);
  std::vector<std::string> failed;
  for (const Effect& effect : effects) {
    const std::string where = Narrow(effect.path + L": " + effect.source + L" " + effect.emitter);
    try {
      RefCounterPtr<tsr::ParticleEffectsFile> file;
      tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer,
                                                                 tsr::ResourceLocator(effect.source), file);
      bool found = effect.emitter.empty() && file->GetEmitterCount() > 0;
      for (unsigned long i = 0; i < file->GetEmitterCount(); ++i)
        found = found || file->GetEmitterName(i) == Narrow(effect.emitter);
      if (!found)
        failed.push_back(where + " (no such emitter)");
    } catch (const tsr::Exception& e) {
      failed.push_back(where + " (" + Narrow(e.GetText()) + ")");
    }
  }
  EXPECT_EQ(std::vector<std::string>(), failed);
}

// An effect that emits on holds about as many particles after a minute as
// after a quarter of one: none gathers into a growing cloud.
TEST_F(DemoScreensTest, NoEffectGathersParticlesWhileItEmits) {
  std::set<std::pair<std::wstring, std::string>> emitters;
  std::set<std::wstring> sources;
  for (const Effect& effect : SettingsEffects())
    sources.insert(effect.source);
  // And the effects the locations place.
  const char* folder = std::getenv("MW_SOURCE_DIR");
  ASSERT_NE(nullptr, folder);
  for (const auto& entry : std::filesystem::directory_iterator(std::string(folder) + "/data/locations")) {
    const std::string text = mwtest::ReadFile(entry.path().string());
    const std::string key = " file=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const size_t from = at + key.size();
      sources.insert(L"gfx/project/effects/" +
                     tsr::CharConv::AToW(text.substr(from, text.find('"', from) - from)));
    }
  }
  for (const std::wstring& source : sources) {
    RefCounterPtr<tsr::ParticleEffectsFile> file;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, tsr::ResourceLocator(source), file);
    for (unsigned long i = 0; i < file->GetEmitterCount(); ++i)
      emitters.emplace(source, file->GetEmitterName(i));
  }
  ASSERT_GE(emitters.size(), 15u);
  std::vector<std::string> growing;
  for (const auto& [source, name] : emitters) {
    RefCounterPtr<tsr::ParticleEffectsFile> file;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, tsr::ResourceLocator(source), file);
    RefCounterPtr<tsr::ParticleEmitter> emitter;
    file->CreateEmitter(name, emitter);
    auto& kiln = dynamic_cast<tsr::KilnParticleEmitter&>(*emitter);
    kiln.SetEmitting(true);
    const float dt = 1.0f / 50;
    int early = 0;
    for (int frame = 1; frame <= 60 * 50; ++frame) {
      kiln.Animate(dt);
      if (frame == 15 * 50)
        early = kiln.GetParticleCount();
    }
    const int late = kiln.GetParticleCount();
    if (late > early + early / 4 + 4)
      growing.push_back(Narrow(source) + " " + name + ": " + std::to_string(early) +
                        " particles after 15 s, " + std::to_string(late) + " after 60 s");
  }
  EXPECT_EQ(std::vector<std::string>(), growing);
}

// The dialogs that rise in on a trail of glints (the options and the
// player's choice) leave it streaming down from their lower edge: no glint
// is born inside the dialog or heads up into it, opening or closing, so
// nothing of the trail is drawn over the dialog.
TEST_F(DemoScreensTest, ADialogsTrailStreamsDownAwayFromTheDialog) {
  tsr::CustomTransitionRegistry& registry = tsr::CustomTransitionRegistry::Instance();
  registry.Register(new DelveCore::PopupTrailTransitionFactory);
  struct Birth {
    float y, dirY;
  };
  const struct {
    tsr::e_StandardScreenType type;
    const char* name;
  } dialogs[] = {{tsr::e_StandardScreenType_Settings, "Settings"},
                 {tsr::e_StandardScreenType_SelectPlayer, "SelectPlayer"}};
  for (const auto& dialog : dialogs) {
    const RefCounterPtr<tsr::Screen> screen = Standard(dialog.type);
    auto* target = dynamic_cast<tsr::TScreen*>(screen.Get());
    ASSERT_TRUE(target) << dialog.name;
    RefCounterPtr<tsr::ScreenTransition> previous;
    for (const bool open : {true, false}) {
      SCOPED_TRACE(std::string(dialog.name) + (open ? " opening" : " closing"));
      RefCounterPtr<tsr::ScreenTransition> made;
      screen->GetTransition(open ? tsr::e_Transition_Open : tsr::e_Transition_Close)
          .CreateTransition(*screen, open, previous.Get(), made);
      auto* transition = dynamic_cast<DelveCore::PopupTrailTransition*>(made.Get());
      ASSERT_TRUE(transition && transition->GetTrail());
      auto& kiln = dynamic_cast<tsr::KilnParticleEmitter&>(transition->GetTrail()->GetEmitter());
      std::vector<Birth> births;
      kiln.KilnEmitter().SetParticleCreationCallback(
          [](KilnParticles::CKilnCreatedParticle* p, void* user) {
            static_cast<std::vector<Birth>*>(user)->push_back({p->m_fPosY, p->m_fDirY});
          },
          &births);
      int born = 0;
      int wrong = 0;
      std::ostringstream first;
      for (int frame = 0; frame < 40; ++frame) {
        births.clear();
        transition->GetClock().SetFrameTime(1.0f / 60.0f);
        transition->CalcScene();
        tsr::RectT<float> rect;
        target->GetScreenRect(rect);
        for (const Birth& birth : births) {
          ++born;
          const float y = birth.y * kiln.GetScaling();
          if ((y < rect.bottom - 1.0f || birth.dirY <= 0.0f) && ++wrong == 1)
            first << "frame " << frame << ": born at " << y << " heading " << birth.dirY
                  << " by the dialog's lower edge at " << rect.bottom;
        }
      }
      kiln.KilnEmitter().SetParticleCreationCallback(nullptr, nullptr);
      EXPECT_GT(born, 5) << "the trail shows while the dialog moves";
      EXPECT_EQ(0, wrong) << "of " << born << " glints; first " << first.str();
      previous = made;
    }
  }
  registry.Unregister(DelveCore::PopupTrailTransitionFactory::GetEffectNameStatic());
}

} // namespace
