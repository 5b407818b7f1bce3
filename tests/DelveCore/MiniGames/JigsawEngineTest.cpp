// The Jigsaw engine on a plain screen over small levels of 48 x 48 tiles,
// played through its pointer operations in world coordinates.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleEngine.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;
using DelveCore::JigsawState;
using DelveCore::JigsawTileGroup;
using Actions = std::vector<DelveCore::e_JigsawAction>;

// Keeps the reported actions in the order they arrive, so a test can compare a whole sequence or
// just the last entry.
class Recorder : public DelveCore::JigsawTileActionListener {
public:
  void OnTileAction(DelveCore::e_JigsawAction action) override { actions.push_back(action); }
  Actions actions;
};

// Tiles are name=column, one row, at the absolute target area (200, 100).
std::string
Level(const std::vector<std::pair<std::string, std::string>>& tiles, const std::string& extra = "",
      const std::string& area = "<TargetAreaSize>144, 144</TargetAreaSize>"
                                "<TargetAreaTopLeft><Position>200,100</Position></TargetAreaTopLeft>") {
  // With the default area a tile in column n belongs at (200 + 48 * n, 100), so a second tile
  // belongs at (248, 100). The bond distance of 10 is the yardstick for the near misses of 3 to 8
  // units in the tests. The extra XML goes in at level scope, while a tile's own extra goes inside
  // its element.
  std::string xml = "<Level><BondDistance>10</BondDistance>" + extra +
                    "<RotateImage><Source>gfx/minigames/jigsaw_rotate</Source></RotateImage>" + area +
                    "<Tiles>";
  int column = 0;
  for (const auto& tile : tiles) {
    xml += "<" + tile.first + "><Source>gfx/minigames/jigsaw_1</Source><Position>" +
           std::to_string(48 * column++) + ",0</Position>" + tile.second + "</" + tile.first + ">";
  }
  return xml + "</Tiles></Level>";
}

// One group as it is written into a saved state: its top left corner, its turn from 0 to 7 in a
// valid state, and its tile names separated by commas.
struct Group {
  PointF position;
  int turn;
  std::string tiles;
};

std::string StateXml(int level, const std::vector<Group>& groups) {
  std::string xml = "<S><Solved>false</Solved><SelectedConfiguration>" + std::to_string(level) +
                    "</SelectedConfiguration><GoupsCount>" + std::to_string(groups.size()) +
                    "</GoupsCount><GameField>";
  // Incremented before use, so the elements are numbered from Group1, as in the state written out
  // by hand further down.
  int n = 0;
  for (const Group& g : groups) {
    const std::string name = "Group" + std::to_string(++n);
    std::ostringstream position;
    // Nine significant digits are enough for a float to be read back as the same value, which the
    // tests with offsets of a few millionths depend on.
    position.precision(9);
    position << g.position.x << ", " << g.position.y;
    xml += "<" + name + "><Position>" + position.str() +
           "</Position><Destination>0, 0</Destination><Rotation>" + std::to_string(g.turn) +
           "</Rotation><Tiles>" + g.tiles + "</Tiles></" + name + ">";
  }
  return xml + "</GameField></S>";
}

