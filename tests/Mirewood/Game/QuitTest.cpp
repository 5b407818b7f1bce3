// What the player reads on the way out of the real game: the exit question,
// the boxes about a saved game that cannot be read and about a failed save,
// and the box over the loading screen.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Nucleus/Linux/FileOperationsLinux.h"
#include "Support/DrawnPictures.h"
#include "Support/FailingFolderSync.h"
#include "Support/FaultyFileSystem.h"
#include "Support/ScopedEnv.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mwtest::FaultyFileSystem;
using titletest::DrivenGame;
using titletest::Script;
using tsr::RefCounterPtr;

// While on, no new file can be made in the folder, as in one the player may
// not write to (root may write anywhere, so a chmod would not do).
class ReadOnlyFolder {
public:
  ReadOnlyFolder() : m_real(Ops().Open) {}
  ~ReadOnlyFolder() { Off(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  void On(const std::string& folder) {
    s_folder = folder + "/";
    s_real = m_real;
    Ops().Open = &Open;
  }
  void Off() { Ops().Open = m_real; }

private:
  static tsr::impl::FileOperationsLinux& Ops() { return tsr::impl::FileOperationsLinux::Current(); }
  static int Open(const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) && std::string(path).compare(0, s_folder.size(), s_folder) == 0) {
      errno = EACCES;
      return -1;
    }
    return s_real(path, flags, mode);
  }
  int (*m_real)(const char*, int, mode_t);
  inline static std::string s_folder;
  inline static int (*s_real)(const char*, int, mode_t) = nullptr;
};

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    contents[entry.path().filename().string()] = mwtest::ReadFile(entry.path().string());
  return contents;
}

// The message boxes and the exit popup as they show.
class Popups : public tsr::ScreenEventSink {
public:
  void OnScreenShow(tsr::Screen& screen) override {
    if (auto* box = dynamic_cast<tsr::MessageScreen*>(&screen))
      boxes.push_back(box);
    auto* popup = dynamic_cast<tsr::TModalScreen*>(&screen);
    RefCounterPtr<tsr::TButton> close;
    if (popup && popup->GetObjects().GetObject(L"CloseProgram", close))
      exit = popup;
  }
  // Whether the last box is up and settled with a text holding the part.
  bool IsBoxUp(tsr::ScreenManager& manager, const std::wstring& part) const {
    return !boxes.empty() && boxes.back()->IsActive() && manager.IsTransitionOver() &&
           boxes.back()->GetMessageDefinition().text.find(part) != std::wstring::npos;
  }

  std::vector<tsr::ScreenRefCounterPtr<tsr::MessageScreen>> boxes;
  tsr::ScreenRefCounterPtr<tsr::TModalScreen> exit;
};

// A game run with the message boxes shown, whose player's folder can be
// made read-only.
struct RunWithBoxes {
  RunWithBoxes() : game(script) {
    game.onStart = [this](tsr::ScreenManager& manager) { manager.GetScreenEvents().AddSink(popups); };
  }
  const mwtest::ScopedEnv shown{"MW_NO_MESSAGE_BOX", nullptr};
  ReadOnlyFolder folder;
  Script script;
  DrivenGame game;
  Popups popups;
  // The player's folder before it became read-only.
  std::map<std::string, std::string> before;
};

