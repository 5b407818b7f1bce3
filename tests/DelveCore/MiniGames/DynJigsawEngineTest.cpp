// The DynJigsaw engine on a plain screen: strips composed from the demo
// samples and from small made-up sets, dragging, bonding and stored states.
#include "DelveCore/MiniGames/DynJigsawTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace dynjigtest;
using DelveCore::DynJigsawPuzzleEngine;
using DelveCore::DynJigsawState;
using DelveCore::DynJigsawTile;
using tsr::RefCounterPtr;
using Connections = std::set<DelveCore::e_DynJigsawConnection>;

std::string Sample(const std::string& name, const std::string& connections, const std::string& compatible,
                   bool flat = false) {
  return "<" + name + "><Source>gfx/minigames/dynjig_knob_top</Source><CompatibleTiles>" + compatible +
         "</CompatibleTiles><Connections>" + connections + "</Connections><Flat>" +
         (flat ? "true" : "false") + "</Flat></" + name + ">";
}

// Tiles of two columns and one row. The strip starts with s, runs over k or
// m and ends with e; k accepts a and b to its right, m only b, and e nothing.
// a and x take part in made-up groups only.
const std::string c_Samples = Sample("s", "T", "k", true) + Sample("k", "B", "a, b") + Sample("m", "B", "b") +
                              Sample("e", "B", "none", true) + Sample("a", "", "k, m, a") +
                              Sample("b", "", "m, e") + Sample("x", "", "none");

std::string Configuration(const std::string& samples, int tiles = 3, const std::string& tileSize = "2, 1",
                          const std::string& extra = "") {
  return "<C><GameFieldSize>" + std::to_string(tiles) +
         "</GameFieldSize><ElementSize>32, 32</ElementSize><TileSize>" + tileSize +
         "</TileSize><TargetAreaCenter>512, 580</TargetAreaCenter>"
         "<InitialLocationAreaMask>gfx/minigames/dynjig_area</InitialLocationAreaMask>" +
         extra + "<TileSamples>" + samples + "</TileSamples></C>";
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  return text.replace(text.find(what), what.size(), with);
}

void ExpectAt(const PointF& expected, const PointF& actual) {
  EXPECT_NEAR(expected.x, actual.x, 0.001f);
  EXPECT_NEAR(expected.y, actual.y, 0.001f);
}

DynJigsawTile Tile(const std::vector<std::wstring>& columns, int slot, const PointF& position,
                   float rotation = 0) {
  DynJigsawTile tile;
  for (const std::wstring& name : columns)
    tile.columns.push_back({name});
  // The made-up configuration's slots: three tiles of 64 centred on 512.
  tile.preferredPosition = PointF(416.0f + 64.0f * static_cast<float>(slot), 564.0f);
  tile.position = tile.initialPosition = position;
  tile.rotation = tile.initialRotation = rotation;
  return tile;
}

// The actions the engine reported.
class Actions : public DelveCore::DynJigsawTileActionListener {
public:
  void OnTileAction(DelveCore::e_DynJigsawTileAction action) override { heard.push_back(action); }
  std::vector<int> Take() {
    std::vector<int> out(heard.begin(), heard.end());
    heard.clear();
    return out;
  }
  std::vector<DelveCore::e_DynJigsawTileAction> heard;
};

class DynJigsawEngineTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    CopyDemoData(m_temp.Path() + "/data");
    tsr::GameRandom::Seed(1);
    engine = std::make_unique<DynJigsawPuzzleEngine>(*screen);
    engine->SetTileActionListener(&actions);
  }
  void TearDown() override {
    engine.reset();
    ObjectFixture::TearDown();
  }
  void LoadMadeUp(const std::string& samples = c_Samples) {
    engine->LoadConfiguration(*minitest::Config(Configuration(samples)));
  }
  // Hands the engine a state holding these groups.
  RefCounterPtr<DynJigsawState> Adopt(const std::vector<DelveCore::DynJigsawGroup>& groups) {
    RefCounterPtr<DynJigsawState> state = new DynJigsawState;
    state->groups = groups;
    engine->SetGameState(*state);
    return state;
  }
  // Drags the group by its first tile's centre so that the tile's top-left
  // lands on the point, and releases it there.
  void DropAt(int group, const PointF& topLeft) {
    const DynJigsawTile& first = engine->GetState().groups[static_cast<size_t>(group)][0];
    const PointF start = TileCentre(*engine, first);
    engine->StartDrag(start, group);
    const PointF end = topLeft + (start - engine->GetState().groups.back()[0].position);
    engine->DragTo(end);
    engine->FinishDrag(end);
  }
  // Index of the group whose first tile's first element is the name.
  int GroupOf(const std::wstring& name) const {
    const auto& groups = engine->GetState().groups;
    for (size_t g = 0; g < groups.size(); ++g) {
      for (const DynJigsawTile& tile : groups[g]) {
        if (tile.columns[0][0] == name)
          return static_cast<int>(g);
      }
    }
    return -1;
  }
  PointF Slot(int k) const { return engine->GetSlotPosition(k); }
  std::string Log() { return ReadLogs(m_temp.Path() + "/appdata"); }

  Actions actions;
  std::unique_ptr<DynJigsawPuzzleEngine> engine;
};

// Checks one composed strip against the samples' rules.
void ExpectFairStrip(const DynJigsawPuzzleEngine& engine, const std::string& context) {
  const auto& samples = engine.GetElementSamples();
  const std::vector<DynJigsawTile> tiles = TilesBySlot(engine.GetState());
  const int n = engine.GetGameFieldSize();
  const int columns = engine.GetTileSize().x, rows = engine.GetTileSize().y;
  ASSERT_EQ(static_cast<size_t>(n), tiles.size()) << context;
  for (int t = 0; t < n; ++t) {
    const DynJigsawTile& tile = tiles[static_cast<size_t>(t)];
    EXPECT_EQ(engine.GetSlotPosition(t), tile.preferredPosition) << context;
    ASSERT_EQ(static_cast<size_t>(columns), tile.columns.size()) << context;
    for (int c = 0; c < columns; ++c) {
      const std::vector<std::wstring>& column = tile.columns[static_cast<size_t>(c)];
      ASSERT_EQ(static_cast<size_t>(rows), column.size()) << context;
      const bool outer = (t == 0 && c == 0) || (t == n - 1 && c == columns - 1);
      int flats = 0;
      for (int r = 0; r < rows; ++r) {
        const std::wstring& name = column[static_cast<size_t>(r)];
        const auto& sample = samples.at(name);
        flats += sample.flat;
        if (t == 0 || c % 2 == 1) {
          Connections wanted{c == 0 ? DelveCore::e_DynJigsawConnection_T
                                    : DelveCore::e_DynJigsawConnection_B};
          if (r > 0)
            wanted.insert(DelveCore::e_DynJigsawConnection_R);
          if (r < rows - 1)
            wanted.insert(DelveCore::e_DynJigsawConnection_L);
          EXPECT_EQ(wanted, sample.connections) << context << " tile " << t << " column " << c;
          if (outer) {
            EXPECT_TRUE(sample.flat) << context << " tile " << t;
          }
        } else {
          const auto& left =
              samples.at(tiles[static_cast<size_t>(t - 1)].columns.back()[static_cast<size_t>(r)]);
          EXPECT_NE(left.compatibleTiles.end(),
                    std::find(left.compatibleTiles.begin(), left.compatibleTiles.end(), name))
              << context << " tile " << t;
        }
      }
      if (!outer && (t == 0 || c % 2 == 1)) {
        EXPECT_LT(flats, rows) << context << " an inner column is flat throughout";
      }
    }
    if (t > 0) {
      EXPECT_TRUE(
          engine.AreColumnsCompatible(tiles[static_cast<size_t>(t - 1)].columns.back(), tile.columns.front()))
          << context << " tile " << t;
    }
  }
  // Scattered one tile a group inside the area mask, turned by up to -90 degrees.
  for (const auto& group : engine.GetState().groups) {
    ASSERT_EQ(1u, group.size()) << context;
    EXPECT_EQ(group[0].position, group[0].initialPosition) << context;
    EXPECT_LE(group[0].rotation, 0.0f) << context;
    EXPECT_GT(group[0].rotation, -90.0f) << context;
    const PointF centre = TileCentre(engine, group[0]);
    // The black rectangle of the demo mask, tested at rounded points.
    EXPECT_TRUE(centre.x >= 249.5f && centre.x < 760.5f && centre.y >= 89.5f && centre.y < 380.5f)
        << context << " centre " << centre.x << ", " << centre.y;
  }
}

