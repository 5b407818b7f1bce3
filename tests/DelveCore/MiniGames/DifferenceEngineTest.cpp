// The Difference engine over small levels of mask-only pieces (20 x 20
// masks set from 1 to 18) with the demo marker samples, and its saved state.
#include "DelveCore/MiniGames/DifferenceTestSupport.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/MiniGames/Difference/DifferencePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;
using DelveCore::DifferencePuzzleEngine;
using DelveCore::DifferenceState;
using DelveCore::PaneStatus;

// Listed out of size order, so a marker can be chosen rightly only by comparing sizes, not by
// taking the first or the last.
const char* const c_Marks = "<MarkSamples><TImage>"
                            "<Big><Source>gfx/minigames/difference_mark_64</Source></Big>"
                            "<Small><Source>gfx/minigames/difference_mark_24</Source></Small>"
                            "<Mid><Source>gfx/minigames/difference_mark_40</Source></Mid>"
                            "</TImage></MarkSamples>";

// Without a preference the element is left out altogether rather than written empty. The position
// counts from the corner of the pane, not of the screen.
std::string Piece(int x, int y, const std::string& preferred = "",
                  const std::string& mask = "gfx/minigames/difference_piece2_mask") {
  return "<P><Mask>" + mask + "</Mask><Position>" + std::to_string(x) + "," + std::to_string(y) +
         "</Position>" + (preferred.empty() ? "" : "<PreferredPane>" + preferred + "</PreferredPane>") +
         "</P>";
}

// A pane is given as its x range, then its y range, so both are 100 by 100, the right one starting
// at x = 200. Empty marks leave the samples out, which makes one of the broken levels.
std::string Level(const std::string& pieces, const std::string& marks = c_Marks,
                  const std::string& left = "0,100,0,100") {
  return "<L><LeftPane>" + left + "</LeftPane><RightPane>200,300,0,100</RightPane><PieceSamples>" + pieces +
         "</PieceSamples>" + marks + "</L>";
}

std::string Levels(const std::string& levels) {
  return "<C><Levels>" + levels + "</Levels></C>";
}

// Each test gets a new engine over the fixture's screen and loads its own levels from XML text.
// The left pane starts at 0,0, so a click there has the same coordinates as the piece positions.
class DifferenceEngineTest : public difftest::DifferenceFixture {
protected:
  void SetUp() override {
    DifferenceFixture::SetUp();
    engine = std::make_unique<DifferencePuzzleEngine>(*screen);
  }
  void TearDown() override {
    // The engine was built over the base fixture's screen and goes before the base takes that
    // down.
    engine.reset();
    DifferenceFixture::TearDown();
  }
  void Load(const std::string& xml) { engine->LoadConfiguration(*minitest::Config(xml)); }
  // A level of three pieces: 1 overlaps 0 on the pane columns 11 to 18.
  void LoadThree() { Load(Levels(Level(Piece(0, 0) + Piece(10, 0) + Piece(50, 50)))); }
  // The marker is handed on whatever the result, so after a miss the caller gets whatever the
  // engine left in it.
  bool Click(float x, float y, RefCounterPtr<tsr::TImage>* marker = nullptr) {
    RefCounterPtr<tsr::TImage> found;
    bool inLeft = false;
    const bool result = engine->Click(PointF(x, y), found, inLeft);
    if (marker)
      *marker = found;
    return result;
  }

  std::unique_ptr<DifferencePuzzleEngine> engine;
};