// Each test loads a level, replaces the shuffled field with groups at known places through Adopt,
// plays through the pointer operations and then reads the field back from the engine.
class JigsawEngineTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    minitest::CopyDemoData(m_temp.Path(), {"gfx/minigames"});
    // Loading shuffles the tiles, so a fixed seed makes the starting field the same in each run.
    tsr::GameRandom::Seed(7);
  }
  void TearDown() override {
    // The engine was built on the fixture's screen and holds the recorder as its listener, so it
    // goes first, while both still exist.
    engine.reset();
    ObjectFixture::TearDown();
  }
  // Builds a new engine for each call, so settings made on the previous one are gone. The recorder
  // is not cleared: a test that compares a whole sequence after several drags has to clear it
  // itself. The listener is set after the configuration is loaded, so nothing from the loading
  // itself is recorded.
  void Load(const std::string& levels) {
    engine = std::make_unique<DelveCore::JigsawPuzzleEngine>(*screen);
    engine->LoadConfiguration(*minitest::Config("<C><Levels>" + levels + "</Levels></C>"));
    engine->SetTileActionListener(&recorder);
  }
  // Adopts a state of groups; the destinations come from the level.
  RefCounterPtr<JigsawState> Adopt(int level, const std::vector<Group>& groups) {
    // The engine goes on working with this very object: a later drag that solves the puzzle also
    // shows in the returned state, and a refused state is overwritten with the engine's own game.
    RefCounterPtr<JigsawState> state = new JigsawState;
    state->Load(*loctest::ParseXml(StateXml(level, groups)));
    engine->SetGameState(*state);
    return state;
  }
  const std::vector<JigsawTileGroup>& Field() const { return engine->GetState().gameField; }
  // The reference points into the engine's field. A drop can reorder or merge the groups, so look
  // the group up again after a drag instead of keeping the reference. An unknown name throws,
  // which fails the test at once.
  const JigsawTileGroup& GroupOf(const std::wstring& tile) const {
    for (const JigsawTileGroup& group : Field()) {
      for (const auto& t : group.tiles) {
        if (t.name == tile)
          return group;
      }
    }
    throw std::runtime_error("no such tile");
  }
  static PointF Centre(const JigsawTileGroup& group) {
    return PointF((group.rect.left + group.rect.right) / 2, (group.rect.top + group.rect.bottom) / 2);
  }
  // A drag from the group's centre by the offset, past the drag threshold.
  void Drag(const PointF& from, const PointF& offset) {
    // The first move of (30, 30) starts the drag even when the whole offset is tiny, such as (1,
    // 0). The group then follows the pointer, so its corner ends up shifted by exactly the offset
    // unless the drop snaps it.
    engine->OnClick(from);
    engine->OnMove(PointF(from.x + 30, from.y + 30), false);
    engine->OnMove(PointF(from.x + offset.x, from.y + offset.y), false);
    engine->OnRelease(PointF(from.x + offset.x, from.y + offset.y));
  }

  std::unique_ptr<DelveCore::JigsawPuzzleEngine> engine;
  Recorder recorder;
};

TEST_F(JigsawEngineTest, SingleTileIsSolvedWithinTheLimitAndSnapsWhenDroppedClose) {
  // The place is put at (0, 0) because floats are fine enough there for the offsets below. Around
  // 200, neighbouring floats lie about 0.000015 apart, and an offset of 0.000005 would be rounded
  // away.
  Load(Level({{"t", ""}}, "",
             "<TargetAreaSize>48, 48</TargetAreaSize>"
             "<TargetAreaTopLeft><Position>0,0</Position></TargetAreaTopLeft>"));
  EXPECT_FALSE(engine->IsSolved());
  // This offset and the next one enclose the limit: 0.000005 still counts as in place, 0.00002 no
  // longer does.
  Adopt(0, {{PointF(0.000005f, 0), 0, "t"}});
  EXPECT_TRUE(engine->IsSolved());
  Adopt(0, {{PointF(0.00002f, 0), 0, "t"}});
  EXPECT_FALSE(engine->IsSolved());

  // A drop within the bond distance snaps it exactly.
  RefCounterPtr<JigsawState> state = Adopt(0, {{PointF(40, 30), 0, "t"}});
  // The corner goes from (40, 30) to (4, 3), which is 5 units from its place and so within the
  // bond distance of 10.
  Drag(Centre(Field()[0]), PointF(-36, -27));
  EXPECT_EQ(0.0f, Field()[0].rect.left);
  EXPECT_EQ(0.0f, Field()[0].rect.top);
  EXPECT_TRUE(engine->IsSolved());
  EXPECT_TRUE(state->IsSolved());
  EXPECT_EQ((Actions{DelveCore::e_JigsawAction_PickUp, DelveCore::e_JigsawAction_Drop,
                     DelveCore::e_JigsawAction_Fix}),
            recorder.actions);
  // Solved: nothing is picked up any more.
  engine->OnClick(PointF(24, 24));
  EXPECT_FALSE(engine->IsDragging());
}

