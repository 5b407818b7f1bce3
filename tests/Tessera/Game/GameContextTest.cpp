/*
 * Checks how a GameContext is built from the framework settings and how a player's stored choices
 * (volumes, video mode, full screen, cursor, language) travel between the live game and the
 * player's data. The fixture opens real windows but replaces the desktop by one with a test
 * monitor, whose mode list the tests narrow to put full screen out of reach. A usual test writes
 * settings or player data, calls Open, switches or saves, and then reads the stored values back.
 * Switching the active player saves the old player's state and applies the new one's, so data
 * written for a player has to be written while another one is active or before the context opens.
 */
#include "Tessera/Game/GameTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/PersistLocaleImpl.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Window/Desktop.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>

using tsr::GameContext;
using tsr::Player;
using tsr::PlayerManager;
using tsr::RefCounterPtr;
using tsr::Sound;
using tsr::VideoMode;
using tsr::impl::PersistGameSettings;
using wintest::TestDesktop;
using wintest::TestMonitor;

namespace {

std::string DemoFile(const std::string& name) {
  return mwtest::ReadFile(mwtest::SourceDir() + "/data/GameData/xml/" + name);
}

// The demo framework settings with one element replaced (or removed). The
// pattern is a literal text, or "<start>[^]*<end>" for everything from the
// first start to the end after it. Plain text search: a regular expression
// runs out of stack on a settings file of some size.
std::string DemoWith(const std::string& pattern, const std::string& replacement) {
  std::string text = DemoFile("framework.xml");
  const std::string any = "[^]*";
  const std::size_t gap = pattern.find(any);
  // With a gap just the first match is replaced; a plain pattern is replaced wherever it occurs. A
  // pattern that is not found leaves the text as it is, without an error.
  if (gap != std::string::npos) {
    const std::string start = pattern.substr(0, gap);
    const std::string end = pattern.substr(gap + any.size());
    const std::size_t from = text.find(start);
    // The search for the end begins behind the start text, so the two cannot overlap.
    const std::size_t to = from == std::string::npos ? from : text.find(end, from + start.size());
    if (to != std::string::npos)
      text.replace(from, to + end.size() - from, replacement);
    return text;
  }
  // Goes on behind the inserted text. A replacement may contain its own pattern, as when
  // "1024x768, 800x600" becomes "1024x768, 800x600, 1280x1024"; searching again from the same
  // place would not end.
  for (std::size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
  return text;
}

class GameContextTest : public gametest::GameFixture {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    GameFixture::SetUp();
    // A monitor with the design modes; windows are real ones.
    tsr::Desktop& system = tsr::Desktop::Instance();
    monitor = new TestMonitor({VideoMode(800, 600, 32), VideoMode(1024, 768, 32), VideoMode(1280, 1024, 32)},
                              VideoMode(1280, 1024, 32), tsr::RectT<int>(0, 0, 1280, 1024));
    // The real desktop was fetched above, before Replace puts the test desktop in its place, and
    // is handed to the test desktop.
    desktop = std::make_unique<TestDesktop>(*monitor, &system);
    tsr::Desktop::Replace(desktop.get());
    Put("GameData/xml/framework.xml", DemoFile("framework.xml"));
    Put("GameData/xml/text_framework.xml", DemoFile("text_framework.xml"));
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  }
  void TearDown() override {
    // The order matters: the context closes its window first, then the test desktop is taken out
    // of use, and only then are the desktop and the monitor it refers to released.
    context = nullptr;
    tsr::Desktop::Replace(nullptr);
    desktop.reset();
    monitor = nullptr;
    tsr::RuntimeEnvironment::Init(false, false);
    GameFixture::TearDown();
  }
  // Replaces the framework settings for the next context or player; the cache is cleared so that
  // the loader does not answer with the old text.
  void Settings(const std::string& xml) {
    Put("GameData/xml/framework.xml", xml);
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // The new context is built before the assignment releases an old one. Tests that open twice
  // therefore set context to null first, so that two contexts do not exist at once.
  void Open() { context = new GameContext(*tsr::FrameworkSettings()); }
  std::string MainLog() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  }
  // Writes straight into the active player's data, past the live state. The live game notices it
  // when the settings are applied or a context is opened.
  static void StoreForActive(const std::wstring& key, const std::wstring& value) {
    tsr::PlayerDataWriter writer(tsr::ActivePlayerDataStorage(), tsr::c_PD_Framework);
    writer.Xml().SetString(key, value, false);
    writer.Save();
  }
  static std::wstring Stored(Player& player, const std::wstring& key) {
    const tsr::PlayerDataReader reader(player.DataStorage(), tsr::c_PD_Framework);
    return reader.Xml().GetString(key, L"<none>");
  }

  RefCounterPtr<TestMonitor> monitor;
  std::unique_ptr<TestDesktop> desktop;
  RefCounterPtr<GameContext> context;
};

TEST_F(GameContextTest, OpensTheWindowFromTheSettings) {
  Open();
  tsr::Window& window = context->GetWindow();
  EXPECT_FALSE(window.IsFullScreen());
  // The monitor offers 1280x1024 too, but a design mode has to be named in the game's settings, so
  // two of the three remain.
  const std::vector<tsr::VideoMode> design = context->GetWindowModeController().GetDesignModes();
  EXPECT_EQ((std::vector<tsr::VideoMode>{tsr::VideoMode(800, 600, 32), tsr::VideoMode(1024, 768, 32)}),
            design);
  EXPECT_NE(design.end(), std::find(design.begin(), design.end(), window.GetVideoMode()));
  EXPECT_EQ(L"Mirewood", window.GetTitle());
  EXPECT_TRUE(context->GetLimitFrameRate());
  EXPECT_TRUE(context->IsGameLoopRunning());
  EXPECT_FALSE(context->IsGamePaused());
  EXPECT_EQ(tsr::e_ViewportRatio_Stripes, context->GetWorldProjection().GetViewport().GetRatioMode());
  EXPECT_EQ(&context->GetWorldProjection(), &context->GetRenderer().GetWorldProjection());
  // The main music is the default one.
  context->GetSound().PushPlayMusic(nullptr);
  EXPECT_EQ(1, library.Count("Garden Theme"));
}

TEST_F(GameContextTest, SettingsVariants) {
  struct Case {
    const char* name;
    std::string xml;
    bool debug;
    float worldWidth, worldHeight;
  };
  // Without a GameWorld element the world is 1024 x 768, with or without debug mode. The third row
  // replaces the width alone, so its height stays 768.
  const Case cases[] = {
      {"demo", DemoFile("framework.xml"), false, 1024, 768},
      {"no world", DemoWith("<GameWorld>[^]*</GameWorld>", ""), false, 1024, 768},
      {"world 2000x1000", DemoWith("<Width>1024</Width>", "<Width>2000</Width>"), false, 2000, 768},
      {"debug, no world", DemoWith("<GameWorld>[^]*</GameWorld>", ""), true, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Open, because the window title is made with the context: debug mode adds the
    // renderer's name to it.
    tsr::RuntimeEnvironment::Init(c.debug, false);
    Settings(c.xml);
    Open();
    const tsr::RectT<float>& world = context->GetWorldProjection().GetWorldRect();
    EXPECT_FLOAT_EQ(c.worldWidth, world.right - world.left);
    EXPECT_FLOAT_EQ(c.worldHeight, world.bottom - world.top);
    const std::wstring title = c.debug
                                   ? L"Mirewood (Debug, " + context->GetRenderer().GetRendererName() + L")"
                                   : std::wstring(L"Mirewood");
    EXPECT_EQ(title, context->GetWindow().GetTitle());
    context = nullptr;
  }
  // The TSonoMusic block is required; without it the constructor throws and context stays null.
  Settings(DemoWith("<TSonoMusic>[^]*</TSonoMusic>", ""));
  EXPECT_THROW(Open(), tsr::Exception);
}

TEST_F(GameContextTest, PausingCountsAndDrivesEveryClock) {
  Open();
  RefCounterPtr<tsr::RendererClock> clock;
  // A clock made by the renderer has to follow the pause as the main clock does.
  context->GetRenderer().CreateClock(clock);
  context->PauseGame(true);
  EXPECT_TRUE(context->IsGamePaused());
  EXPECT_TRUE(clock->IsTimePaused());
  EXPECT_TRUE(context->GetRenderer().GetMainClock().IsTimePaused());
  context->PauseGame(false);
  EXPECT_FALSE(context->IsGamePaused());
  EXPECT_FALSE(clock->IsTimePaused());
  // An unbalanced resume is logged; the next pause still pauses.
  context->PauseGame(false);
  EXPECT_FALSE(context->IsGamePaused());
  // If the extra resume had taken the count to -1, this pause would bring it to 0 and the game
  // would run on. Surplus resumes must therefore not be counted.
  context->PauseGame(true);
  EXPECT_TRUE(context->IsGamePaused());
  EXPECT_TRUE(clock->IsTimePaused());
  context->PauseGame(false);
  context->GetRenderer().ReleaseClock(clock);
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("(Info) Game paused.")) << log;
  EXPECT_NE(std::string::npos, log.find("(Info) Game resumed."));
  EXPECT_NE(std::string::npos, log.find("resumed without a pause"));
}

TEST_F(GameContextTest, TutorialModeLeavesOnlyListedControls) {
  Open();
  tsr::TutorialMode& tutor = context->GetTutorialMode();
  struct Case {
    bool enabled, preventQuit;
    const wchar_t* name;
    bool panel, disabled;
  } cases[] = {
      {false, false, L"Play", false, false}, {true, false, L"Next", false, false},
      {true, false, L"Play", false, true},   {true, false, L"next", false, true},
      {true, false, L"Play", true, false},   {true, true, L"Play", false, false},
  };
  // A control is disabled when the mode is on, its name is not in the list, it is no panel and
  // quitting is not prevented. Names are compared with case: "next" is disabled although "Next" is
  // listed.
  for (const Case& c : cases) {
    tutor.SetEnabled(c.enabled);
    tutor.SetTutorialControls({L"Next"});
    context->SetPreventQuitFlag(c.preventQuit);
    EXPECT_EQ(c.disabled, tutor.IsDisabledByTutor(c.name, c.panel))
        << c.name << " " << c.enabled << c.preventQuit;
  }
  // The last round left "Next" in the list, so switching the mode off is what empties it.
  tutor.SetEnabled(false);
  EXPECT_TRUE(tutor.GetTutorialControls().empty());
}

TEST_F(GameContextTest, VolumesComeBackAsSaved) {
  Open();
  // Three different values, so that mixed-up kinds would show.
  const float volumes[] = {0.25f, 0.5f, 1.0f};
  for (int kind = 0; kind < 3; ++kind)
    Sound::Instance().SetVolume(static_cast<tsr::e_SoundVolume>(kind), volumes[kind]);
  PersistGameSettings().Save(*context, false);
  // Overwrites the live volumes after saving; otherwise Apply could do nothing and the test would
  // still pass.
  for (int kind = 0; kind < 3; ++kind)
    Sound::Instance().SetVolume(static_cast<tsr::e_SoundVolume>(kind), 0.1f);
  PersistGameSettings().Apply(*context);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_FLOAT_EQ(volumes[kind], Sound::Instance().GetVolume(static_cast<tsr::e_SoundVolume>(kind)));
  // Without stored volumes all three are 0.7.
  {
    tsr::PlayerDataWriter writer(tsr::ActivePlayerDataStorage(), tsr::c_PD_Framework);
    writer.Xml().RemoveChild(tsr::c_PD_SoundVolume);
    writer.Save();
  }
  PersistGameSettings().Apply(*context);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_FLOAT_EQ(0.7f, Sound::Instance().GetVolume(static_cast<tsr::e_SoundVolume>(kind)));
}

TEST_F(GameContextTest, StoredVideoModes) {
  Open();
  struct Case {
    const wchar_t* stored;
    tsr::VideoMode expected;
  } cases[] = {
      {L"800x600x32", tsr::VideoMode(800, 600, 32)}, {L"1024x768x32", tsr::VideoMode(1024, 768, 32)},
      {L"800x600", tsr::VideoMode(1024, 768, 32)},   {L"0x600x32", tsr::VideoMode(1024, 768, 32)},
      {L"800x600x", tsr::VideoMode(1024, 768, 32)},  {L"", tsr::VideoMode(1024, 768, 32)},
  };
  for (const Case& c : cases) {
    // Puts the window back to 1024x768 before each row. A refused text then shows as an unchanged
    // mode: a missing or empty third number, a zero side and an empty text are all refused.
    context->GetWindowModeController().SetPreferredVideoMode(tsr::VideoMode(1024, 768, 32), false);
    StoreForActive(tsr::c_PD_VideoMode, c.stored);
    StoreForActive(tsr::c_PD_Fullscreen, L"false");
    PersistGameSettings().Apply(*context);
    EXPECT_EQ(c.expected, context->GetWindow().GetVideoMode()) << c.stored;
    EXPECT_FALSE(context->GetWindow().IsFullScreen());
  }
  // Sides beyond what an int holds are no stored mode.
  for (const wchar_t* stored : {L"4294967295x600x32", L"800x2147483648x32"}) {
    StoreForActive(tsr::c_PD_VideoMode, stored);
    // A recognisable start value shows that a failed read leaves the caller's mode untouched.
    tsr::VideoMode mode(1, 2, 3);
    EXPECT_FALSE(PersistGameSettings().GetVideoMode(mode)) << stored;
    EXPECT_EQ(tsr::VideoMode(1, 2, 3), mode) << stored;
  }
}

TEST_F(GameContextTest, AnUnknownMonitorIsThePrimaryOne) {
  RefCounterPtr<tsr::Monitor> primary, found;
  tsr::Desktop::Instance().GetPrimaryMonitor(primary);
  ASSERT_EQ(L"7", primary->GetPersistId());
  // An id that matches no monitor still has to give a usable one. The stored id is read without an
  // open context.
  StoreForActive(tsr::c_PD_MonitorId, L"no such monitor");
  PersistGameSettings().GetMonitor(found);
  ASSERT_TRUE(found);
  EXPECT_EQ(primary->GetPersistId(), found->GetPersistId());
  StoreForActive(tsr::c_PD_MonitorId, primary->GetPersistId());
  PersistGameSettings().GetMonitor(found);
  EXPECT_EQ(primary->GetPersistId(), found->GetPersistId());
}

TEST_F(GameContextTest, NewPlayersStartFromTheDefaultDocumentOrFresh) {
  // Stored before Open, while the default player is active, so it is part of the document that
  // player A is copied from.
  StoreForActive(tsr::c_PD_UserLanguage, L"DE");
  Open();
  // This and the volume are changed in the live game and not saved by the test. They reach A's
  // data because creating a player from the default one takes in the live state.
  context->GetCursorManager().SetSystemCursorMode(true);
  Sound::Instance().SetVolume(tsr::e_SoundVolume_Music, 0.25f);
  PlayerManager& players = PlayerManager::Instance();
  RefCounterPtr<Player> a, b;
  players.CreateNewPlayer(L"A", a);
  // Created while the default player is active: a copy with the live state.
  EXPECT_EQ(L"DE", Stored(*a, tsr::c_PD_UserLanguage));
  EXPECT_EQ(L"true", Stored(*a, tsr::c_PD_SystemCursor));
  EXPECT_EQ(L"false", Stored(*a, tsr::c_PD_Fullscreen));
  EXPECT_FLOAT_EQ(0.25f, PersistGameSettings(*a).GetSoundVolume(tsr::e_SoundVolume_Music));
  players.SetActivePlayer(*a);
  players.CreateNewPlayer(L"B", b);
  // Created while a real player is active: fresh defaults.
  EXPECT_EQ(L"<none>", Stored(*b, tsr::c_PD_UserLanguage));
  EXPECT_EQ(L"false", Stored(*b, tsr::c_PD_SystemCursor));
  EXPECT_EQ(L"false", Stored(*b, tsr::c_PD_Fullscreen)); // the demo's own choice
  EXPECT_FLOAT_EQ(0.7f, PersistGameSettings(*b).GetSoundVolume(tsr::e_SoundVolume_Music));
  // Each keeps its own name, so that a lost player list can be made anew.
  EXPECT_EQ(L"A", Stored(*a, tsr::c_PD_PlayerName));
  EXPECT_EQ(L"B", Stored(*b, tsr::c_PD_PlayerName));
  // Switching to B saves A and applies B's settings.
  Sound::Instance().SetVolume(tsr::e_SoundVolume_Music, 0.5f);
  players.SetActivePlayer(*b);
  EXPECT_FLOAT_EQ(0.5f, PersistGameSettings(*a).GetSoundVolume(tsr::e_SoundVolume_Music));
  EXPECT_FLOAT_EQ(0.7f, Sound::Instance().GetVolume(tsr::e_SoundVolume_Music));
  EXPECT_FALSE(context->GetCursorManager().IsSystemCursorMode());
}

// On a display without a full-screen mode (as the one mode of a virtual
// display) a player made after the first starts windowed as the first did,
// without asking for full screen; the fresh choice is the game's own.
TEST_F(GameContextTest, ANewPlayerStartsInTheGamesOwnWindowMode) {
  // The monitor's one mode is not among the game's design modes, 800x600 and 1024x768, so no
  // full-screen mode is left.
  monitor->modes = {VideoMode(1280, 1024, 32)};
  Open();
  PlayerManager& players = PlayerManager::Instance();
  RefCounterPtr<Player> first, second, third;
  players.CreateNewPlayer(L"First", first);
  players.SetActivePlayer(*first);
  players.CreateNewPlayer(L"Second", second);
  players.SetActivePlayer(*second);
  EXPECT_FALSE(context->GetWindow().IsFullScreen());
  EXPECT_EQ(L"false", Stored(*first, tsr::c_PD_Fullscreen));
  EXPECT_EQ(L"false", Stored(*second, tsr::c_PD_Fullscreen));
  // Changes the settings while the game is running in a window. The third player gets "true" all
  // the same: the fresh choice is read from the settings at creation and not taken from the
  // window.
  Settings(DemoWith("<Fullscreen>false</Fullscreen>", "<Fullscreen>true</Fullscreen>"));
  players.CreateNewPlayer(L"Third", third);
  EXPECT_EQ(L"true", Stored(*third, tsr::c_PD_Fullscreen));
  const std::string log = MainLog();
  // The log is searched for the text of a full-screen attempt, since a failed attempt that fell
  // back to the window would not show in the checks above.
  EXPECT_EQ(std::string::npos, log.find("full screen video mode")) << log;
}

// A display that offers none of the game's modes (as the one mode of a
// virtual display) and a player whose stored choice is full screen, with a
// mode (the parameter) or without.
class HeldBackFullScreenTest : public GameContextTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
  void SetUp() override {
    GameContextTest::SetUp();
    monitor->modes = {VideoMode(1280, 1024, 32)};
  }
  // Writes the full-screen choice into a player's data. An older mode is removed first, so the
  // empty parameter stands for a missing VideoMode and not for an empty one.
  void StoreChoice(Player& player) const {
    tsr::PlayerDataWriter writer(player.DataStorage(), tsr::c_PD_Framework);
    writer.Xml().SetString(tsr::c_PD_Fullscreen, L"true", false);
    writer.Xml().RemoveChild(tsr::c_PD_VideoMode);
    if (*GetParam())
      writer.Xml().SetString(tsr::c_PD_VideoMode, GetParam(), false);
    writer.Save();
  }
  // The choice as stored, full screen and mode.
  std::wstring Choice(Player& player) const {
    return Stored(player, tsr::c_PD_Fullscreen) + L" " + Stored(player, tsr::c_PD_VideoMode);
  }
  std::wstring StoredChoice() const { return L"true " + std::wstring(*GetParam() ? GetParam() : L"<none>"); }
  // What the player is to be told, first words of each text.
  static std::vector<std::wstring> Told() {
    // Take also empties the list, so a second call reports just what was added since the first.
    std::vector<std::wstring> told = tsr::PlayerNotices::Instance().Take();
    for (std::wstring& text : told)
      text = text.substr(0, text.find(L','));
    return told;
  }

