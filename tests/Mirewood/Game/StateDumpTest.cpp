// The debug state dump that a test driving the game through the window
// system reads: it names only the buttons a person can see and click.
#include "Mirewood/Game/TitleGameFixture.h"

#include <Mirewood/MWMenuScreen.h>
#include <Mirewood/MWStateDump.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/TObjectList.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using titletest::DrivenGame;
using titletest::Script;

using StateDumpTest = titletest::TitleGameFixture;

TEST_F(StateDumpTest, AHiddenButtonIsNotNamed) {
  Script script;
  DrivenGame game(script);
  std::unique_ptr<Mirewood::MWStateDump> dump;
  // The dump needs the screen manager, which is first at hand when the game starts running, so it
  // is built in the start hook.
  game.onStart = [&](tsr::ScreenManager& manager) {
    dump = std::make_unique<Mirewood::MWStateDump>(game, manager, temp.File("state.txt"));
  };
  AddStart(game, script, true);
  script.Add(MenuSettled(game));
  std::string shown, hidden;
  script.Do([&] {
    tsr::RefCounterPtr<tsr::TButton> credits;
    ASSERT_TRUE(tsr::GetObjectDeep(game.GetMenuScreen()->GetObjects(), L"Credits", credits));
    // Taken before the button is disabled, to prove that the dump names it when it can be clicked.
    shown = dump->Describe();
    credits->SetEnabled(false);
    hidden = dump->Describe();
    credits->SetEnabled(true);
    // The dump was built on the running manager, so it is released here, before the loop ends.
    dump.reset();
  });
  titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_NE(std::string::npos, shown.find("MWMenuScreen Credits 0 ")) << shown;
  EXPECT_EQ(std::string::npos, hidden.find(" Credits ")) << hidden;
  // "Play" must still be listed; without this check an empty dump would also pass as one that
  // leaves out "Credits".
  EXPECT_NE(std::string::npos, hidden.find("MWMenuScreen Play 0 ")) << hidden;
}

} // namespace