class QuitTest : public titletest::TitleGameFixture {
protected:
  // From play: Escape, the pause menu's "Exit", the exit popup's question
  // read, its "CloseProgram".
  static void AddQuitFromPlay(DrivenGame& game, Script& script, Popups& popups, std::wstring& question) {
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    script.Add([&game] { return game.shown.pauseMenu && game.shown.pauseMenu->IsActive(); });
    script.Wait(30);
    titletest::AddClick(script, game.windowId,
                        [&game] { return titletest::ButtonCentre(*game.shown.pauseMenu, L"Exit"); });
    script.Add([&] { return popups.exit && popups.exit->IsActive() && game.screens->IsTransitionOver(); });
    script.Do([&] {
      RefCounterPtr<tsr::TText> text;
      tsr::GetExistingObjectDeep(popups.exit->GetObjects(), L"Question", text);
      question = text->GetText().GetText();
    });
    titletest::AddClick(script, game.windowId,
                        [&] { return titletest::ButtonCentre(*popups.exit, L"CloseProgram"); });
  }
  // A stop: the window closed by the player, or a signal (SDL_QUIT).
  static void PushStop(DrivenGame& game, bool player) {
    if (player) {
      wintest::Push(wintest::WindowEvent(game.windowId, SDL_WINDOWEVENT_CLOSE));
    } else {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  // What the loading screen under the box drew after the box's picture.
  static void AddDrawnOverBox(DrivenGame& game, tsr::MessageScreen& box, std::vector<std::string>& over) {
    tsr::ScreenRefCounterPtr<tsr::Screen> main;
    game.screens->GetMainScreen(main);
    auto* loading = dynamic_cast<tsr::LoadingScreen*>(main.Get());
    ASSERT_NE(nullptr, loading) << "the box came while the game loads";
    tsr::SpriteDrawing drawn;
    ASSERT_TRUE(tsr::SpriteDrawLog::Find(box.GetTopPicture(), drawn));
    for (const wchar_t* name : {L"ProgressBarEmpty", L"ProgressBarFull"}) {
      RefCounterPtr<tsr::TImage> bar;
      tsr::GetExistingObjectDeep(loading->GetObjects(), name, bar);
      for (const tsr::SpriteDrawing& part : tsr::SpriteDrawLog::FindAll(bar->GetGraphic().Get()))
        if (part.order > drawn.order)
          over.push_back(tsr::CharConv::WToU8(name));
    }
  }
  // A first start again: no user folder, the services of a new process.
  void Anew() {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    std::filesystem::remove_all(temp.File("xdg"));
    Fresh();
  }
  // A first start that plays; then a save that works, the folder's files as
  // it leaves them, the folder read-only when asked, and a second of play.
  void AddPlaySavedThenRefused(RunWithBoxes& run, bool refuse) {
    AddNewPlayerPlays(run.game, run.script);
    run.script.Do([this, &run, refuse] {
      DelveCore::GameState& state = *run.game.GetGameState();
      state.AddGameTime(1);
      ASSERT_TRUE(state.TrySaveGameState());
      run.before = Contents(PlayerFolder());
      if (refuse)
        run.folder.On(PlayerFolder());
      state.AddGameTime(1);
    });
  }
  // A first start whose data folder cannot be made: the box that says so over
  // the loading screen is answered, and a new player plays.
  static void AddPlayNothingSaved(RunWithBoxes& run) {
    run.script.Add([&run] { return run.popups.IsBoxUp(*run.game.screens, L"could not be made"); });
    titletest::AddKey(run.script, run.game.windowId, SDL_SCANCODE_RETURN);
    AddStart(run.game, run.script, true);
    ClickMenu(run.game, run.script, L"Play");
    run.script.Add(NewPlayerAsked(run.game));
    titletest::AddKey(run.script, run.game.windowId, SDL_SCANCODE_RETURN);
    run.script.Add(Playing(run.game));
  }
  // A first start that plays and leaves two saved games: the older one loads
  // when the newer cannot be read.
  void PlayTwoSaves() {
    Script script;
    DrivenGame game(script);
    AddNewPlayerPlays(game, script);
    script.Do([&] {
      DelveCore::GameState& state = *game.GetGameState();
      state.SaveGameState();
      state.AddGameTime(1);
      state.SaveGameState();
    });
    AddLeavePlay(game, script);
    ClickMenu(game, script, L"Exit");
    ASSERT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  }
  // The saved games of every player's folder with their bytes, by path below
  // the players' folder.
  std::map<std::string, std::string> SavedGames() const {
    std::map<std::string, std::string> games;
    for (const auto& [path, bytes] : mwtest::FolderFiles(AppData() + "/UserData")) {
      const std::string name = std::filesystem::path(path).filename().string();
      if (name.rfind("delve", 0) == 0 || name.rfind("atquit", 0) == 0 || name.rfind("auto", 0) == 0)
        games[path] = bytes;
    }
    return games;
  }
  // The active player's folder.
  std::string PlayerFolder() const {
    return std::filesystem::path(SavedGame("delve")).parent_path().string();
  }
  std::string SavedGame(const char* name) const {
    const RefCounterPtr<tsr::Player> player = tsr::PlayerManager::Instance().GetActivePlayer();
    return player ? tsr::CharConv::WToU8(player->DataStorage().GetDataFilePath(tsr::CharConv::AToW(name)))
                  : std::string();
  }
};

// The newest saved game cannot be read: the box over the loading screen asks,
// Return waits, and from then on nothing the player reads says that the game
// is saved; Return at the quit box waits again and nothing is set aside.
TEST_F(QuitTest, WhileTheNewestSaveIsUnreadTheWayOutSaysNothingIsSaved) {
  ASSERT_NO_FATAL_FAILURE(PlayTwoSaves());
  const std::string newest = SavedGame("delve");
  ASSERT_TRUE(mwtest::FileExists(newest));
  Fresh();
  const std::string kept = mwtest::ReadFile(newest);
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Read, "delve.dat", EIO);
  const mwtest::ScopedEnv boxes("MW_NO_MESSAGE_BOX", nullptr);
  const mwtest::DrawLogOn log;

  Script script;
  DrivenGame game(script);
  Popups popups;
  game.onStart = [&](tsr::ScreenManager& manager) { manager.GetScreenEvents().AddSink(popups); };
  // The reason, then the question, over the loading screen.
  std::vector<std::string> over;
  for (const wchar_t* part : {L"could not be read", L"newest saved game cannot be read"}) {
    script.Add([&, part] { return popups.IsBoxUp(*game.screens, part); });
    script.Do([] { tsr::SpriteDrawLog::Clear(); });
    script.Wait(2);
    script.Do([&] { AddDrawnOverBox(game, *popups.boxes.back(), over); });
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);
  }
  bool savingOff = false;
  script.Do([&] { savingOff = game.GetGameState()->IsSavingOff(); });
  AddStart(game, script, false);
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  std::wstring question;
  AddQuitFromPlay(game, script, popups, question);
  // The quit box says that this game is lost; Return waits.
  script.Add([&] { return popups.IsBoxUp(*game.screens, L"is lost when you quit"); });
  titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(std::vector<std::string>{}, over) << "drawn over a box";
  EXPECT_TRUE(savingOff) << "Return answers Wait";
  EXPECT_EQ(L"Leave the game? Your progress is not saved while your saved game cannot be read.", question);
  disk.Clear();
  EXPECT_TRUE(kept == mwtest::ReadFile(newest)) << "the unread game is kept where it was";
  EXPECT_FALSE(mwtest::FileExists(newest + ".unread"));
}

