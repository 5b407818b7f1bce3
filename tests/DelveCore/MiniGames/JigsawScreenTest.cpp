// The Jigsaw screen over the demo data, on the fake renderer with the
// fixed-step clock, played with mouse events fired at the window.
#include "DelveCore/MiniGames/JigsawScreenSupport.h"

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Imaging/Image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using jigsawtest::Layout;
using jigsawtest::PointF;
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

// Pieces may lie turned, so the picture shows which way is up: in every
// piece and in the outline where it goes, the top rows (sky) differ clearly
// in colour from the bottom rows (ground).
TEST_F(JigsawScreenTest, EveryPieceAndTheOutlineShowWhichWayIsUp) {
  for (const char* name : {"jigsaw_1", "jigsaw_2", "jigsaw_3", "jigsaw_4", "jigsaw_5", "jigsaw_6", "jigsaw_7",
                           "jigsaw_8", "jigsaw_9", "jigsaw_target"}) {
    RefCounterPtr<tsr::Image> picture;
    ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
        tsr::ResourceLocator(L"gfx/minigames/" + std::wstring(name, name + std::strlen(name)) + L".png"),
        picture))
        << name;
    const int w = picture->GetWidth(), h = picture->GetHeight(), band = h / 4;
    const auto mean = [&](int top) {
      double sum[3] = {0, 0, 0};
      for (int y = top; y < top + band; ++y) {
        for (int x = 0; x < w; ++x) {
          const tsr::Color c = picture->GetPixelColor(tsr::PointT<int>(x, y));
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
        }
      }
      for (double& v : sum)
        v /= band * w;
      return std::vector<double>(sum, sum + 3);
    };
    const std::vector<double> top = mean(0), bottom = mean(h - band);
    EXPECT_GT(std::hypot(top[0] - bottom[0], top[1] - bottom[1], top[2] - bottom[2]), 40.0) << name;
  }
}

// A whole picture lying turned in place is not done; the turn that makes
// it upright ends the puzzle at once, without a drop.
TEST_F(JigsawScreenTest, AWholePictureEndsTheMomentItIsTurnedUpright) {
  std::string tiles;
  for (int i = 1; i <= 9; ++i)
    tiles += (i > 1 ? "," : "") + std::string("p") + std::to_string(i);
  const tsr::RectT<float> target = Engine().GetTargetArea();
  state = new DelveCore::JigsawState;
  state->Load(*loctest::ParseXml("<S><Solved>false</Solved><SelectedConfiguration>0</SelectedConfiguration>"
                                 "<GoupsCount>1</GoupsCount><GameField><Group1><Position>" +
                                 std::to_string(target.left) + ", " + std::to_string(target.top) +
                                 "</Position><Destination>0, 0</Destination><Rotation>2</Rotation><Tiles>" +
                                 tiles + "</Tiles></Group1></GameField></S>"));
  puzzle->SetGameState(*state);
  Frame();
  const PointF middle((target.left + target.right) / 2, (target.top + target.bottom) / 2);
  for (int turn = 3; turn <= 8; ++turn) {
    EXPECT_FALSE(state->IsSolved()) << turn;
    MoveTo(PointF(middle.x + static_cast<float>(turn), middle.y));
    Click(tsr::e_MouseButton_Right);
    Frame();
    EXPECT_EQ(turn % 8, state->gameField[0].turn);
  }
  EXPECT_TRUE(state->IsSolved());
  Frame();
  EXPECT_TRUE(puzzle->IsSolved());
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