TEST_F(JigsawEngineTest, ATurnedDropDoesNotFixALaterTurnToZeroDoes) {
  Load(Level({{"t", ""}}));
  RefCounterPtr<JigsawState> state = Adopt(0, {{PointF(260, 130), 1, "t"}});
  const PointF destination = Field()[0].destination;
  // Puts the corner at (203, 100), well within the bond distance, so only the turn of 1 can keep
  // the group from being fixed. That the corner stays at 203 shows that it was not snapped either.
  Drag(Centre(Field()[0]), PointF(destination.x + 3 - 260, destination.y - 130));
  EXPECT_FALSE(engine->IsSolved());
  EXPECT_EQ(destination.x + 3, Field()[0].rect.left);
  // Seven turns bring it back to 0 in place: fixed without a drop.
  const PointF pivot = engine->GetPivotPoint(Field()[0]);
  // Cleared so that the Fix checked below can only come from the turning.
  recorder.actions.clear();
  // There are eight turns, 0 to 7, and 1 + 7 wraps round to 0. The pointer is brought back to the
  // pivot before each turn.
  for (int i = 0; i < 7; ++i) {
    engine->OnMove(pivot, false);
    engine->DoRotate(pivot);
  }
  EXPECT_EQ(0, Field()[0].turn);
  EXPECT_EQ(DelveCore::e_JigsawAction_Fix, recorder.actions.back());
  EXPECT_EQ(destination, PointF(Field()[0].rect.left, Field()[0].rect.top));
  EXPECT_TRUE(state->IsSolved());
}

TEST_F(JigsawEngineTest, AFixedGroupLiesBelowCannotBeMovedAndBondsWithItsNeighbour) {
  Load(Level({{"a", ""}, {"b", ""}}));
  Adopt(0, {{PointF(500, 400), 0, "b"}, {PointF(205, 104), 0, "a"}});
  // Moves a from (205, 104) exactly onto its place at (200, 100). It was the second group in the
  // field, and fixing it moves it to the front.
  Drag(Centre(GroupOf(L"a")), PointF(-5, -4));
  ASSERT_EQ(2u, Field().size());
  EXPECT_EQ(L"a", Field()[0].tiles[0].name);
  // Neither picked up nor turned.
  const PointF a = Centre(Field()[0]);
  engine->OnClick(a);
  EXPECT_FALSE(engine->IsDragging());
  engine->OnMove(a, false);
  engine->DoRotate(a);
  EXPECT_EQ(0, Field()[0].turn);
  // b dropped beside it bonds and the puzzle is solved in place.
  const JigsawTileGroup& b = GroupOf(L"b");
  // Aims 6 right of and 5 above b's place, about 7.8 units away and so within the bond distance.
  // The offset is computed from the reference before the drag begins, so it does not matter that
  // the drop merges the groups.
  Drag(Centre(b), PointF(b.destination.x + 6 - b.rect.left, b.destination.y - 5 - b.rect.top));
  ASSERT_EQ(1u, Field().size());
  EXPECT_TRUE(engine->IsSolved());
  // The drop both puts b in its place and joins it to a; the bond is what is reported last.
  EXPECT_EQ(DelveCore::e_JigsawAction_Bond, recorder.actions.back());
}

TEST_F(JigsawEngineTest, OnlyAFigureOfShapesLetsEqualPiecesTakeEachOthersPlaces) {
  // a and b show the same picture; a is dropped 4 units from b's place.
  for (bool interchangeable : {false, true}) {
    Load(Level({{"a", ""}, {"b", ""}}));
    // Set anew in each round, since Load has just replaced the engine.
    engine->SetSameShapesInterchangeable(interchangeable);
    Adopt(0, {{PointF(500, 400), 0, "b"}, {PointF(100, 400), 0, "a"}});
    // Drops a at (252, 97), 4 right of and 3 above b's place at (248, 100), so 5 units away. Its
    // own place at (200, 100) is far out of reach.
    Drag(Centre(GroupOf(L"a")), PointF(248 + 4 - 100, 100 - 3 - 400));
    ASSERT_EQ(2u, Field().size());
    // With interchangeable pieces a is fixed and moves to the front of the field, so the first
    // group is at home. Otherwise nothing is fixed and no group has reached a place.
    EXPECT_EQ(interchangeable, engine->IsAtHome(Field()[0])) << interchangeable;
    if (interchangeable) {
      // a lies fixed in b's place, b where it was, free to take a's.
      EXPECT_EQ(PointF(248, 100), PointF(GroupOf(L"a").rect.left, GroupOf(L"a").rect.top));
      EXPECT_EQ(PointF(500, 400), PointF(GroupOf(L"b").rect.left, GroupOf(L"b").rect.top));
      EXPECT_EQ(DelveCore::e_JigsawAction_Fix, recorder.actions.back());
      // Drops b at (197, 102), about 3.6 units from a's place. The puzzle then counts as solved
      // with the two tiles swapped.
      Drag(Centre(GroupOf(L"b")), PointF(200 - 3 - 500, 100 + 2 - 400));
      EXPECT_TRUE(engine->IsSolved());
    }
  }
}