  const std::vector<std::wstring> m_toldOnce = {L"This display offers the game no full screen mode"};
};

// The game opens in its best window and says so once; the choice is saved
// as it was, and a later start where full screen can be had is in full
// screen again.
TEST_P(HeldBackFullScreenTest, AStartOpensTheBestWindowAndKeepsTheChoice) {
  const RefCounterPtr<Player> player = PlayerManager::Instance().GetActivePlayer();
  // Stored before Open, so the context meets the choice while it starts.
  StoreChoice(*player);
  ASSERT_NO_THROW(Open());
  EXPECT_FALSE(context->GetWindow().IsFullScreen());
  // The window gets a design mode, whether the player stored 1280x1024 or no mode at all.
  EXPECT_EQ(VideoMode(800, 600, 32), context->GetWindow().GetVideoMode());
  EXPECT_EQ(m_toldOnce, Told());
  // Full screen stays out of reach; the window and the choice stay, also
  // when the window is put back as it was (the settings' Cancel).
  EXPECT_FALSE(context->GetWindowModeController().ToggleFullScreen());
  EXPECT_FALSE(context->GetWindow().IsFullScreen());
  // Asking for the window that is already there counts as success and must not be taken as the
  // player's new choice, which the save below would then write.
  EXPECT_TRUE(context->GetWindowModeController().SetFullScreen(false));
  PersistGameSettings().Save(*context, false);
  EXPECT_EQ(StoredChoice(), Choice(*player));
  // Released before the settings change, so that the next Open is a true second start.
  context = nullptr;

  // The display's mode becomes one of the game's (a real window takes full
  // screen only in the virtual display's own mode).
  Settings(DemoWith("1024x768, 800x600", "1024x768, 800x600, 1280x1024"));
  Open();
  EXPECT_TRUE(context->GetWindow().IsFullScreen());
  EXPECT_EQ(VideoMode(1280, 1024, 32), context->GetWindow().GetVideoMode());
  EXPECT_TRUE(Told().empty());
}

