// The Tangram screen over the demo data and a location of two layers, on the
// fake renderer with the fixed-step clock and the recording sound library.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/MiniGames/JigsawScreenSupport.h"

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tsr::RefCounterPtr;

class JigsawTangramScreenTest : public jigsawtest::JigsawScreenFixture {
protected:
  void SetUp() override {
    JigsawScreenFixture::SetUp();
    CopyDemoData();
    Put("GameData/particles/tangram.kiln", minitest::DotEffect("tangram"));
    tsr::ResourceLoader::Instance().ClearCache();
  }
  void TearDown() override {
    Close();
    location = nullptr;
    JigsawScreenFixture::TearDown();
  }
  void OpenIn(const std::string& layers) {
    const std::string xml =
        "<Location>" + loctest::Group("Folder", "root", 0, false, "", layers) + "</Location>";
    location =
        new DelveCore::Location(L"tower", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
    Open(new DelveCore::JigsawTangramPuzzleScreen(*location, *manager,
                                                  L"project/Screens/MiniGames/JigsawTangramPuzzle",
                                                  tsr::ProgressInfo::NoProgress()));
  }
  DelveCore::JigsawTangramPuzzleScreen& Tangram() {
    return static_cast<DelveCore::JigsawTangramPuzzleScreen&>(*puzzle);
  }
  static int Count(const std::vector<std::string>& heard, const std::string& name) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), name));
  }

  RefCounterPtr<DelveCore::Location> location;
};

TEST_F(JigsawTangramScreenTest, TheTargetAreaIsOutlined) {
  OpenIn("");
  EXPECT_TRUE(jigsawtest::OutlinesTarget(Tangram()));
}

TEST_F(JigsawTangramScreenTest, AFixFlaresTheEmittersOfItsPieces) {
  OpenIn(loctest::Group("Folder", "background"));
  ASSERT_EQ(5u, Tangram().GetPieceEmitters().size());
  for (int step = 0; step < 40 && Tangram().GetFlaringCount() == 0; ++step) {
    PlayOneStep();
    Frame();
  }
  ASSERT_GT(Tangram().GetFlaringCount(), 0u);
  // The fixed group is the first; each of its pieces' emitters burns.
  for (const DelveCore::JigsawTile& tile : state->gameField[0].tiles) {
    for (const auto& emitter : Tangram().GetPieceEmitters()) {
      if (emitter->GetObjectName() == tile.name) {
        EXPECT_TRUE(emitter->GetEmitter().IsAlive()) << tile.name;
      }
    }
  }
  // A flare stops after its highlight time and leaves the list once dead;
  // the closing show of a solved puzzle waits for the last one.
  puzzle->SetSolved();
  for (int i = 0; i < 300 && Tangram().GetFlaringCount() > 0; ++i) {
    EXPECT_FALSE(Tangram().GetScanLine().IsEnabled());
    Frame();
  }
  EXPECT_EQ(0u, Tangram().GetFlaringCount());
  Frame();
  EXPECT_TRUE(Tangram().GetScanLine().IsEnabled());
}

TEST_F(JigsawTangramScreenTest, SolvedOnlyWhenTheWhiteCoverIsOpaque) {
  OpenIn(loctest::Group("Folder", "background"));
  EXPECT_TRUE(Tangram().HasBackgroundLayer());
  Heard();
  puzzle->SetSolved();
  Frame();
  std::vector<std::string> heard = Heard();
  EXPECT_EQ(1, Count(heard, "Tangram Final Turn"));
  EXPECT_EQ(1, Count(heard, "Tangram Finish"));
  EXPECT_TRUE(Tangram().GetScanLine().IsEnabled());
  EXPECT_TRUE(Tangram().GetPortal().GetEmitter().IsEmitting());

  float lastX = 0;
  int frames = 1;
  for (; frames < 600 && !puzzle->IsSolved(); ++frames) {
    const float x = Tangram().GetScanLine().GetSprite()->Placement().GetTranslation().x;
    EXPECT_GE(x, lastX);
    lastX = x;
    EXPECT_LT(Tangram().GetCoverAlpha(), 1.0f);
    Frame();
  }
  ASSERT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(1.0f, Tangram().GetCoverAlpha());
  EXPECT_EQ(120.0f, lastX);
  EXPECT_EQ(0.0f, Tangram().GetScanLine().GetSprite()->GetAlpha());
  // A 2 s scan, a 1 s delay and a 1 s fade at 60 frames a second.
  EXPECT_NEAR(240, frames, 4);
  heard = Heard();
  EXPECT_EQ(0, Count(heard, "Tangram Final Turn"));
}

TEST_F(JigsawTangramScreenTest, WhirlsAreDrawnOnlyIntoABackgroundLayer) {
  OpenIn(loctest::Group("Folder", "background"));
  ASSERT_EQ(2u, Tangram().GetWhirls().size());
  RefCounterPtr<DelveCore::LocLayer> background = location->GetRootLayer().GetChild(L"background");
  size_t before = renderer->draws.size();
  background->SignalRenderScene(DelveCore::e_RenderZOrder_LayerOver, false);
  EXPECT_GT(renderer->draws.size(), before);
  before = renderer->draws.size();
  location->GetRootLayer().SignalRenderScene(DelveCore::e_RenderZOrder_Layer, false);
  EXPECT_EQ(before, renderer->draws.size());
  Close();

  // Without the layer the show still ends.
  OpenIn(loctest::Group("Folder", "back"));
  EXPECT_FALSE(Tangram().HasBackgroundLayer());
  puzzle->SetSolved();
  for (int i = 0; i < 600 && !puzzle->IsSolved(); ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
}

} // namespace