TEST_F(JigsawEngineTest, GroupsBondOnlyAtTheSameTurn) {
  // At turn 2 the tile right of a lies 48 units above it.
  for (int turnOfA : {2, 3}) {
    Load(Level({{"a", ""}, {"b", ""}}));
    // Both groups lie far from their places in the level, so a change in the number of groups can
    // only come from bonding.
    Adopt(0, {{PointF(300, 300), turnOfA, "a"}, {PointF(299, 252), 2, "b"}});
    // Brings b to (300, 252), exactly 48 above a. The position is perfect in both rounds, and at
    // turn 3 only the different turn prevents the bond.
    Drag(Centre(GroupOf(L"b")), PointF(1, 0));
    EXPECT_EQ(turnOfA == 2 ? 1u : 2u, Field().size()) << turnOfA;
  }
}

TEST_F(JigsawEngineTest, NeighboursLimitBonding) {
  struct Case {
    const char* to;
    PointF offset;
    // Groups left after the drop: 3 means no bond, 2 means that a joined the other tile.
    size_t groups;
  } cases[] = {{"b", PointF(-48, 0), 3}, {"c", PointF(-96, 0), 2}};
  for (const Case& c : cases) {
    // a names c as its neighbour, although b lies next to it in the picture. Dropped exactly
    // beside b at (252, 400) it stays apart, while 96 units left of c, at (404, 300), it bonds
    // across the gap where b would lie.
    Load(Level({{"a", "<Neighbors>c</Neighbors>"}, {"b", ""}, {"c", ""}}));
    Adopt(0, {{PointF(300, 400), 0, "b"}, {PointF(500, 300), 0, "c"}, {PointF(100, 400), 0, "a"}});
    const JigsawTileGroup& to = GroupOf(std::wstring(c.to, c.to + std::strlen(c.to)));
    const PointF goal(to.rect.left + c.offset.x, to.rect.top + c.offset.y);
    Drag(Centre(GroupOf(L"a")), PointF(goal.x - 100, goal.y - 400));
    EXPECT_EQ(c.groups, Field().size()) << c.to;
  }
}

TEST_F(JigsawEngineTest, AGroupStopsNearTheScreenEdge) {
  Load(Level({{"t", ""}}));
  Adopt(0, {{PointF(400, 300), 0, "t"}});
  const PointF from = Centre(Field()[0]);
  engine->OnClick(from);
  engine->OnMove(PointF(from.x - 100, from.y - 100), false);
  // Following the pointer would put the left edge at 10 - 24 = -14. The group is not pushed
  // against the edge: x keeps its last value of 300, while y still follows to 250. The two axes
  // are limited separately.
  engine->OnMove(PointF(10, from.y - 50), false);
  EXPECT_EQ(300.0f, Field()[0].rect.left);
  EXPECT_EQ(250.0f, Field()[0].rect.top);
}