// A switch to such a player goes through: the best window, told once a run;
// the choice is saved as it was when the next player takes over, and a
// player who chose the window keeps it.
TEST_P(HeldBackFullScreenTest, ASwitchToThePlayerOpensTheBestWindowAndKeepsTheChoice) {
  Open();
  PlayerManager& players = PlayerManager::Instance();
  RefCounterPtr<Player> windowed, full;
  players.CreateNewPlayer(L"Windowed", windowed);
  players.SetActivePlayer(*windowed);
  // Created and given its choice while Windowed is active; saving the active player can therefore
  // not overwrite it.
  players.CreateNewPlayer(L"Full", full);
  StoreChoice(*full);
  EXPECT_TRUE(Told().empty());

  ASSERT_NO_THROW(players.SetActivePlayer(*full));
  EXPECT_EQ(full, players.GetActivePlayer());
  EXPECT_FALSE(context->GetWindow().IsFullScreen());
  EXPECT_EQ(m_toldOnce, Told());

  // Leaving a player saves him. The live window is not full screen at this moment, so a plain save
  // of the live state would turn the stored "true" into "false".
  ASSERT_NO_THROW(players.SetActivePlayer(*windowed));
  EXPECT_EQ(StoredChoice(), Choice(*full));
  EXPECT_EQ(L"false", Stored(*windowed, tsr::c_PD_Fullscreen));

  ASSERT_NO_THROW(players.SetActivePlayer(*full));
  EXPECT_TRUE(Told().empty()) << "told once a run";
  ASSERT_NO_THROW(players.SetActivePlayer(*windowed));
  EXPECT_EQ(StoredChoice(), Choice(*full));
  EXPECT_EQ(L"false", Stored(*windowed, tsr::c_PD_Fullscreen));
}