TEST_F(DynJigsawEngineTest, ComposedStripsFollowConnectionsFlatEdgesAndCompatibility) {
  for (const char* tileSize : {"2, 2", "3, 2"}) {
    CopyDemoData(m_temp.Path() + "/data",
                 {{"<TileSize>2, 2</TileSize>", std::string("<TileSize>") + tileSize + "</TileSize>"}});
    engine->LoadConfiguration(*tsr::EasySettings(L"minigames/DynJigsawPuzzle"));
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      tsr::GameRandom::Seed(seed);
      engine->StartNewGame();
      ExpectFairStrip(*engine, std::string("size ") + tileSize + " seed " + std::to_string(seed));
      if (HasFailure())
        return;
    }
  }
  // Three columns are used as four.
  EXPECT_EQ(4, engine->GetTileSize().x);
  EXPECT_EQ(tsr::RectT<float>(0, 0, 128, 64), engine->GetTileRect());
  EXPECT_EQ(tsr::RectT<float>(256, 448, 768, 512), engine->GetTargetArea());
}

TEST_F(DynJigsawEngineTest, ConnectionLettersAnyCaseAndOrder) {
  const struct {
    const char* text;
    Connections expected;
  } cases[] = {
      {"lr", {DelveCore::e_DynJigsawConnection_L, DelveCore::e_DynJigsawConnection_R}},
      {"RL", {DelveCore::e_DynJigsawConnection_L, DelveCore::e_DynJigsawConnection_R}},
      {"b-x T?", {DelveCore::e_DynJigsawConnection_T, DelveCore::e_DynJigsawConnection_B}},
      {"qz", {}},
  };
  std::string extra;
  for (size_t i = 0; i < std::size(cases); ++i)
    extra += Sample("case" + std::to_string(i), cases[i].text, "none");
  LoadMadeUp(c_Samples + extra);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].expected, engine->GetElementSamples().at(L"case" + std::to_wstring(i)).connections)
        << cases[i].text;
}

TEST_F(DynJigsawEngineTest, ConfigurationErrorsThrowAndKeepTheGame) {
  LoadMadeUp();
  const std::vector<DelveCore::DynJigsawGroup> before = engine->GetState().groups;
  const struct {
    std::string xml;
    const char* message;
  } cases[] = {
      {"<C><ElementSize>32, 32</ElementSize></C>", "GameFieldSize"},
      {Configuration(c_Samples, 0), "GameFieldSize"},
      {Configuration(c_Samples, 3, "0, 1"), "TileSize"},
      // No black pixel: nowhere to scatter.
      {Replace(Configuration(c_Samples), "dynjig_area", "dynjig_hole_top"), "InitialLocationAreaMask"},
      // Nothing may end the strip.
      {Configuration(Sample("s", "T", "k", true) + Sample("k", "B", "a")), "Missing tiles in description."},
  };
  for (const auto& c : cases) {
    try {
      engine->LoadConfiguration(*minitest::Config(c.xml));
      ADD_FAILURE() << "no exception for " << c.xml;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(tsr::CharConv::AToW(c.message))) << c.xml;
    }
    EXPECT_EQ(3, engine->GetGameFieldSize());
    ASSERT_EQ(before.size(), engine->GetState().groups.size());
    EXPECT_EQ(before[0][0].position, engine->GetState().groups[0][0].position);
  }
}

