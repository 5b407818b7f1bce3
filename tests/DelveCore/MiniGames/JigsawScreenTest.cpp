// The Jigsaw screen over the demo data, on the fake renderer with the
// fixed-step clock, played with mouse events fired at the window.
#include "DelveCore/MiniGames/JigsawScreenSupport.h"

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <gtest/gtest.h>

namespace {

using jigsawtest::Layout;
using jigsawtest::Snapshot;
using tsr::RefCounterPtr;

class JigsawScreenTest : public jigsawtest::JigsawScreenFixture {
protected:
  void SetUp() override {
    JigsawScreenFixture::SetUp();
    CopyDemoData();
    Open(new DelveCore::JigsawPuzzleScreen(*manager, L"project/Screens/MiniGames/JigsawPuzzle",
                                           tsr::ProgressInfo::NoProgress()));
  }
};

TEST_F(JigsawScreenTest, SolvedByMouseStoredAsSolvedWithTheTileSounds) {
  ASSERT_EQ(9u, state->gameField.size());
  Heard();
  ASSERT_TRUE(SolveByMouse());
  // The screen reports it only after a frame has seen it.
  EXPECT_TRUE(state->IsSolved());
  EXPECT_FALSE(puzzle->IsSolved());
  Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  const std::vector<std::string> heard = Heard();
  for (const char* sound : {"Tile Drag", "Tile Drop", "Tile Fix", "Tile Bond"})
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), sound)) << sound;
}

TEST_F(JigsawScreenTest, TheTargetAreaIsOutlined) {
  EXPECT_TRUE(jigsawtest::OutlinesTarget(*puzzle));
}

TEST_F(JigsawScreenTest, ALeftGameResumesUnchanged) {
  // Two moves, then the screen goes and the stored state comes back.
  for (int i = 0; i < 2; ++i) {
    PlayOneStep();
    Frame();
  }
  const Layout before = Snapshot(*state);
  const RefCounterPtr<tsr::XmlNode> stored = minitest::Saved(*state);
  Close();
  tsr::GameRandom::Seed(99);
  state = new DelveCore::JigsawState;
  state->Load(*stored);
  Open(new DelveCore::JigsawPuzzleScreen(*manager, L"project/Screens/MiniGames/JigsawPuzzle",
                                         tsr::ProgressInfo::NoProgress()),
       false);
  EXPECT_EQ(before, Snapshot(*state));
  EXPECT_FALSE(puzzle->IsSolved());
  ASSERT_TRUE(SolveByMouse());
}

} // namespace