// One run with a stored mode, which the display has but the game does not offer, and one without a
// mode.
INSTANTIATE_TEST_SUITE_P(StoredModes, HeldBackFullScreenTest, ::testing::Values(L"1280x1024x32", L""));

// Three players on a display that offers none of the game's modes: Bruno
// chose full screen, Carl's settings are damaged, Dora chose a window of
// 800x600. Whether one of them comes by Options, by a switch or by a start,
// each keeps what he stored; only Bruno hears that his choice is held back,
// Options shows it as chosen and held back, and unchecking it there clears it.
enum e_Way { e_Way_Options, e_Way_Switch, e_Way_Restart };

// Runs with a pair of parameters: the player's row in c_Rows and the way he becomes active. SetUp
// makes all three players for each run, so players[i] always belongs to c_Rows[i].
class HeldBackChoiceTest : public GameContextTest,
                           public ::testing::WithParamInterface<std::tuple<int, e_Way>> {
public:
  struct Row {
    const wchar_t* name;
    // Whether the player asked for full screen; also the expected answer to whether he is told and
    // whether the choice counts as held back.
    bool chosen;
    const wchar_t* kept;    // "Fullscreen VideoMode" as stored after the way
    const wchar_t* cleared; // the same after Options cleared the choice
    int before;             // the player a switch comes from
  };
  // Public and static, because the function that names the runs reads it from outside the fixture.
  static const Row c_Rows[3];

protected:
  void SetUp() override {
    GameContextTest::SetUp();
    monitor->modes = {VideoMode(1280, 1024, 32)};
    PlayerManager& manager = PlayerManager::Instance();
    for (const Row& row : c_Rows) {
      RefCounterPtr<Player> made;
      manager.CreateNewPlayer(row.name, made);
      players.push_back(made);
    }
    // The data is written while the default player is still active and no context is open, so
    // nothing saves over it.
    Write(*players[0], L"true", L"1024x768x32");
    const std::filesystem::path damaged =
        tsr::CharConv::WToU8(players[1]->DataStorage().GetDataFilePath(tsr::c_PD_Framework));
    // The player's directory need not exist yet, and writing the file directly would not create
    // it.
    std::filesystem::create_directories(damaged.parent_path());
    mwtest::WriteFile(damaged.string(), "<framework><Fullscreen>tr");
    Write(*players[2], L"false", L"800x600x32");
  }
  void TearDown() override {
    // The fixture's references to the players are dropped before the base class takes its
    // surroundings down.
    players.clear();
    GameContextTest::TearDown();
  }
  static void Write(Player& player, const wchar_t* fullScreen, const wchar_t* mode) {
    tsr::PlayerDataWriter writer(player.DataStorage(), tsr::c_PD_Framework);
    writer.Xml().SetString(tsr::c_PD_Fullscreen, fullScreen, false);
    writer.Xml().SetString(tsr::c_PD_VideoMode, mode, false);
    writer.Save();
  }
  static std::wstring Choice(Player& player) {
    return Stored(player, tsr::c_PD_Fullscreen) + L" " + Stored(player, tsr::c_PD_VideoMode);
  }
  // Empties the list of notices and tells whether one of them was about full screen. Other notices
  // do not count, and a call whose result is ignored serves to clear the list.
  static bool ToldHeldBack() {
    bool told = false;
    for (const std::wstring& text : tsr::PlayerNotices::Instance().Take())
      told = told || text.find(L"no full screen mode") != std::wstring::npos;
    return told;
  }
  // Saved as at the end of the game.
  void End() {
    // The save needs the live context, so it comes before the release.
    PersistGameSettings().Save(*context, false);
    context = nullptr;
  }
  // A popup with the full-screen box and its two labels; the game's cursors
  // are left out.
  void PutOptions() {
    Settings(DemoWith("<TCursor>[^]*</TCursor>", ""));
    Put("GameData/xml/project.xml", R"(<project>
  <TText><Source>Main</Source></TText>
  <TButton><Source>gfx/plain</Source></TButton>
  <TCheckBox><Source>gfx/box</Source></TCheckBox>
  <Popups>
    <ConfirmVideoMode>
      <SourceTop>gfx/top</SourceTop><SourceBottom>gfx/bottom</SourceBottom>
      <TText><Message><Text>Keep it</Text><Position>10,10</Position></Message></TText>
      <TButton><Yes><Position>20,10</Position></Yes><No><Position>150,10</Position></No></TButton>
    </ConfirmVideoMode>
    <Settings>
      <Width>600</Width><Height>400</Height><Position>50,50</Position>
      <TCheckBox><Fullscreen><Position>10,10</Position></Fullscreen></TCheckBox>
      <TText><FullscreenText><Text>Full</Text><Position>40,10</Position></FullscreenText>
        <FullscreenHeldBack><Text>Held</Text><Position>40,10</Position></FullscreenHeldBack></TText>
      <TButton><OK><Position>10,300</Position></OK></TButton>
    </Settings>
  </Popups>
</project>)");
    Put("GameData/xml/text_project.xml", "<Texts/>");
    // Holds the letters of the texts in this project: "Full", "Held" and "Keep it", with the
    // space. A changed label needs its letters here. The 11 glyphs of 8 pixels make a picture 88
    // pixels wide.
    const std::wstring glyphs = L"FulHedKpit ";
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", mwtest::WhiteBmp(8 * static_cast<int>(glyphs.size()), 10));
    // The Source entries name pictures without their endings: the button's gfx/plain is found as
    // gfx/plain_s.bmp, and the box has one picture for each of its two states.
    for (const char* picture :
         {"gfx/plain_s.bmp", "gfx/box_true_s.bmp", "gfx/box_false_s.bmp", "gfx/top.bmp", "gfx/bottom.bmp"})
      Put(std::string("GameData/") + picture, mwtest::WhiteBmp(20, 20));
    // Cleared again, because the project files were written after Settings had cleared the cache.
    tsr::ResourceLoader::Instance().ClearCache();
  }

  std::vector<RefCounterPtr<Player>> players;
};

