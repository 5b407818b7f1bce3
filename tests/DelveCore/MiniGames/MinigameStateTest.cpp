#include "DelveCore/MiniGames/MiniGameTestSupport.h"

#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using namespace minitest;

// A state whose kind key is "Value"; solved by its arrangement when the
// value is 7.
class ValueState : public DelveCore::MinigameState {
public:
  int value = 0;
  int loads = 0;

protected:
  void LoadImpl(const tsr::XmlNode& node) override {
    ++loads;
    value = node.GetExisting<int>(L"Value");
  }
  void SaveImpl(tsr::XmlNode& node) const override { node.Set(L"Value", value); }
  bool IsSolvedImpl() const override { return value == 7; }
};

TEST(MinigameStateTest, SolvedStatesKeepOnlyTheCommonKeys) {
  ValueState stored;
  stored.value = 3;
  stored.SetSkipProgress(0.25f);
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved", L"Value"}), ChildNames(*Saved(stored)));

  stored.SetSolved(true);
  RefCounterPtr<tsr::XmlNode> saved = Saved(stored);
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), ChildNames(*saved));
  EXPECT_EQ(L"0.25", saved->GetString(L"SkipProgress", L""));

  // Solved by its arrangement alone: saved as solved, without kind keys.
  ValueState arranged;
  arranged.value = 7;
  EXPECT_EQ(L"true", Saved(arranged)->GetString(L"Solved", L""));
  EXPECT_EQ(2u, ChildNames(*Saved(arranged)).size());

  // Loading a solved state leaves the kind's fields alone.
  ValueState loaded;
  loaded.value = 5;
  loaded.Load(*saved);
  EXPECT_TRUE(loaded.IsSolved());
  EXPECT_EQ(0, loaded.loads);
  EXPECT_EQ(5, loaded.value);
  EXPECT_FLOAT_EQ(0.25f, loaded.GetSkipProgress());
}

TEST(MinigameStateTest, MissingCommonKeysGiveDefaultsAndAMissingKindKeyIsDamage) {
  ValueState state;
  state.Load(*loctest::ParseXml("<Puzzle><Value>4</Value></Puzzle>"));
  EXPECT_FALSE(state.IsSolved());
  EXPECT_FLOAT_EQ(0.0f, state.GetSkipProgress());
  EXPECT_EQ(4, state.value);

  state.SetSkipProgress(0.5f);
  minitest::ExpectDamagedLoad(state, "<Puzzle><SkipProgress>0.9</SkipProgress></Puzzle>");
  EXPECT_FLOAT_EQ(0.9f, state.GetSkipProgress());
  EXPECT_EQ(4, state.value);

  state.Load(*loctest::ParseXml("<Puzzle><SkipProgress>nan</SkipProgress><Value>1</Value></Puzzle>"));
  EXPECT_FLOAT_EQ(0.0f, state.GetSkipProgress());
}

tsr::RefCounterPtr<tsr::Image> TwoByTwo(const tsr::Color (&pixels)[4]) {
  tsr::RefCounterPtr<tsr::Image> image = new tsr::Image(2, 2, tsr::e_PixelType_RGBA8);
  for (int i = 0; i < 4; ++i) {
    uint8_t* p = image->GetPixels(tsr::PointT<int>(i % 2, i / 2));
    p[0] = pixels[i].r;
    p[1] = pixels[i].g;
    p[2] = pixels[i].b;
    p[3] = pixels[i].a;
  }
  return image;
}

TEST(PieceMaskTest, MaskAndSourceModesAndEdges) {
  const tsr::Color pixels[4] = {tsr::Color(0, 0, 0, 0), tsr::Color(0, 0, 1, 255), tsr::Color(9, 9, 9, 10),
                                tsr::Color(200, 200, 200, 11)};
  const tsr::RefCounterPtr<tsr::Image> image = TwoByTwo(pixels);
  const DelveCore::PieceMask mask(*image, true);
  const DelveCore::PieceMask source(*image, false);
  struct Case {
    int x, y;
    bool mask, source;
  } cases[] = {
      {0, 0, true, false},  // black with alpha 0 counts in a mask
      {1, 0, false, true},  // nearly black is not black
      {0, 1, false, false}, // alpha exactly 10 is not opaque
      {1, 1, false, true},   {2, 0, false, false},  {0, 2, false, false},
      {-1, 0, false, false}, {0, -1, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mask, mask.HitTest(tsr::PointT<int>(c.x, c.y))) << c.x << "," << c.y;
    EXPECT_EQ(c.source, source.HitTest(tsr::PointT<int>(c.x, c.y))) << c.x << "," << c.y;
  }
  EXPECT_EQ(tsr::PointT<int>(2, 2), mask.GetMaskSize());
}

class PieceMaskFileTest : public loctest::DataFolderTest {};

TEST_F(PieceMaskFileTest, AMissingMaskFallsBackToTheSourceAndNothingGivesAnEmptyMask) {
  // Neither image exists: the source gives the loader's placeholder.
  const DelveCore::PieceMask fallback(L"gfx/none", L"gfx/missing-mask");
  EXPECT_EQ(tsr::PointT<int>(100, 100), fallback.GetMaskSize());
  const DelveCore::PieceMask empty(L"", L"");
  EXPECT_EQ(tsr::PointT<int>(0, 0), empty.GetMaskSize());
  EXPECT_FALSE(empty.HitTest(tsr::PointT<int>(0, 0)));
}

} // namespace