// A quit whose save fails says that the game ends without it; the question
// before it said the game is saved, as it is while saving works.
TEST_F(QuitTest, AFailedSaveAtQuitSaysThePlaySinceIsLost) {
  FaultyFileSystem disk;
  Script script;
  DrivenGame game(script);
  Popups popups;
  game.onStart = [&](tsr::ScreenManager& manager) { manager.GetScreenEvents().AddSink(popups); };
  AddNewPlayerPlays(game, script);
  script.Do([&] {
    game.GetGameState()->AddGameTime(1);
    disk.Fail(FaultyFileSystem::e_Write, "delve-new.dat", EROFS);
  });
  std::wstring question;
  AddQuitFromPlay(game, script, popups, question);

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(L"Leave the game? Your progress is saved.", question);
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("Your game could not be saved. Your earlier saved game is kept; what you "
                     "played since then is lost when the game ends."))
      << log;
  EXPECT_EQ(std::string::npos, log.find("play goes on")) << log;
}

// The exit question says what leaving keeps, in every state. After a save
// that failed, with none done since, the play since the last save is lost,
// and the box after it names the folder that refused the new file, not a file
// that is not there; a save or a load since makes the game in memory the one
// saved. A save in place that the disk did not confirm is made: it is told
// once, and leaving keeps it. In a run whose data folder could not be made
// nothing is saved. The
// game of a player other than the one made active during play (no reload
// follows) is not saved: the quit's save is refused and told, and no player's
// saved games change.
TEST_F(QuitTest, TheExitQuestionSaysWhatLeavingKeeps) {
  enum e_Since { e_Nothing, e_Saved, e_Loaded, e_OtherPlayer };
  const std::wstring saved = L"Leave the game? Your progress is saved.";
  const std::wstring c_OtherPlayer =
      L"Leave the game? This game is not saved: it is the game of another player than the one chosen now.";
  const struct {
    const char* what;
    bool unmade;      // the data folder cannot be made
    bool fails;       // an autosave fails: the player's folder refuses new files
    bool unconfirmed; // from an autosave on, every sync of the player's folder fails
    e_Since since;
    std::wstring question;
    const wchar_t* told; // a part of the box at quit; null: no box
  } cases[] = {
      {"no failed save", false, false, false, e_Nothing, saved, nullptr},
      {"saved, the disk did not confirm it", false, false, true, e_Nothing, saved, nullptr},
      {"failed, none since", false, true, false, e_Nothing,
       L"Leave the game? Your game could not be saved: what you played since it was last saved is lost "
       L"if it cannot be saved now either.",
       L"could not be saved"},
      {"failed, saved since", false, true, false, e_Saved, saved, nullptr},
      {"failed, then loaded", false, true, false, e_Loaded, saved, L"could not be saved"},
      {"nothing is saved in this run", true, false, false, e_Nothing,
       L"Leave the game? Nothing is saved in this run, because the folder for your progress could not be "
       L"made: what you played is lost when the game ends.",
       nullptr},
      {"another player made active", false, false, false, e_OtherPlayer, c_OtherPlayer, L"another player"},
      // The game is not the active player's whatever its last save did.
      {"failed, then another player made active", false, true, false, e_OtherPlayer, c_OtherPlayer,
       L"another player"},
  };
  const std::string beside = tsr::CharConv::WToU8(tsr::ApplicationDataStorage::CreateDefaultLocation());
  const bool besideBefore = std::filesystem::exists(beside);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Anew();
    if (c.unmade)
      mwtest::WriteFile(temp.File("xdg"), "not a folder");
    RunWithBoxes run;
    if (c.unmade)
      AddPlayNothingSaved(run);
    else
      AddPlaySavedThenRefused(run, c.fails);
    std::map<std::string, std::string> savedGames;
    std::size_t boxes = 0;
    std::unique_ptr<mwtest::FailingFolderSync> syncFails;
    std::string notConfirmed;
    run.script.Do([&] {
      DelveCore::GameState& state = *run.game.GetGameState();
      if (c.fails) {
        // The autosave fails, and its box has told the player.
        EXPECT_FALSE(state.TrySaveGameState());
        tsr::PlayerNotices::Instance().Take();
      }
      if (c.unconfirmed) {
        const std::string folder = std::filesystem::path(PlayerFolder()).filename().string();
        syncFails = std::make_unique<mwtest::FailingFolderSync>(("/" + folder).c_str(), EIO, 1000);
        EXPECT_TRUE(state.TrySaveGameState());
        for (const std::wstring& text : tsr::PlayerNotices::Instance().Take())
          notConfirmed += tsr::CharConv::WToU8(text);
      }
      if (c.since == e_Saved) {
        run.folder.Off();
        state.AddGameTime(1);
        EXPECT_TRUE(state.TrySaveGameState());
      } else if (c.since == e_Loaded) {
        state.LoadGameState();
      } else if (c.since == e_OtherPlayer) {
        RefCounterPtr<tsr::Player> other;
        tsr::PlayerManager::Instance().CreateNewPlayer(L"Bruno", other);
        tsr::PlayerManager::Instance().SetActivePlayer(*other);
        savedGames = SavedGames();
      }
      state.AddGameTime(1);
      boxes = run.popups.boxes.size();
    });
    std::wstring question;
    AddQuitFromPlay(run.game, run.script, run.popups, question);
    std::wstring told;
    if (c.told) {
      run.script.Add([&] { return run.popups.IsBoxUp(*run.game.screens, c.told); });
      run.script.Do([&] { told = run.popups.boxes.back()->GetMessageDefinition().text; });
      titletest::AddKey(run.script, run.game.windowId, SDL_SCANCODE_RETURN);
    }

    EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(run.game));
    syncFails.reset();
    EXPECT_TRUE(run.script.IsDone()) << run.script.StepsLeft() << " steps left";
    EXPECT_EQ(c.question, question);
    if (c.unconfirmed) {
      EXPECT_NE(std::string::npos, notConfirmed.find("Your game was saved, but the disk did not confirm it"))
          << notConfirmed;
    }
    EXPECT_EQ(boxes + (c.told ? 1 : 0), run.popups.boxes.size())
        << tsr::CharConv::WToU8(run.popups.boxes.back()->GetMessageDefinition().text);
    if (c.fails && c.since != e_Saved && c.since != e_OtherPlayer) {
      const std::string name = std::filesystem::path(PlayerFolder()).filename().string();
      EXPECT_NE(std::wstring::npos,
                told.find(L"Folder: " + tsr::CharConv::U8ToW(name) + L" (Permission denied)"))
          << tsr::CharConv::WToU8(told);
      EXPECT_EQ(std::wstring::npos, told.find(L".dat")) << tsr::CharConv::WToU8(told);
      run.folder.Off();
      EXPECT_EQ(run.before, Contents(PlayerFolder())) << "a failed save changes nothing";
    }
    if (c.since == e_OtherPlayer) {
      EXPECT_FALSE(savedGames.empty());
      EXPECT_EQ(savedGames, SavedGames()) << "no player's saved games change";
      const std::string log = MainLog();
      EXPECT_NE(std::string::npos, log.find("is not saved: the active player is 'Bruno'")) << log;
    }
    if (c.unmade) {
      EXPECT_EQ("not a folder", mwtest::ReadFile(temp.File("xdg")));
      // The log of a run without its data folder is kept beside the program.
      if (!besideBefore)
        std::filesystem::remove_all(beside);
    }
  }
}