TEST_F(DynJigsawEngineTest, ABondThatWouldLeaveThePuzzleUnfinishedIsNotMade) {
  LoadMadeUp();
  Adopt({{Tile({L"s", L"k"}, 0, Slot(0))},
         {Tile({L"a", L"m"}, 1, PointF(200, 200), -30)},
         {Tile({L"b", L"e"}, 2, PointF(400, 200))}});
  ASSERT_EQ(3u, engine->GetState().groups.size());
  // s,k + b,e fits, but a,m could join neither side afterwards.
  DropAt(GroupOf(L"b"), Slot(1));
  EXPECT_EQ((std::vector<int>{0, 1}), actions.Take());
  EXPECT_EQ(3u, engine->GetState().groups.size());
  EXPECT_EQ(Slot(1), engine->GetState().groups[static_cast<size_t>(GroupOf(L"b"))][0].position);
  // A single tile is refused on a taken slot and stays where it was let go.
  DropAt(GroupOf(L"a"), Slot(1));
  EXPECT_EQ((std::vector<int>{0, 2}), actions.Take());
  const DynJigsawTile& refused = engine->GetState().groups[static_cast<size_t>(GroupOf(L"a"))][0];
  ExpectAt(Slot(1), refused.position);
  EXPECT_EQ(0.0f, refused.rotation);
  EXPECT_FALSE(engine->IsSolved());
  // b,e on the third slot joins a,m and then s,k in one drop: solved.
  DropAt(GroupOf(L"b"), Slot(2));
  EXPECT_EQ((std::vector<int>{0, 1, 3}), actions.Take());
  ASSERT_EQ(1u, engine->GetState().groups.size());
  EXPECT_TRUE(engine->IsSolved());
  std::vector<PointF> positions;
  for (const DynJigsawTile& tile : engine->GetState().groups[0])
    positions.push_back(tile.position);
  EXPECT_EQ((std::vector<PointF>{Slot(0), Slot(1), Slot(2)}), positions);
  EXPECT_EQ(L"true", minitest::Saved(engine->GetState())->GetString(L"Solved", L""));
}

// A strip whose end fits its start, laid turned by one: only the tiles
// that the strip joins set, the last tile stays loose at the front so that
// it can be taken out again, and only the strip in order is solved.
TEST_F(DynJigsawEngineTest, TilesBondOnlyWhereTheStripJoinsThem) {
  LoadMadeUp(Replace(c_Samples, Sample("e", "B", "none", true), Sample("e", "B", "s", true)));
  Adopt({{Tile({L"s", L"k"}, 0, PointF(100, 100))},
         {Tile({L"a", L"m"}, 1, PointF(200, 200))},
         {Tile({L"b", L"e"}, 2, PointF(400, 200))}});
  DropAt(GroupOf(L"b"), Slot(0));
  DropAt(GroupOf(L"s"), Slot(1));
  DropAt(GroupOf(L"a"), Slot(2));
  EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 0, 1, 3}), actions.Take());
  EXPECT_EQ(2u, engine->GetState().groups.size());
  EXPECT_FALSE(engine->IsSolved());
  // The loose tile taken out, the rest moved up and the tile laid after it.
  DropAt(GroupOf(L"b"), PointF(300, 300));
  DropAt(GroupOf(L"s"), Slot(0));
  DropAt(GroupOf(L"b"), Slot(2));
  ASSERT_EQ(1u, engine->GetState().groups.size());
  EXPECT_TRUE(engine->IsSolved());
  for (const DynJigsawTile& tile : engine->GetState().groups[0])
    EXPECT_EQ(tile.preferredPosition, tile.position);
}