TEST_F(JigsawEngineTest, AClickPicksUpAndAReleaseOnTheRotateSpotTurns) {
  Load(Level({{"t", ""}}));
  Adopt(0, {{PointF(400, 300), 0, "t"}});
  const PointF centre = Centre(Field()[0]);
  engine->OnClick(centre);
  // A release at the point of the press does not drop the group but leaves it held, so the player
  // can carry it without keeping the button down.
  engine->OnRelease(centre);
  ASSERT_TRUE(engine->IsDragging());
  // Held: it follows the pointer without the threshold and drops at the next release.
  engine->OnMove(PointF(centre.x + 3, centre.y), false);
  EXPECT_EQ(403.0f, Field()[0].rect.left);
  engine->OnRelease(PointF(centre.x + 3, centre.y));
  EXPECT_FALSE(engine->IsDragging());

  const PointF pivot = engine->GetPivotPoint(Field()[0]);
  engine->OnMove(pivot, false);
  // The rotate spot is looked at after the scene has been calculated with the pointer on the
  // pivot.
  engine->CalcScene();
  ASSERT_TRUE(engine->GetRotateSpot()->IsEnabled());
  engine->OnClick(pivot);
  engine->OnRelease(pivot);
  EXPECT_FALSE(engine->IsDragging());
  EXPECT_EQ(1, Field()[0].turn);
  // The press on the spot did not leave a pick-up behind: the last action is still a drop.
  EXPECT_EQ(DelveCore::e_JigsawAction_Drop, recorder.actions.back());
}

// However the moves between press and release were seen, a release away from
// the press drops the group where the pointer let go of it.
TEST_F(JigsawEngineTest, AReleaseAwayFromThePressAlwaysDropsTheGroup) {
  struct Move {
    PointF offset;
    // Handed to OnMove as its second argument, to say that the pointer was over another object
    // during that move.
    bool overOtherObject;
  };
  const struct {
    const char* what;
    std::vector<Move> moves;
    PointF release;
  } cases[] = {
      {"moves past the threshold", {{{30, 30}, false}, {{60, 40}, false}}, {60, 40}},
      {"every move over another object", {{{30, 30}, true}, {{60, 40}, true}}, {60, 40}},
      {"the last moves over another object", {{{30, 30}, false}, {{45, 35}, true}}, {60, 40}},
      {"no move before the release", {}, {60, 40}},
      {"moves within the threshold", {{{3, 2}, false}, {{5, 4}, false}}, {60, 40}},
  };
  Load(Level({{"t", ""}}));
  for (const auto& c : cases) {
    Adopt(0, {{PointF(400, 300), 0, "t"}});
    // Each case compares the whole sequence, so the actions of the case before must go.
    recorder.actions.clear();
    const PointF from = Centre(Field()[0]);
    engine->OnClick(from);
    for (const Move& m : c.moves)
      engine->OnMove(PointF(from.x + m.offset.x, from.y + m.offset.y), m.overOtherObject);
    engine->OnRelease(PointF(from.x + c.release.x, from.y + c.release.y));
    EXPECT_FALSE(engine->IsDragging()) << c.what;
    // The corner must be at (460, 340) in each case, even where the last move stopped at (45, 35)
    // or there was none. The release position decides, not the last move seen.
    EXPECT_EQ(PointF(400 + c.release.x, 300 + c.release.y), PointF(Field()[0].rect.left, Field()[0].rect.top))
        << c.what;
    EXPECT_EQ((Actions{DelveCore::e_JigsawAction_PickUp, DelveCore::e_JigsawAction_Drop}), recorder.actions)
        << c.what;
    // Dropped: a later move leaves it where it lies.
    engine->OnMove(PointF(from.x + 90, from.y + 90), false);
    EXPECT_EQ(PointF(400 + c.release.x, 300 + c.release.y), PointF(Field()[0].rect.left, Field()[0].rect.top))
        << c.what;
  }

  // A group held by a click follows the pointer over other objects too and
  // drops at the next release.
  Adopt(0, {{PointF(400, 300), 0, "t"}});
  const PointF from = Centre(Field()[0]);
  engine->OnClick(from);
  engine->OnRelease(from);
  ASSERT_TRUE(engine->IsDragging());
  engine->OnMove(PointF(from.x + 20, from.y), true);
  EXPECT_EQ(420.0f, Field()[0].rect.left);
  engine->OnRelease(PointF(from.x + 40, from.y));
  EXPECT_FALSE(engine->IsDragging());
  // No move went to this point, so the release itself carried the group the last 20 units from 420
  // to 440.
  EXPECT_EQ(440.0f, Field()[0].rect.left);
}