// Closing the window during play whose save fails shows the box that Exit and
// Quit show, and the game waits for its answer; a stop that cannot wait (a
// signal) writes the sentence to standard error. Nothing is written either way.
TEST_F(QuitTest, ClosingTheWindowAfterAFailedSaveTellsItAndWaits) {
  const std::string sentence = "Your game could not be saved. Your earlier saved game is kept; what you "
                               "played since then is lost when the game ends.";
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "window closed" : "signal");
    Anew();
    RunWithBoxes run;
    AddPlaySavedThenRefused(run, true);
    run.script.Do([&] { PushStop(run.game, player); });
    bool stillUp = false;
    std::wstring told;
    if (player) {
      run.script.Add([&] { return run.popups.IsBoxUp(*run.game.screens, L"could not be saved"); });
      // Two seconds on, the box is still there.
      run.script.Wait(120);
      run.script.Do([&] {
        stillUp = run.popups.IsBoxUp(*run.game.screens, L"could not be saved");
        told = run.popups.boxes.back()->GetMessageDefinition().text;
      });
      titletest::AddKey(run.script, run.game.windowId, SDL_SCANCODE_RETURN);
    }

    testing::internal::CaptureStderr();
    const tsr::e_FunctionExitResult result = Run(run.game);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
    EXPECT_TRUE(run.script.IsDone()) << run.script.StepsLeft() << " steps left";
    const std::string name = std::filesystem::path(PlayerFolder()).filename().string();
    if (player) {
      EXPECT_TRUE(stillUp) << "the box waits for its answer";
      EXPECT_NE(std::wstring::npos, told.find(tsr::CharConv::U8ToW(sentence))) << tsr::CharConv::WToU8(told);
      EXPECT_EQ(1u, run.popups.boxes.size());
      EXPECT_EQ(std::string::npos, errors.find(sentence)) << errors;
    } else {
      EXPECT_TRUE(run.popups.boxes.empty());
      EXPECT_NE(std::string::npos, errors.find(sentence + "\n\nFolder: " + name + " (Permission denied)"))
          << errors;
    }
    run.folder.Off();
    EXPECT_EQ(run.before, Contents(PlayerFolder())) << "a failed save changes nothing";
  }
}