// A stored game is resumed only when each of its groups is joined as the
// composed strip joins tiles and the groups can still become the strip that
// way; a group joined against the strip's order, or groups that only a join
// the strip never makes could finish, give a new strip.
TEST_F(DynJigsawEngineTest, StoredGroupsAreResumedOnlyWhenJoinedAsTheStripJoinsThem) {
  const std::string endFitsStart =
      Replace(c_Samples, Sample("e", "B", "none", true), Sample("e", "B", "s", true));
  // A group's tiles: their looks and their slots.
  using Group = std::vector<std::pair<std::vector<std::wstring>, int>>;
  const struct {
    const char* what;
    std::string samples;
    int tiles;
    std::vector<Group> groups;
    bool resumed;
  } cases[] = {
      {"joined in the strip's order",
       endFitsStart,
       3,
       {{{{L"s", L"k"}, 0}, {{L"a", L"m"}, 1}}, {{{L"b", L"e"}, 2}}},
       true},
      {"the strip's end joined to its start",
       endFitsStart,
       3,
       {{{{L"b", L"e"}, 2}, {{L"s", L"k"}, 0}}, {{{L"a", L"m"}, 1}}},
       false},
      // Looks that come twice (a,k a,k b,k b,k): each group is a join the
      // strip makes, but only b,k followed by a,k, which it never makes,
      // could join the two groups.
      {"finished only by a join the strip never makes",
       c_Samples,
       4,
       {{{{L"a", L"k"}, 0}, {{L"b", L"k"}, 2}}, {{{L"a", L"k"}, 1}, {{L"b", L"k"}, 3}}},
       false},
      {"the same looks joined as the strip",
       c_Samples,
       4,
       {{{{L"a", L"k"}, 0}, {{L"a", L"k"}, 1}}, {{{L"b", L"k"}, 2}, {{L"b", L"k"}, 3}}},
       true},
  };
  int discarded = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine->LoadConfiguration(*minitest::Config(Configuration(c.samples, c.tiles)));
    std::vector<DelveCore::DynJigsawGroup> groups;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      groups.emplace_back();
      for (size_t n = 0; n < c.groups[g].size(); ++n) {
        const PointF at(100.0f + 200.0f * static_cast<float>(g) + 64.0f * static_cast<float>(n),
                        100.0f + 100.0f * static_cast<float>(g));
        DynJigsawTile tile = Tile(c.groups[g][n].first, 0, at);
        tile.preferredPosition = Slot(c.groups[g][n].second);
        groups.back().push_back(tile);
      }
    }
    Adopt(groups);
    discarded += c.resumed ? 0 : 1;
    EXPECT_EQ(discarded, Count(Log(), "puzzle state discarded"));
    const auto& now = engine->GetState().groups;
    if (c.resumed) {
      ASSERT_EQ(groups.size(), now.size());
      for (size_t g = 0; g < groups.size(); ++g) {
        ASSERT_EQ(groups[g].size(), now[g].size());
        for (size_t n = 0; n < groups[g].size(); ++n) {
          EXPECT_EQ(groups[g][n].columns, now[g][n].columns);
          EXPECT_EQ(groups[g][n].position, now[g][n].position);
        }
      }
    } else {
      // A new strip, scattered one tile a group.
      EXPECT_EQ(static_cast<size_t>(c.tiles), now.size());
    }
    EXPECT_FALSE(engine->IsSolved());
  }
}

TEST_F(DynJigsawEngineTest, SolvedOnlyAsOneGroupOnTheFirstSlot) {
  LoadMadeUp();
  // One group, one slot too far right: not solved, and saved unsolved.
  RefCounterPtr<DynJigsawState> state = Adopt(
      {{Tile({L"s", L"k"}, 0, Slot(1)), Tile({L"a", L"m"}, 1, Slot(2)), Tile({L"b", L"e"}, 2, Slot(3))}});
  ASSERT_EQ(1u, state->groups.size());
  EXPECT_FALSE(engine->IsSolved());
  EXPECT_FALSE(state->IsSolved());
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(*state);
  EXPECT_EQ(L"false", saved->GetString(L"Solved", L""));
  RefCounterPtr<tsr::XmlNode> third;
  EXPECT_TRUE(saved->GetChild(L"TileGroup1/Tile3", third));
  // Dropped on the first slot it is solved.
  DropAt(0, Slot(0));
  EXPECT_TRUE(engine->IsSolved());
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}),
            minitest::ChildNames(*minitest::Saved(*state)));
  // Solved, nothing is picked up any more.
  engine->OnPointerPress(
      tsr::MouseHitTestInfo(screen->GetCoordConv().WorldToWindow(TileCentre(*engine, state->groups[0][0]))));
  EXPECT_FALSE(engine->IsDragging());

  // A skip lays the strip out in order from the first slot.
  engine->StartNewGame();
  EXPECT_FALSE(engine->IsSolved());
  engine->SetSolved();
  ASSERT_EQ(1u, engine->GetState().groups.size());
  EXPECT_TRUE(engine->IsSolved());
  for (const DynJigsawTile& tile : engine->GetState().groups[0])
    EXPECT_EQ(tile.preferredPosition, tile.position);
}