TEST_F(DifferenceEngineTest, PanesStayWithinAThirdAndPreferencesHoldInAnyCase) {
  std::string free, preferring;
  // A grid of three by three, 30 apart with masks of 20, so no piece covers another and the panes
  // depend on chance and preference alone.
  for (int i = 0; i < 9; ++i)
    free += Piece(i % 3 * 30, i / 3 * 30);
  // Pieces 0, 1 and 7 ask for the right pane and 2, 3 and 6 for the left, in mixed case. The words
  // at 4, 5 and 8 name no pane, so those pieces are free to go to either.
  const char* const words[] = {"RIGHT", "right", "Left", "LEFT", "middle", "", "left", "Right", "x"};
  for (int i = 0; i < 9; ++i)
    preferring += Piece(i % 3 * 30, i / 3 * 30, words[i]);
  Load(Levels(Level(free) + Level(preferring)));
  DifferenceState& state = engine->GetState();
  size_t widest = 0;
  // Many seeds, because one draw could keep the limit by luck; the loop also finds the widest
  // split that occurs.
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    tsr::GameRandom::Seed(seed);
    engine->SelectConfiguration(0);
    const size_t l = state.leftPaneStatus.size(), r = state.rightPaneStatus.size();
    ASSERT_EQ(9u, l + r);
    // The larger size comes first in the subtraction, as the sizes are unsigned and would wrap
    // around below zero. The limit is 9 / 3 + 1 = 4, but nine pieces always differ by an odd
    // number, so 3 is the most that can occur.
    ASSERT_LE(l > r ? l - r : r - l, 9u / 3 + 1) << "seed " << seed;
    widest = std::max(widest, l > r ? l - r : r - l);
    engine->SelectConfiguration(1);
    for (unsigned long i : {0ul, 1ul, 7ul})
      ASSERT_TRUE(state.rightPaneStatus.count(i)) << i;
    for (unsigned long i : {2ul, 3ul, 6ul})
      ASSERT_TRUE(state.leftPaneStatus.count(i)) << i;
  }
  // Chance spreads them: some seeds end three apart (nine pieces end odd).
  EXPECT_EQ(3u, widest);
  // An index out of range changes nothing.
  const PaneStatus left = state.leftPaneStatus;
  // There are two levels, so 2 is the first index past the end. Level 1, chosen last in the loop,
  // must stay with its panes.
  engine->SelectConfiguration(2);
  engine->SelectConfiguration(-1);
  EXPECT_EQ(1, state.selectedConfiguration);
  EXPECT_EQ(left, state.leftPaneStatus);
}

TEST_F(DifferenceEngineTest, HigherPiecesAreTestedFirstAndAFoundOneStopsTheSearch) {
  LoadThree();
  // The score is the number of pieces found out of all pieces.
  EXPECT_EQ(L"0 / 3", engine->GetScore());
  // Columns 0 and 19 of a mask are clear; x - position + 0.5 is floored.
  EXPECT_FALSE(Click(0.4f, 10));
  RefCounterPtr<tsr::TImage> marker;
  // Both pieces lie under this point: piece 1 at column 15 - 10 + 0.5, floored to 5, and piece 0
  // at 15. Both columns are set, and the later piece wins.
  ASSERT_TRUE(Click(15, 10, &marker));
  EXPECT_TRUE(engine->IsPieceFound(1));
  EXPECT_FALSE(engine->IsPieceFound(0));
  ASSERT_TRUE(marker);
  EXPECT_EQ(L"Small", marker->GetObjectName());
  // The marker sits on the centre of the piece, not at the click: 10 + 20 / 2 = 20 across and 0 +
  // 20 / 2 = 10 down.
  EXPECT_EQ(PointF(20, 10), marker->GetSprite()->Placement().GetTranslation());
  // The found piece 1 hides the unfound piece 0 under it.
  EXPECT_FALSE(Click(15, 10));
  EXPECT_FALSE(engine->IsPieceFound(0));
  // 0.5 + 0.5 gives column 1, the first set one, where 0.4 above still gave column 0.
  EXPECT_TRUE(Click(0.5f, 10));
  EXPECT_EQ(L"2 / 3", engine->GetScore());
  EXPECT_FALSE(engine->IsSolved());
  EXPECT_TRUE(Click(59, 59));
  EXPECT_TRUE(engine->IsSolved());
  EXPECT_EQ(L"3 / 3", engine->GetScore());

  // A restart keeps the level and the panes.
  const PaneStatus left = engine->GetState().leftPaneStatus;
  engine->RestartGame();
  EXPECT_EQ(L"0 / 3", engine->GetScore());
  EXPECT_EQ(left.size(), engine->GetState().leftPaneStatus.size());
  // Solving without clicks marks every piece as found, so the score follows.
  engine->SetSolved();
  EXPECT_EQ(L"3 / 3", engine->GetScore());
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(engine->GetState());
  // A solved game no longer saves its level or panes.
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), minitest::ChildNames(*saved));
}