// A window closed while the quit's failed save is told ends that box: it is
// not shown again, and its sentence goes to standard error as one that may
// not have been read. Nothing is written.
TEST_F(QuitTest, AWindowClosedDuringTheQuitSaveBoxEndsItOnce) {
  const std::string sentence = "Your game could not be saved. Your earlier saved game is kept; what you "
                               "played since then is lost when the game ends.";
  Anew();
  RunWithBoxes run;
  AddPlaySavedThenRefused(run, true);
  std::wstring question;
  AddQuitFromPlay(run.game, run.script, run.popups, question);
  run.script.Add([&] { return run.popups.IsBoxUp(*run.game.screens, L"could not be saved"); });
  run.script.Do([&] { wintest::Push(wintest::WindowEvent(run.game.windowId, SDL_WINDOWEVENT_CLOSE)); });

  testing::internal::CaptureStderr();
  const tsr::e_FunctionExitResult result = Run(run.game);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
  EXPECT_TRUE(run.script.IsDone()) << run.script.StepsLeft() << " steps left";
  EXPECT_EQ(1u, run.popups.boxes.size()) << "shown once";
  EXPECT_NE(std::string::npos, errors.find(sentence)) << errors;
  run.folder.Off();
  EXPECT_EQ(run.before, Contents(PlayerFolder())) << "a failed save changes nothing";
}