TEST_F(DynJigsawEngineTest, DropsOutsideTheRowStayOrReturn) {
  LoadMadeUp();
  Adopt({{Tile({L"s", L"k"}, 0, PointF(100, 100))},
         {Tile({L"a", L"m"}, 1, PointF(200, 200), -30)},
         {Tile({L"b", L"e"}, 2, PointF(400, 200))}});
  // Inside the playing area it stays, straightened, where it was let go.
  DropAt(GroupOf(L"a"), PointF(300, 300));
  EXPECT_EQ((std::vector<int>{0, 2}), actions.Take());
  ExpectAt(PointF(300, 300), engine->GetState().groups.back()[0].position);
  // Beyond the playing area less 20 it returns to where the drag began.
  const tsr::RectT<float> area = engine->GetWholeAreaRect();
  DropAt(GroupOf(L"a"), PointF(area.right - 10, 300));
  EXPECT_EQ((std::vector<int>{0, 2}), actions.Take());
  ExpectAt(PointF(300, 300), engine->GetState().groups.back()[0].position);
  // A restart splits everything back to the scattered places and turns.
  engine->RestartGame();
  ASSERT_EQ(3u, engine->GetState().groups.size());
  for (const auto& group : engine->GetState().groups) {
    EXPECT_EQ(group[0].initialPosition, group[0].position);
    EXPECT_EQ(group[0].initialRotation, group[0].rotation);
  }
  EXPECT_EQ(-30.0f, engine->GetState().groups[static_cast<size_t>(GroupOf(L"a"))][0].rotation);
}

TEST_F(DynJigsawEngineTest, TheLookAheadGivesUpAfterItsStepBound) {
  LoadMadeUp();
  // Eleven tiles that join in any order and one that joins nothing.
  std::vector<DelveCore::DynJigsawGroup> groups;
  for (int i = 0; i < 11; ++i)
    groups.push_back({Tile({L"a", L"a"}, 0, PointF(0, 0))});
  EXPECT_TRUE(engine->HasMoreMoves(groups));
  EXPECT_EQ(0, Count(Log(), "look-ahead stopped"));
  groups.push_back({Tile({L"x", L"x"}, 0, PointF(0, 0))});
  EXPECT_TRUE(engine->HasMoreMoves(groups));
  EXPECT_EQ(1, Count(Log(), "look-ahead stopped"));
  // Few enough to search through: the answer is no.
  groups.erase(groups.begin() + 3, groups.end() - 1);
  EXPECT_FALSE(engine->HasMoreMoves(groups));
}

std::string TileXml(const std::string& columns, const std::string& preferred, const std::string& position,
                    const std::string& rotation = "0") {
  std::string out = "<Tile>";
  int count = 0;
  std::string rest = columns;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    const std::string key = "Column" + std::to_string(++count);
    out += "<" + key + ">" + rest.substr(0, bar) + "</" + key + ">";
    rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
  }
  return out + "<ColumnsCount>" + std::to_string(count) + "</ColumnsCount><PreferredPosition>" + preferred +
         "</PreferredPosition><InitialPosition>" + position + "</InitialPosition><Position>" + position +
         "</Position><InitialRotation>" + rotation + "</InitialRotation><Rotation>" + rotation +
         "</Rotation></Tile>";
}

std::string StateXml(const std::vector<std::string>& groups) {
  std::string out = "<DynJigsaw><Solved>false</Solved>";
  for (size_t k = 0; k < groups.size(); ++k)
    out +=
        "<TileGroup" + std::to_string(k + 1) + ">" + groups[k] + "</TileGroup" + std::to_string(k + 1) + ">";
  return out + "</DynJigsaw>";
}