TEST_F(DifferenceEngineTest, MarkersFitThePieceOrAreTheLargest) {
  LoadThree();
  // A mark fits when neither side of the piece is longer than its own. 24 x 24 still fits the
  // small one, 25 x 10 is one too wide and takes the next, and 41 x 1 needs the big one although
  // it is only one high. Nothing fits 500 x 500, so it gets the largest.
  const struct {
    int w, h;
    const wchar_t* mark;
  } cases[] = {{10, 10, L"Small"}, {24, 24, L"Small"}, {25, 10, L"Mid"},
               {40, 40, L"Mid"},   {41, 1, L"Big"},    {500, 500, L"Big"}};
  for (const auto& c : cases) {
    const RefCounterPtr<tsr::TImage> mark = engine->FindMarkerForImage(tsr::PointT<int>(c.w, c.h));
    ASSERT_TRUE(mark);
    EXPECT_EQ(c.mark, mark->GetObjectName()) << c.w << "x" << c.h;
  }
  RefCounterPtr<tsr::TImage> none;
  // The pieces are numbered 0 to 2, so 3 is the first that does not exist.
  EXPECT_FALSE(engine->GetPieceMarker(3, none));
  const RefCounterPtr<tsr::TImage> some = engine->FindMarkerForImage(tsr::PointT<int>(1, 1));
  // A missing image comes before any real one, and nothing comes before itself: the strict order
  // that sorting needs.
  EXPECT_TRUE(DelveCore::LessImageSize(none, some));
  EXPECT_FALSE(DelveCore::LessImageSize(some, none));
  EXPECT_FALSE(DelveCore::LessImageSize(none, none));
  EXPECT_FALSE(DelveCore::LessImageSize(some, some));
}

TEST_F(DifferenceEngineTest, BrokenLevelsAreRefusedAndTheLoadedOnesKept) {
  // The bitmap is really there, so its case is refused for what it is and not for a missing file.
  Put("GameData/gfx/white.bmp", mwtest::WhiteBmp(8, 8));
  const std::string marks = c_Marks;
  // Most cases spoil a single thing in a level that would otherwise load: the list of levels, a
  // pane, a mask, a position, the pieces or the marks. The pane "100,0,0,100" has its x range
  // reversed.
  const std::string cases[] = {
      "<C/>",
      Levels(""),
      Levels("<L><RightPane>200,300,0,100</RightPane><PieceSamples>" + Piece(0, 0) + "</PieceSamples>" +
             marks + "</L>"),
      Levels(Level(Piece(0, 0), marks, "0,100,0")),
      Levels(Level(Piece(0, 0), marks, "100,0,0,100")),
      Levels(Level(Piece(0, 0), marks, "0,nan,0,100")),
      Levels(Level("<P><Position>0,0</Position></P>")),
      Levels(Level("<P><Mask>gfx/minigames/difference_piece2_mask</Mask></P>")),
      Levels(Level("<P><Mask>gfx/minigames/difference_piece2_mask</Mask><Position>1e30,0</Position></P>")),
      Levels(Level(Piece(0, 0, "", "gfx/white.bmp"))),
      Levels(Level("")),
      Levels(Level(Piece(0, 0), "")),
      Levels(Level(Piece(0, 0), "<MarkSamples><TImage/></MarkSamples>")),
      // Out of both panes, and wholly under the piece after it.
      Levels(Level(Piece(100, 0))),
      Levels(Level(Piece(5, 5) + Piece(5, 5))),
  };
  // A good level comes first, so that there is something to lose when a load is refused.
  LoadThree();
  const PaneStatus left = engine->GetState().leftPaneStatus;
  for (const std::string& xml : cases) {
    // A refused load must leave the engine as it was, so nothing of the old levels may be replaced
    // before the new ones have passed every check. The same old game is expected after each case
    // in turn.
    EXPECT_THROW(Load(xml), tsr::Exception) << xml;
    EXPECT_EQ(3, engine->GetPieceCount()) << xml;
    EXPECT_EQ(left, engine->GetState().leftPaneStatus) << xml;
  }
  try {
    // The same text as a case above; here the message is checked too.
    Load(Levels(""));
    ADD_FAILURE() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"No levels specified for Difference puzzle minigame.", e.GetText());
  }
  // Overlapping pieces are fine while the lower one shows somewhere.
  EXPECT_NO_THROW(Load(Levels(Level(Piece(5, 5) + Piece(6, 5)))));
}

