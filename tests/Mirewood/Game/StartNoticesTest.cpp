// What the player is told at the start of the real game when the player's
// folder is out of reach.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/UnsearchableFolder.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/PersistGameSettings.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using titletest::DrivenGame;
using titletest::Script;

class StartNoticesTest : public titletest::TitleGameFixture {};

// The messages logged in place of boxes, each to the end of its file line
// (the line after its blank line).
std::vector<std::string> Boxes(const std::string& log) {
  std::vector<std::string> boxes;
  for (std::size_t at = log.find("Message box \""); at != std::string::npos;
       at = log.find("Message box \"", at + 1)) {
    const std::size_t gap = log.find("\n\n", at);
    boxes.push_back(log.substr(at, gap == std::string::npos ? gap : log.find('\n', gap + 2) + 1 - at));
  }
  return boxes;
}

// A player's folder that cannot be searched holds the settings and the saved
// game out of reach: one cause, one box, which says what becomes of each.
TEST_F(StartNoticesTest, AFolderThatCannotBeSearchedIsToldInOneBoxWithEveryConsequence) {
  const std::string folder = AppData() + "/UserData/00000000-0000-0000-0000-000000000000";
  std::filesystem::create_directories(folder);
  mwtest::WriteFile(folder + "/delve.dat", "<GameState/>");
  const mwtest::UnsearchableFolder unsearchable(folder);
  Script script;
  DrivenGame game(script);
  AddStart(game, script, true);
  std::string log;
  script.Add(MenuSettled(game));
  script.Do([&] { log = mwtest::ReadFile(AppData() + "/ProgramLog/Current/tsr1-debug.log"); });
  ClickMenu(game, script, L"Exit");
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";

  const std::vector<std::string> boxes = Boxes(log);
  ASSERT_EQ(1u, boxes.size()) << log;
  for (const char* part : {"Your settings cannot be read now", "changes to them are not saved",
                           "Your saved game cannot be read now", "The game starts anew and is not saved",
                           "\n\nFolder: 00000000-0000-0000-0000-000000000000 (Permission denied)\n"})
    EXPECT_NE(std::string::npos, boxes[0].find(part)) << part << "\n" << boxes[0];
  EXPECT_EQ(std::string::npos, boxes[0].find(".dat")) << boxes[0];
}

// A stored choice of full screen, with or without its mode, on a display that
// offers none of the game's modes (the test display's one mode): the game
// starts in a window, says so once and ends as usual; the choice stays
// stored for a display that offers it.
TEST_F(StartNoticesTest, AFullScreenChoiceTheDisplayCannotGiveStartsInAWindowAndIsToldOnce) {
  for (const std::string mode : {"1024x768x32", ""}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove_all(AppData());
    Fresh();
    const std::string video = mode.empty() ? "" : "<VideoMode>" + mode + "</VideoMode>";
    const std::string folder = AppData() + "/UserData/00000000-0000-0000-0000-000000000000";
    std::filesystem::create_directories(folder);
    mwtest::WriteFile(folder + "/framework.dat",
                      "<framework><Fullscreen>true</Fullscreen>" + video + "</framework>");
    Script script;
    DrivenGame game(script);
    bool fullScreen = true;
    AddStart(game, script, true);
    script.Add(MenuSettled(game));
    script.Do([&] { fullScreen = game.screens->GetContext().GetWindow().IsFullScreen(); });
    ClickMenu(game, script, L"Exit");
    EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    EXPECT_FALSE(fullScreen);

    const std::string log = MainLog();
    const std::vector<std::string> boxes = Boxes(log);
    ASSERT_EQ(1u, boxes.size()) << log;
    EXPECT_NE(std::string::npos,
              boxes[0].find("This display offers the game no full screen mode, so the game "
                            "runs in a window."))
        << boxes[0];
    const tsr::PlayerDataReader stored(tsr::PlayerManager::Instance().GetActivePlayer()->DataStorage(),
                                       tsr::c_PD_Framework);
    EXPECT_TRUE(stored.Xml().Get(tsr::c_PD_Fullscreen, false));
    EXPECT_EQ(tsr::CharConv::AToW(mode), stored.Xml().GetString(tsr::c_PD_VideoMode, L""));
  }
}

} // namespace