TEST_F(JigsawEngineTest, ShufflesKeepGroupsOnScreenNeverSolvedAndNeverHang) {
  tsr::RectT<float> s;
  screen->GetScreenRect(s);
  std::string nine;
  // Lays the tiles out in a 3 x 3 grid, row by row: tile 6 gets column 5 % 3 = 2 and row 5 / 3 =
  // 1, so position 96, 48.
  for (int i = 1; i <= 9; ++i)
    nine += "<t" + std::to_string(i) + "><Source>gfx/minigames/jigsaw_" + std::to_string(i) +
            "</Source><Position>" + std::to_string(48 * ((i - 1) % 3)) + "," +
            std::to_string(48 * ((i - 1) / 3)) + "</Position></t" + std::to_string(i) + ">";
  const std::string head =
      "<Level><BondDistance>10</BondDistance><RotateImage><Source>gfx/minigames/jigsaw_rotate"
      "</Source></RotateImage>";
  const std::string screenArea = "<TargetAreaSize>800, 600</TargetAreaSize>"
                                 "<TargetAreaTopLeft><Position>0,0</Position></TargetAreaTopLeft>";
  const std::string levels[] = {
      Level({{"a", ""}, {"b", ""}, {"c", ""}}),
      head +
          "<TargetAreaSize>144, 144</TargetAreaSize><TargetAreaTopLeft><Position>center-72,center-72"
          "</Position></TargetAreaTopLeft><Tiles>" +
          nine + "</Tiles></Level>",
      // No free place: every tile starts in the middle.
      head + screenArea + "<Tiles>" + nine + "</Tiles></Level>",
      head + "<InitialLocationAreaMask>gfx/minigames/tangram_scan</InitialLocationAreaMask>" + screenArea +
          "<Tiles>" + nine + "</Tiles></Level>",
      // Its middle is the tile's place: only the turn keeps it unsolved.
      head + screenArea +
          "<Tiles><t><Source>gfx/minigames/jigsaw_1</Source><Position>376,276</Position></t>"
          "</Tiles></Level>",
  };
  for (const std::string& level : levels) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      // Seeded before Load because the shuffle happens while the level is loaded. Twelve seeds
      // give each level twelve repeatable starts.
      tsr::GameRandom::Seed(seed);
      Load(level);
      EXPECT_FALSE(engine->IsSolved()) << level;
      size_t tiles = 0;
      for (const JigsawTileGroup& group : Field()) {
        // Added up over the groups and compared with the level's samples below, so that a shuffle
        // which loses or doubles a tile is noticed.
        tiles += group.tiles.size();
        const PointF middle = Centre(group);
        EXPECT_TRUE(middle.x >= s.left && middle.x <= s.right && middle.y >= s.top &&
                    middle.y <= s.bottom - 100)
            << level;
      }
      EXPECT_EQ(engine->GetConfiguration(0).samples.size(), tiles);
    }
  }
  // Two levels without a free place, and the single tile in the middle.
  EXPECT_GE(minitest::CountLogged(m_temp, "no free place found"), 2 * 12 * 9 + 12);
}