TEST_F(DynJigsawEngineTest, StoredGroupsComeBackExactlyAndTamperedOnesGiveANewStrip) {
  LoadMadeUp();
  const std::string first = TileXml("s|k", "416, 564", "100.123459, 120.5", "-12.3456789");
  const std::string second = TileXml("a|m", "480, 564", "300, 200");
  const std::string third = TileXml("b|e", "544, 564", "400, 250");
  // A stored game comes back unchanged, fractions and all.
  RefCounterPtr<DynJigsawState> state = new DynJigsawState;
  state->Load(*loctest::ParseXml(StateXml({first, second, third})));
  engine->SetGameState(*state);
  ASSERT_EQ(3u, state->groups.size());
  EXPECT_EQ(PointF(100.123459f, 120.5f), state->groups[0][0].position);
  EXPECT_EQ(-12.3456789f, state->groups[0][0].rotation);
  RefCounterPtr<DynJigsawState> again = new DynJigsawState;
  minitest::RoundTrip(*state, *again);
  ASSERT_EQ(3u, again->groups.size());
  EXPECT_EQ(state->groups[0][0].position, again->groups[0][0].position);
  EXPECT_EQ(state->groups[0][0].rotation, again->groups[0][0].rotation);
  EXPECT_EQ(state->groups[1][0].columns, again->groups[1][0].columns);
  EXPECT_EQ(0, Count(Log(), "puzzle state discarded"));

  const std::vector<std::string> tampered = {
      StateXml({first, second}),
      StateXml({first, second, TileXml("b|zz", "544, 564", "400, 250")}),
      StateXml({first, second, TileXml("b|e|e", "544, 564", "400, 250")}),
      StateXml({first, second, TileXml("b|e", "545.5, 564", "400, 250")}),
      StateXml({first, second, TileXml("b|e", "480, 564", "400, 250")}),
      StateXml({first, second, TileXml("b|e", "544, 564", "1e30, 250")}),
      StateXml({first, second, TileXml("b|e", "544, 564", "400, nan")}),
      StateXml({first, second, TileXml("b|e", "544, 564", "x")}),
      StateXml({first, second, TileXml("b|e", "544, 564", "-5000, 250")}),
      // Joined tiles that do not touch, or do not fit together.
      StateXml({first + TileXml("a|m", "480, 564", "170, 120.5"), third}),
      StateXml({TileXml("a|m", "480, 564", "300, 200") + TileXml("s|k", "416, 564", "364, 200"), third}),
      // Joined so that a,m can no longer join anything.
      StateXml({TileXml("s|k", "416, 564", "100, 100") + TileXml("b|e", "544, 564", "164, 100"), second}),
      // The solved layout cannot have been stored as unsolved.
      StateXml({TileXml("s|k", "416, 564", "416, 564") + TileXml("a|m", "480, 564", "480, 564") +
                TileXml("b|e", "544, 564", "544, 564")}),
      StateXml({first, second, "<Tile><ColumnsCount>99999</ColumnsCount></Tile>"}),
      StateXml({first, second, "<Tile><ColumnsCount>two</ColumnsCount></Tile>"}),
      StateXml({first, second, ""}),
  };
  for (const std::string& xml : tampered) {
    RefCounterPtr<DynJigsawState> stored = new DynJigsawState;
    ASSERT_NO_THROW(stored->Load(*loctest::ParseXml(xml))) << xml;
    engine->SetGameState(*stored);
    EXPECT_EQ(&engine->GetState(), stored.Get());
    EXPECT_EQ(3u, stored->groups.size()) << xml;
    EXPECT_FALSE(stored->IsSolved()) << xml;
    ExpectFairStrip(*engine, xml);
  }
  EXPECT_EQ(static_cast<int>(tampered.size()), Count(Log(), "puzzle state discarded"));
  // A tile without one of its keys damages the state.
  RefCounterPtr<DynJigsawState> missing = new DynJigsawState;
  std::string noRotation = StateXml({first});
  noRotation.erase(noRotation.find("<Rotation>"), std::string("<Rotation>-12.3456789</Rotation>").size());
  minitest::ExpectDamagedLoad(*missing, noRotation);
}

} // namespace