TEST(DifferenceStateTest, PaneTextsRead) {
  // An entry is an index with an optional flag. Only the word true, in any case, counts as found;
  // "1", "yes" and a missing flag read as not found. Spaces and a comma at the end do no harm, and
  // the later of two entries for one piece wins. An index that is no number, negative or too large
  // refuses the text.
  const struct {
    const wchar_t* text;
    bool ok;
    PaneStatus status;
  } cases[] = {
      {L"0:false,3:true", true, {{0, false}, {3, true}}},
      {L" 2 , 4 :  true ", true, {{2, false}, {4, true}}},
      {L"1:,2:1,3:True,4:yes", true, {{1, false}, {2, true}, {3, true}, {4, false}}},
      {L"1:true,1:false", true, {{1, false}}},
      {L"", true, {}},
      {L"x:true", false, {}},
      {L"-1:true", false, {}},
      {L"99999999999:true", false, {}},
      {L"1:true,", true, {{1, true}}},
  };
  for (const auto& c : cases) {
    // Starts with an entry of its own, so each case also shows that old content is cleared, even
    // when the text is refused.
    PaneStatus status{{7, true}};
    EXPECT_EQ(c.ok, DelveCore::ParsePaneStatus(c.text, status)) << c.text;
    EXPECT_EQ(c.status, status) << c.text;
  }
  // Given out of order and written by rising index, so equal panes give equal text.
  EXPECT_EQ(L"0:false,3:true,12:false",
            DelveCore::WritePaneStatus(PaneStatus{{12, false}, {3, true}, {0, false}}));
}

TEST_F(DifferenceEngineTest, AStoredGameIsAdoptedAndAFreshOneGetsTheEnginesLevel) {
  LoadThree();
  const std::string head = "<S><SkipProgress>0.25</SkipProgress><Solved>false</Solved>";
  // Piece 1 has no flag here. It reads as not found, and the save below writes it out in full as
  // "1:false".
  RefCounterPtr<DifferenceState> stored = new DifferenceState;
  stored->Load(*loctest::ParseXml(head + "<SelectedConfiguration>0</SelectedConfiguration>"
                                         "<LeftPane>2:true</LeftPane><RightPane>0:false,1</RightPane></S>"));
  engine->SetGameState(*stored);
  // The engine goes on with the stored object itself, so later finds go straight into it.
  EXPECT_EQ(stored.Get(), &engine->GetGameState());
  // Only piece 2 is marked as found, in the left pane; the score counts over both panes.
  EXPECT_EQ(L"1 / 3", engine->GetScore());
  EXPECT_EQ((PaneStatus{{2, true}}), stored->leftPaneStatus);
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(*stored);
  EXPECT_EQ(L"2:true", saved->GetString(L"LeftPane", L""));
  EXPECT_EQ(L"0:false,1:false", saved->GetString(L"RightPane", L""));
  EXPECT_EQ(L"0", saved->GetString(L"SelectedConfiguration", L""));

  // A fresh state gets the game the engine drew, without a warning.
  DifferencePuzzleEngine other(*screen);
  other.LoadConfiguration(*minitest::Config(Levels(Level(Piece(0, 0) + Piece(10, 0) + Piece(50, 50)))));
  // Copied before the state is exchanged, to compare with what the fresh state receives.
  const PaneStatus drawn = other.GetState().leftPaneStatus;
  RefCounterPtr<DifferenceState> fresh = new DifferenceState;
  other.SetGameState(*fresh);
  EXPECT_EQ(0, fresh->selectedConfiguration);
  EXPECT_EQ(drawn, fresh->leftPaneStatus);
  // Each of the three pieces is in one pane or the other, whichever way the draw went.
  EXPECT_EQ(3u, fresh->leftPaneStatus.size() + fresh->rightPaneStatus.size());
  EXPECT_EQ(0u, Discarded());

  // Every stored key is required: a missing one damages the state.
  for (const char* missing : {"<LeftPane>0</LeftPane><RightPane>1,2</RightPane>",
                              "<SelectedConfiguration>0</SelectedConfiguration><RightPane>1,2</RightPane>",
                              "<SelectedConfiguration>0</SelectedConfiguration><LeftPane>1,2</LeftPane>"})
    minitest::ExpectDamagedLoad(*stored, head + missing + "</S>");
}