TEST_F(JigsawEngineTest, SavedGamesResumeUnlessTheyDoNotFitTheirLevel) {
  const std::string two = Level({{"a", ""}, {"b", ""}});
  Load(two + Level({{"a", ""}, {"b", ""}, {"c", ""}}));
  // A game of the other level is kept, with that level's tiles.
  const int other = 1 - engine->GetState().selectedConfiguration;
  const std::vector<Group> otherGroups =
      other == 0 ? std::vector<Group>{{PointF(300, 300), 3, "b,a"}}
                 : std::vector<Group>{{PointF(300, 300), 3, "b, a"}, {PointF(100, 100), 0, "c"}};
  RefCounterPtr<JigsawState> kept = Adopt(other, otherGroups);
  EXPECT_EQ(other, kept->selectedConfiguration);
  EXPECT_EQ(L"b", Field()[0].tiles[0].name);
  EXPECT_EQ(3, Field()[0].turn);
  // Saved and loaded again it resumes unchanged.
  RefCounterPtr<JigsawState> again = new JigsawState;
  minitest::RoundTrip(*kept, *again);
  engine->SetGameState(*again);
  ASSERT_EQ(kept->gameField.size(), Field().size());
  EXPECT_EQ(kept->gameField[0].rect.left, Field()[0].rect.left);
  EXPECT_EQ(kept->gameField[0].destination, Field()[0].destination);
  // Nothing may be logged up to here, because the count at the end expects one message for each
  // damaged state.
  EXPECT_EQ(0, minitest::CountLogged(m_temp, "puzzle state discarded"));

  // Each state breaks one rule: a tile is missing, doubled or unknown, the level does not exist,
  // the turn lies outside 0 to 7, the position is huge or not a number, a group names no tiles, or
  // the group count is unreadable or far too large.
  const std::string tamperedStates[] = {
      StateXml(0, {{PointF(300, 300), 0, "a"}}),
      StateXml(0, {{PointF(300, 300), 0, "a,b"}, {PointF(100, 100), 0, "b"}}),
      StateXml(0, {{PointF(300, 300), 0, "a,a"}}),
      StateXml(0, {{PointF(300, 300), 0, "a,zz"}}),
      StateXml(5, {{PointF(300, 300), 0, "a,b"}}),
      StateXml(-1, {{PointF(300, 300), 0, "a,b"}}),
      StateXml(0, {{PointF(300, 300), 8, "a,b"}}),
      StateXml(0, {{PointF(300, 300), -1, "a,b"}}),
      StateXml(0, {{PointF(1e30f, 300), 0, "a,b"}}),
      StateXml(0, {{PointF(300, 300), 0, " , "}}),
      "<S><SelectedConfiguration>0</SelectedConfiguration><GoupsCount>x</GoupsCount><GameField/></S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GoupsCount>2000000000</GoupsCount><GameField/></"
      "S>",
      "<S><SelectedConfiguration>0</SelectedConfiguration><GoupsCount>1</"
      "GoupsCount><GameField><Group1><Position>"
      "nan, 0</Position><Destination>0, 0</Destination><Rotation>0</Rotation><Tiles>a,b</Tiles></Group1>"
      "</GameField></S>",
  };

  for (const std::string& xml : tamperedStates) {
    Load(two);
    // A copy, not a reference, so that the shuffled field can still be compared after the state
    // has been handed over.
    const JigsawTileGroup first = Field()[0];
    RefCounterPtr<JigsawState> state = new JigsawState;
    // Loading accepts these states without an exception; they are turned down only in
    // SetGameState, where they are compared with the level.
    ASSERT_NO_THROW(state->Load(*loctest::ParseXml(xml))) << xml;
    engine->SetGameState(*state);
    EXPECT_EQ(0, state->selectedConfiguration) << xml;
    // The refused state now holds the freshly shuffled game with its two separate tiles, so what
    // is saved next is a playable game again.
    ASSERT_EQ(2u, state->gameField.size()) << xml;
    EXPECT_EQ(first.tiles[0].name, state->gameField[0].tiles[0].name) << xml;
    EXPECT_EQ(first.rect.left, state->gameField[0].rect.left) << xml;
  }
  EXPECT_EQ(static_cast<int>(std::size(tamperedStates)),
            minitest::CountLogged(m_temp, "puzzle state discarded"));

  // A state without its game field is damaged.
  RefCounterPtr<JigsawState> broken = new JigsawState;
  // Unlike the states above, this one already fails while it is being loaded and does not get as
  // far as the engine.
  minitest::ExpectDamagedLoad(*broken, "<S><SelectedConfiguration>0</SelectedConfiguration>"
                                       "<GoupsCount>1</GoupsCount></S>");
}

TEST_F(JigsawEngineTest, SkipAssemblesThePicture) {
  Load(Level({{"a", ""}, {"b", ""}, {"c", ""}}));
  // Called on a freshly shuffled field. The separate tiles become one group, whose place is the
  // target area's corner, because the first tile sits at 0, 0 within it.
  engine->SetSolved();
  ASSERT_EQ(1u, Field().size());
  EXPECT_TRUE(engine->IsSolved());
  EXPECT_TRUE(engine->GetState().IsSolved());
  EXPECT_EQ(PointF(200, 100), Field()[0].destination);
  EXPECT_EQ(3u, Field()[0].tiles.size());
}

} // namespace