// Clearing the choice changes Bruno's flag and leaves his mode. The other two have nothing to
// clear, so their "cleared" texts are empty and not read. Bruno comes from Dora; Carl and Dora
// come from Bruno, whose held-back state must not stick to them.
const HeldBackChoiceTest::Row HeldBackChoiceTest::c_Rows[3] = {
    {L"Bruno", true, L"true 1024x768x32", L"false 1024x768x32", 2},
    {L"Carl", false, L"false <none>", L"", 0},
    {L"Dora", false, L"false 800x600x32", L"", 0},
};

TEST_P(HeldBackChoiceTest, EachPlayerKeepsHisOwnChoiceAndOnlyAChosenOneIsHeldBack) {
  const Row& row = c_Rows[std::get<0>(GetParam())];
  Player& subject = *players[static_cast<std::size_t>(std::get<0>(GetParam()))];
  PlayerManager& manager = PlayerManager::Instance();
  switch (std::get<1>(GetParam())) {
  case e_Way_Options: {
    // The files have to be there before the context and the popup are made from them.
    PutOptions();
    manager.SetActivePlayer(subject);
    Open();
    EXPECT_EQ(row.chosen, ToldHeldBack());
    RefCounterPtr<tsr::ScreenManager> screens = new tsr::ScreenManager(*context, nullptr);
    RefCounterPtr<tsr::SettingsScreen> options =
        new tsr::SettingsScreen(*screens, tsr::ProgressInfo::NoProgress(), L"project/Popups/Settings");
    options->SetActive(true);
    options->InitScreenLoop(false);
    RefCounterPtr<tsr::TCheckBox> box;
    RefCounterPtr<tsr::TText> plain, heldBack;
    options->GetObjects().GetExistingObject(L"Fullscreen", box);
    options->GetObjects().GetExistingObject(L"FullscreenText", plain);
    options->GetObjects().GetExistingObject(L"FullscreenHeldBack", heldBack);
    // The box shows what the player stored, although the window is not full screen. The two labels
    // lie at the same position, so exactly one of them may be enabled.
    EXPECT_EQ(row.chosen, box->IsChecked()) << "the stored choice";
    EXPECT_EQ(row.chosen, heldBack->IsEnabled()) << "said to be held back";
    EXPECT_EQ(!row.chosen, plain->IsEnabled());
    if (row.chosen) {
      // Unchecking drops the held-back choice at once, before OK is pressed; the labels change
      // over with it.
      box->SetChecked(false);
      EXPECT_FALSE(box->IsChecked());
      EXPECT_FALSE(heldBack->IsEnabled());
      EXPECT_TRUE(plain->IsEnabled());
      EXPECT_FALSE(context->GetWindowModeController().IsFullScreenHeldBack());
    }
    options->OnOK();
    // The popup and then the screen manager are released before End releases the context they were
    // made with.
    options = nullptr;
    screens->ReleaseScreens();
    screens = nullptr;
    EXPECT_FALSE(context->GetWindow().IsFullScreen());
    End();
    // An unchecked choice is stored as cleared. For Carl and Dora, pressing OK without a change
    // must leave what they had.
    EXPECT_EQ(row.chosen ? row.cleared : row.kept, Choice(subject));
    // The next start holds nothing back.
    Open();
    // Proves that the cleared choice was really saved: a new context starts from the stored data,
    // and its own save at the end must not bring the choice back.
    EXPECT_FALSE(context->GetWindowModeController().IsFullScreenHeldBack());
    End();
    EXPECT_EQ(row.chosen ? row.cleared : row.kept, Choice(subject));
    const std::string log = MainLog();
    EXPECT_EQ(std::string::npos, log.find("The screen mode could not be changed.")) << log;
    break;
  }
  case e_Way_Switch: {
    Player& before = *players[static_cast<std::size_t>(row.before)];
    manager.SetActivePlayer(before);
    Open();
    // Throws away what the start said. When the earlier player is Bruno, his own notice would
    // otherwise be taken for one about the subject.
    ToldHeldBack();
    manager.SetActivePlayer(subject);
    EXPECT_EQ(row.chosen, ToldHeldBack());
    // For Carl and Dora the state was true a moment ago, under Bruno, and has to be false after
    // the switch.
    EXPECT_EQ(row.chosen, context->GetWindowModeController().IsFullScreenHeldBack());
    EXPECT_FALSE(context->GetWindow().IsFullScreen());
    // Switching back saves the subject, so his data can now be compared. The same is checked for
    // the earlier player, once after the switches and once after the final save.
    manager.SetActivePlayer(before);
    EXPECT_EQ(row.kept, Choice(subject));
    EXPECT_EQ(c_Rows[row.before].kept, Choice(before));
    End();
    EXPECT_EQ(c_Rows[row.before].kept, Choice(before));
    break;
  }
  case e_Way_Restart:
    manager.SetActivePlayer(subject);
    // The second start works from what the first one's End saved, so a choice that was lost or
    // altered by saving would show there. The notice is looked at after the first start alone.
    for (int start = 0; start < 2; ++start) {
      Open();
      if (start == 0) {
        EXPECT_EQ(row.chosen, ToldHeldBack());
      }
      EXPECT_EQ(row.chosen, context->GetWindowModeController().IsFullScreenHeldBack());
      EXPECT_FALSE(context->GetWindow().IsFullScreen());
      End();
      EXPECT_EQ(row.kept, Choice(subject)) << "after start " << start + 1;
    }
    break;
  }
}

