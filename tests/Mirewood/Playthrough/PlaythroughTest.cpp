// The demo played from the menu to its end by the step list in
// data/tests/playthrough.steps, in the title's real game on the fixed-step
// clock: the run is ended by closing the window after a step the seed
// picks, started again, and goes on from the save to the end.
#include "Mirewood/Playthrough/Player.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using playthrough::Player;
using playthrough::StepLine;
using titletest::DrivenGame;
using titletest::Script;

// Frames a step may take unless its line says "within N".
const int c_StepBound = 1800;
// Frames of both runs together: ten minutes of play.
const int c_RunBound = 10 * 60 * 60;

// Every player plays with parallax scrolling, as chosen in the settings: the
// garden's word list names the objects of its parallax levels.
class ParallaxOn : public tsr::PlayerManagerEventSink {
public:
  ParallaxOn() {
    DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
    tsr::PlayerManager::Instance().AddSink(*this);
  }
  ~ParallaxOn() { tsr::PlayerManager::Instance().RemoveSink(*this); }
  void OnActivePlayerChanged(tsr::PlayerManager&, tsr::RefCounterPtr<tsr::Player>) override {
    DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  }
};

class PlaythroughTest : public titletest::TitleGameFixture {
protected:
  std::string SourceDir() const {
    const char* source = std::getenv("MW_SOURCE_DIR");
    return source ? source : ".";
  }
  unsigned Seed() const {
    const char* seed = std::getenv("MW_PLAYTHROUGH_SEED");
    return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 49u;
  }
  std::string Failures() const {
    const std::string folder = std::string(std::getenv("MW_BINARY_DIR")) + "/playthrough-failures";
    mkdir(folder.c_str(), 0755);
    return folder;
  }
  // One start of the game playing the steps, then the way out; false when a step failed.
  bool Play(const std::vector<StepLine>& steps, bool closeWindow, int& frames) {
    tsr::GameRandom::Seed(Seed());
    ParallaxOn parallax;
    Script script(c_RunBound - frames);
    DrivenGame game(script);
    Player player(game, {MenuSettled(game), Playing(game)}, steps, Failures());
    if (closeWindow) {
      player.ending.push_back([&game] {
        wintest::Push(wintest::WindowEvent(game.windowId, SDL_WINDOWEVENT_CLOSE));
        return true;
      });
    } else {
      player.ending.push_back(MenuSettled(game));
      player.ending.push_back([&game, &player] {
        player.Click(titletest::ButtonCentre(*game.GetMenuScreen(), L"Exit"));
        return true;
      });
    }
    game.onStart = [&player](tsr::ScreenManager& manager) {
      manager.GetManagerEvents().AddSink(player);
      manager.GetScreenEvents().AddSink(player);
    };
    const tsr::e_FunctionExitResult result = Run(game);
    game.screens = nullptr;
    frames += player.Frames();
    EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
    EXPECT_TRUE(player.IsDone()) << "stopped at line " << (player.Current() ? player.Current()->line : 0);
    return player.IsDone() && !HasFailure();
  }
};

TEST_F(PlaythroughTest, TheDemoPlaysToItsEndAcrossARestartAtAStepPickedByTheSeed) {
  const std::vector<StepLine> steps =
      playthrough::ReadSteps(SourceDir() + "/data/tests/playthrough.steps", c_StepBound);
  ASSERT_GT(steps.size(), 2u);
  ASSERT_EQ("start", steps[0].verb);
  // The window is closed after a step in play, before an action (a wait
  // belongs to the action before it) and not after the last step.
  std::vector<size_t> cuts;
  for (size_t i = 1; i + 1 < steps.size(); ++i) {
    if (steps[i + 1].verb.rfind("wait-", 0) != 0)
      cuts.push_back(i);
  }
  ASSERT_FALSE(cuts.empty());
  const size_t cut = cuts[Seed() % cuts.size()];
  int frames = 0;
  const std::vector<StepLine> before(steps.begin(), steps.begin() + static_cast<long>(cut) + 1);
  ASSERT_TRUE(Play(before, true, frames)) << "first run, to line " << steps[cut].line;
  // The game goes on from the save: it holds what the step before the close left.
  StepLine resume = steps[0];
  resume.expectations = steps[cut].expectations;
  std::vector<StepLine> after{resume};
  after.insert(after.end(), steps.begin() + static_cast<long>(cut) + 1, steps.end());
  Fresh();
  ASSERT_TRUE(Play(after, false, frames)) << "second run, from line " << steps[cut].line;
  RecordProperty("frames", frames);
  std::cout << "played in " << frames << " frames, restarted after line " << steps[cut].line << std::endl;
}

} // namespace