TEST_F(DifferenceEngineTest, ATamperedStateGivesANewGameAndAWarning) {
  LoadThree();
  const std::string head = "<S><Solved>false</Solved><SelectedConfiguration>";
  // The level is past the end, negative or no number; a piece is in both panes, in neither, or
  // does not exist; an index is negative, unreadable or far too long; both panes are empty; or all
  // pieces are found although the state says it is not solved.
  const std::string states[] = {
      head + "1</SelectedConfiguration><LeftPane>0,1</LeftPane><RightPane>2</RightPane></S>",
      head + "-3</SelectedConfiguration><LeftPane>0,1</LeftPane><RightPane>2</RightPane></S>",
      head + "x</SelectedConfiguration><LeftPane>0,1</LeftPane><RightPane>2</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>0,1</LeftPane><RightPane>1,2</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>0</LeftPane><RightPane>2</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>0,1</LeftPane><RightPane>2,7</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>0,-1</LeftPane><RightPane>2</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>0:a:b,x</LeftPane><RightPane>2</RightPane></S>",
      head + "0</SelectedConfiguration><LeftPane>" + std::string(60000, '1') + "</LeftPane><RightPane/></S>",
      head + "0</SelectedConfiguration><LeftPane/><RightPane/></S>",
      head + "0</SelectedConfiguration><LeftPane>0:true,1:true</LeftPane><RightPane>2:true</RightPane></S>",
  };
  // A reference to this test's own engine, with copies of its values: the engines made in the loop
  // must not touch its game.
  const DifferenceState& own = engine->GetState();
  const int level = own.selectedConfiguration;
  const PaneStatus left = own.leftPaneStatus, right = own.rightPaneStatus;
  for (const std::string& xml : states) {
    DifferencePuzzleEngine fresh(*screen);
    // Seeded before each load, so every round starts from the same draw.
    tsr::GameRandom::Seed(4);
    fresh.LoadConfiguration(*minitest::Config(Levels(Level(Piece(0, 0) + Piece(10, 0) + Piece(50, 50)))));
    const PaneStatus drawn = fresh.GetState().leftPaneStatus;
    RefCounterPtr<DifferenceState> state = new DifferenceState;
    // Loading accepts the damaged values without an exception. They are judged only in
    // SetGameState, where the engine can compare them with its levels and pieces.
    ASSERT_NO_THROW(state->Load(*loctest::ParseXml(xml))) << xml;
    EXPECT_FALSE(state->IsSolved()) << xml;
    fresh.SetGameState(*state);
    EXPECT_EQ(0, state->selectedConfiguration) << xml;
    // The bad state is not replaced but filled with the game that the engine had already drawn.
    EXPECT_EQ(drawn, state->leftPaneStatus) << xml;
    EXPECT_EQ(L"0 / 3", fresh.GetScore()) << xml;
    EXPECT_FALSE(state->IsSolved()) << xml;
  }
  // One warning for each state, none skipped and none given twice.
  EXPECT_EQ(std::size(states), Discarded());
  EXPECT_EQ(level, own.selectedConfiguration);
  EXPECT_EQ(left, own.leftPaneStatus);
  EXPECT_EQ(right, own.rightPaneStatus);
}

// The loader offers a state of the right type before anything is loaded into it. The keyword must
// match in case, so "difference" makes no loader.
TEST(DifferenceLoaderTest, TheKeywordMakesTheLoaderOfItsState) {
  RefCounterPtr<DelveCore::MinigameLoader> loader;
  ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Difference", loader));
  EXPECT_NE(nullptr, dynamic_cast<DelveCore::DifferencePuzzleLoader*>(loader.Get()));
  EXPECT_NE(nullptr, dynamic_cast<DifferenceState*>(&loader->GetMinigameState()));
  RefCounterPtr<DelveCore::MinigameLoader> none;
  EXPECT_FALSE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"difference", none));
}

} // namespace