// Makes the run's name from player and way, such as "Bruno_Switch". The entries of "ways" have to
// stay in the order of e_Way, whose value is the index.
std::string PlayerAndWay(const ::testing::TestParamInfo<HeldBackChoiceTest::ParamType>& info) {
  static const char* const ways[] = {"Options", "Switch", "Restart"};
  return tsr::CharConv::WToA(HeldBackChoiceTest::c_Rows[std::get<0>(info.param)].name) + "_" +
         ways[std::get<1>(info.param)];
}

// Three players and three ways give nine runs; the numbers are the indexes into c_Rows.
INSTANTIATE_TEST_SUITE_P(PlayersAndWays, HeldBackChoiceTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(e_Way_Options, e_Way_Switch, e_Way_Restart)),
                         PlayerAndWay);

TEST_F(GameContextTest, OnlyPermanentLanguageChangesAreStored) {
  tsr::PersistLocaleImpl persist(L"framework/Locale");
  tsr::Locale::Instance().LoadLocale(persist);
  Open();
  // Exists for the rest of the test and is destroyed at the end of the body, before TearDown
  // releases the context. While it lives, language changes reach the active player's data.
  tsr::PersistLocaleSentry sentry;
  PlayerManager& players = PlayerManager::Instance();
  RefCounterPtr<Player> a, b;
  players.CreateNewPlayer(L"A", a);
  EXPECT_EQ(L"EN", Stored(*a, tsr::c_PD_UserLanguage));
  players.SetActivePlayer(*a);
  // The second argument marks the change as temporary: the stored language stays EN. The same call
  // with false stores DE.
  tsr::Locale::Instance().SetLanguageId("DE", true);
  EXPECT_EQ(L"EN", Stored(*a, tsr::c_PD_UserLanguage));
  tsr::Locale::Instance().SetLanguageId("DE", false);
  EXPECT_EQ(L"DE", Stored(*a, tsr::c_PD_UserLanguage));
  // A player without a stored language keeps the current one.
  players.CreateNewPlayer(L"B", b);
  {
    tsr::PlayerDataWriter writer(b->DataStorage(), tsr::c_PD_Framework);
    // B was made while the language was being stored for players, so his entry is removed to get a
    // player without one.
    writer.Xml().RemoveChild(tsr::c_PD_UserLanguage);
    writer.Save();
  }
  players.SetActivePlayer(*b);
  EXPECT_EQ("DE", tsr::Locale::Instance().GetLanguageId());
  // A still has DE stored from above, the current language too. Giving him EN while B is active
  // makes the last switch show that a stored language is applied.
  tsr::PersistLocaleSentry::SetUserLanguage(*a, "EN");
  players.SetActivePlayer(*a);
  EXPECT_EQ("EN", tsr::Locale::Instance().GetLanguageId());
}

} // namespace