// A second stop during the first of two boxes on the way out (the window
// closed again, a signal) ends the boxes: what was not answered, the failed
// quit save's sentence among it, goes to standard error. Nothing is written.
TEST_F(QuitTest, AStopDuringTheFirstBoxOnTheWayOutLeavesTheRestToStandardError) {
  const std::string sentence = "Your game could not be saved. Your earlier saved game is kept; what you "
                               "played since then is lost when the game ends.";
  const std::string first = "Your settings cannot be read now and are kept as they are.";
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "the window closed again" : "a signal");
    Anew();
    RunWithBoxes run;
    AddPlaySavedThenRefused(run, true);
    run.script.Do([&] {
      // A cause of its own, queued before the quit save's.
      tsr::PlayerNotices::Instance().Tell(L"first cause", L"Errors/SettingsUnread", L"no file named");
      wintest::Push(wintest::WindowEvent(run.game.windowId, SDL_WINDOWEVENT_CLOSE));
    });
    run.script.Add([&] { return run.popups.IsBoxUp(*run.game.screens, tsr::CharConv::U8ToW(first)); });
    run.script.Do([&] { PushStop(run.game, player); });

    testing::internal::CaptureStderr();
    const tsr::e_FunctionExitResult result = Run(run.game);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
    EXPECT_TRUE(run.script.IsDone()) << run.script.StepsLeft() << " steps left";
    EXPECT_EQ(1u, run.popups.boxes.size()) << "no box after the stop";
    const std::string name = std::filesystem::path(PlayerFolder()).filename().string();
    EXPECT_NE(std::string::npos, errors.find(sentence + "\n\nFolder: " + name + " (Permission denied)"))
        << errors;
    EXPECT_NE(std::string::npos, errors.find(first)) << "the box cut short is not known to be read\n"
                                                     << errors;
    run.folder.Off();
    EXPECT_EQ(run.before, Contents(PlayerFolder())) << "a failed save changes nothing";
  }
}

// With the newest saved game unread, a stop during the way-out question (the
// window closed again, a signal) leaves the question unanswered: its statement
// goes to standard error, and the unread game stays where it is.
TEST_F(QuitTest, AStopDuringTheUnreadSaveQuestionLeavesItsStatementToStandardError) {
  const std::string statement =
      "Your saved game still cannot be read, so this game has not been saved and is lost when you quit.";
  ASSERT_NO_FATAL_FAILURE(PlayTwoSaves());
  const std::string newest = SavedGame("delve");
  const std::string kept = mwtest::ReadFile(newest);
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "the window closed again" : "a signal");
    Fresh();
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Read, "delve.dat", EIO);
    RunWithBoxes run;
    for (const wchar_t* part : {L"could not be read", L"newest saved game cannot be read"}) {
      run.script.Add([&run, part] { return run.popups.IsBoxUp(*run.game.screens, part); });
      titletest::AddKey(run.script, run.game.windowId, SDL_SCANCODE_RETURN);
    }
    AddStart(run.game, run.script, false);
    ClickMenu(run.game, run.script, L"Play");
    run.script.Add(Playing(run.game));
    run.script.Do([&] { wintest::Push(wintest::WindowEvent(run.game.windowId, SDL_WINDOWEVENT_CLOSE)); });
    run.script.Add([&] { return run.popups.IsBoxUp(*run.game.screens, L"is lost when you quit"); });
    std::size_t boxes = 0;
    run.script.Do([&] {
      boxes = run.popups.boxes.size();
      PushStop(run.game, player);
    });

    testing::internal::CaptureStderr();
    const tsr::e_FunctionExitResult result = Run(run.game);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
    EXPECT_TRUE(run.script.IsDone()) << run.script.StepsLeft() << " steps left";
    EXPECT_EQ(boxes, run.popups.boxes.size()) << "no box after the stop";
    EXPECT_NE(std::string::npos, errors.find(statement)) << errors;
    disk.Clear();
    EXPECT_TRUE(kept == mwtest::ReadFile(newest)) << "the unread game is kept where it was";
    EXPECT_FALSE(mwtest::FileExists(newest + ".unread"));
  }
}

} // namespace
