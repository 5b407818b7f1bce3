// The Calculate screen over the demo data, on the fake renderer with the
// fixed-step clock: drums turned by releases of the left button.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;

class CalculateScreenTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    for (const char* file : {"xml/project.xml", "xml/minigames.xml", "gfx/minigames"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(source / file, target, std::filesystem::copy_options::recursive);
    }
    tsr::ResourceLoader::Instance().ClearCache();
    manager = new tsr::ScreenManager(*context, nullptr);
    tsr::GameRandom::Seed(5);
    puzzle = new DelveCore::CalculatePuzzleScreen(*manager, L"project/Screens/MiniGames/CalculatePuzzle",
                                                  tsr::ProgressInfo::NoProgress());
    state = new DelveCore::CalculateState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(Point(0, 0), buttons);
    Frame();
  }
  void TearDown() override {
    puzzle = nullptr;
    manager->ReleaseScreens();
    manager = nullptr;
    ObjectFixture::TearDown();
  }
  void Frame() {
    renderer->NextScreenZPosition();
    puzzle->RenderScene();
    renderer->Display();
    puzzle->CalcScene();
  }
  // A release on the upper (+1) or lower (-1) half of a drum's hole.
  void Turn(int drum, int direction) {
    const tsr::RectT<float> hole = puzzle->GetDrumHoles()[static_cast<size_t>(drum)];
    const float y = direction > 0 ? hole.top + 5 : hole.bottom - 5;
    const tsr::PointT<float> window_ =
        puzzle->GetCoordConv().WorldToWindowFloat(tsr::PointT<float>((hole.left + hole.right) / 2, y));
    window->GetMouseInput().FireMouseMove(Point(static_cast<int>(window_.x), static_cast<int>(window_.y)));
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  }
  void WaitForTheDrum() {
    for (int i = 0; i < 120 && puzzle->GetRotatingDrum() >= 0; ++i)
      Frame();
    ASSERT_EQ(-1, puzzle->GetRotatingDrum());
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<DelveCore::CalculatePuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::CalculateState> state;
};

TEST_F(CalculateScreenTest, HalvesTurnBothWaysAndClicksDuringATurnAreIgnored) {
  DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  ASSERT_EQ(0, engine.GetDrumPosition(0));
  Turn(0, -1);
  EXPECT_EQ(0, puzzle->GetRotatingDrum());
  EXPECT_EQ(5, engine.GetDrumPosition(0));
  Turn(1, 1);
  EXPECT_EQ(0, engine.GetDrumPosition(1));
  WaitForTheDrum();
  Turn(0, 1);
  WaitForTheDrum();
  EXPECT_EQ(0, engine.GetDrumPosition(0));
  // The disks of drum 1 stand at its position's angle.
  EXPECT_NEAR(0.0f, std::fmod(puzzle->GetDiskAngle(engine.GetDrumConnections(0).front()), 360.0f), 0.01f);
}

TEST_F(CalculateScreenTest, SolvedByClicksOnlyAfterTheTurnAndThePause) {
  DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  const int level = state->selectedConfiguration;
  ASSERT_GE(level, 0);
  // The winning positions are what a skip shows on a copy of the game.
  std::vector<int> winning;
  RefCounterPtr<DelveCore::CalculateState> probe = new DelveCore::CalculateState;
  minitest::RoundTrip(*state, *probe);
  {
    DelveCore::CalculatePuzzleEngine copy;
    copy.LoadConfiguration(*tsr::EasySettings(L"minigames/CalculatePuzzle"));
    copy.SetGameState(*probe);
    copy.SetSolved();
    winning = probe->drumPositions;
  }
  for (int d = 0; d < engine.GetDrumCount(); ++d) {
    while (engine.GetDrumPosition(d) != winning[static_cast<size_t>(d)]) {
      Turn(d, 1);
      WaitForTheDrum();
    }
  }
  ASSERT_TRUE(engine.IsSolved());
  EXPECT_FALSE(puzzle->IsSolved());
  // Further clicks do nothing.
  Turn(0, 1);
  EXPECT_EQ(-1, puzzle->GetRotatingDrum());
  for (int i = 0; i < 50; ++i)
    Frame();
  EXPECT_FALSE(puzzle->IsSolved());
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
}

} // namespace
