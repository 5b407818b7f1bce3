// The pivot mechanism over a location with the layers "superback" and
// "back" and a game state holding the key items, on the fake renderer with
// the fixed-step clock: keys applied from the inventory, clicks on the keys,
// the disks' scroll, skip, resume, and a whole run through the waited
// operation.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Support/KilnEffectFile.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleLoader.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using DelveCore::PivotPuzzleScreen;
using DelveCore::PivotState;
using minitest::LayerGroup;
using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

const wchar_t* const c_Path = L"project/Screens/MiniGames/PivotPuzzle";
const wchar_t* const c_Keys[] = {L"pivotkeyone", L"pivotkeytwo", L"pivotkeythree"};

std::string Tower() {
  const std::string picture =
      LayerGroup("Image", "wall", "<ExtractId>1</ExtractId><Position>0, 30, 0, 30</Position>");
  return "<Location>" +
         LayerGroup("Folder", "root",
                    LayerGroup("Folder", "superback", picture) + LayerGroup("Folder", "back", picture)) +
         "</Location>";
}

class PivotScreenTest : public minitest::LocationPuzzleFixture<PivotPuzzleScreen, PivotState> {
protected:
  void SetUp() override {
    LocationPuzzleFixture::SetUp();
    for (const wchar_t* item : c_Keys)
      ASSERT_TRUE(Inventory().AddItem(item));
    ASSERT_TRUE(Inventory().AddItem(L"rope"));
    location = new DelveCore::Location(L"tower", *loctest::LayerTree(Tower()),
                                       new DelveCore::LocVocabulary(L"", false));
    tsr::GameRandom::Seed(5);
  }
  void TearDown() override {
    op = nullptr;
    host.reset();
    LocationPuzzleFixture::TearDown();
  }
  std::vector<std::string> DemoFiles() const override {
    std::vector<std::string> files = LocationPuzzleFixture::DemoFiles();
    files.push_back("gfx/framework/controls");
    return files;
  }
  void Open(PivotState* given) { LocationPuzzleFixture::Open(c_Path, given); }
  DelveCore::PivotPuzzleEngine& Engine() const { return puzzle->GetPivotEngine(); }
  void Frame() override {
    if (op) {
      if (op->GetRunningPuzzle())
        minitest::RunFrame(*renderer, *op->GetRunningPuzzle());
      return;
    }
    minitest::RunFrame(*renderer, *puzzle);
  }
  Point Window(const PointF& world) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    return Point(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  PointF Centre(const tsr::TImage& image) const {
    const tsr::RectT<float> r = image.GetSprite()->GetPlacementRect(true);
    return PointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The item applied to the location with the two window points of world points.
  DelveCore::e_InventoryApplyResult Apply(const std::wstring& item, const PointF& first,
                                          const PointF& second) {
    DelveCore::LocationEventSink::ApplyInventoryEvent event(item, {}, Window(first), Window(second),
                                                            DelveCore::e_InventoryApplyResult_WrongPlace);
    location->Signal(&DelveCore::LocationEventSink::OnInventoryApplied, *location, &event);
    return event.result;
  }
  DelveCore::e_InventoryApplyResult ApplyAtHolder(int disk) {
    const PointF at = Centre(puzzle->GetHolder(disk));
    return Apply(c_Keys[disk], at, at);
  }
  void InsertAll() {
    for (int i = 0; i < 3; ++i)
      ApplyAtHolder(i);
  }
  void ClickAt(const PointF& world) { minitest::LeftClick(*window, Window(world)); }
  void ClickKey(int disk) { ClickAt(Centre(puzzle->GetHolder(disk))); }
  void WaitForTheTurns() {
    for (int i = 0; i < 600 && !puzzle->GetTurningKeys().empty(); ++i)
      Frame();
    ASSERT_TRUE(puzzle->GetTurningKeys().empty());
  }
  float Scroll(int disk) const { return puzzle->GetDisk(disk).GetSprite()->Placement().GetTranslation().x; }
  float Angle(int disk) const { return puzzle->GetPiece(disk).GetSprite()->GetRotationAngle(); }
  std::wstring InstructionsId() const {
    std::wstring id;
    puzzle->GetInstructionsId(id);
    return id;
  }
  // Turns every disk to 0, one full turn at a time.
  void Solve() {
    for (int d = 0; d < 3; ++d) {
      while (Engine().GetDiskPosition(d) != 0) {
        ClickKey(d);
        WaitForTheTurns();
      }
    }
  }
  // The demo settings text with one change; then the puzzle reopened on it.
  void ChangeSettings(std::string project, const std::string& from, const std::string& to);
  void Reopen(const std::string& from, const std::string& to);
  // Starts the puzzle as the script function does; the running screen
  // becomes the fixture's puzzle (null when none is shown).
  void Start() {
    op = nullptr;
    puzzle = nullptr;
    if (!host)
      host = std::make_unique<minitest::StandInHost>(*manager, [this](tsr::ScreenManager& m) {
        return new PivotPuzzleScreen(*location, *gameState, m, c_Path, tsr::ProgressInfo::NoProgress());
      });
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Pivot", loader));
    op = new DelveCore::MinigameWaitedOp(*host, L"TowerPivot", *loader);
    DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle();
    if (!wrapper)
      return;
    wrapper->SetActive(true);
    wrapper->InitScreenLoop(false);
    puzzle = &dynamic_cast<PivotPuzzleScreen&>(wrapper->GetGameScreen());
    puzzle->SetActive(true);
    state = &Engine().GetState();
    minitest::EnterMouse(*window);
    Frame();
  }

  std::unique_ptr<minitest::StandInHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(PivotScreenTest, KeysGoInAtTheirHoldersOnlyThenTheInstructionsTurnToRotating) {
  Open(new PivotState);
  ASSERT_EQ(3, Engine().GetDiskCount());
  EXPECT_EQ(L"instructions/PivotPuzzle/InsertKeys", gameState->GetNextLevelHint());
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(puzzle->GetPiece(i).IsEnabled());
  const std::vector<int> before = state->diskPositions;
  const PointF holder = Centre(puzzle->GetHolder(0));
  const PointF away(holder.x - 200, holder.y - 100);

  // Neither point at the holder, another disk's holder, or no key at all.
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(c_Keys[0], away, away));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace,
            Apply(c_Keys[0], Centre(puzzle->GetHolder(1)), away));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(L"rope", holder, holder));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(L"stonerelic", holder, holder));
  EXPECT_TRUE(Inventory().IsItemInInventory(c_Keys[0]));
  EXPECT_FALSE(Engine().IsKeyActive(0));

  for (int i = 0; i < 3; ++i) {
    // Until the last key is in, clicks on the keys do nothing.
    ClickKey(0);
    Frame();
    EXPECT_TRUE(puzzle->GetTurningKeys().empty());
    EXPECT_EQ(before, state->diskPositions);
    EXPECT_EQ(L"instructions/PivotPuzzle/InsertKeys", InstructionsId());
    // Either point may lie on the holder.
    const PointF at = Centre(puzzle->GetHolder(i));
    EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, Apply(c_Keys[i], away, at));
    EXPECT_FALSE(Inventory().IsItemInInventory(c_Keys[i]));
    EXPECT_TRUE(Engine().IsKeyActive(i));
    EXPECT_TRUE(puzzle->GetPiece(i).IsEnabled());
    EXPECT_EQ(puzzle->GetHolder(i).GetSprite()->GetPlacementRect(true),
              puzzle->GetPiece(i).GetSprite()->GetPlacementRect(true));
    EXPECT_EQ(0.0f, Angle(i));
  }
  EXPECT_EQ(L"instructions/PivotPuzzle/RotateKeys", InstructionsId());
  EXPECT_EQ(L"instructions/PivotPuzzle/RotateKeys", gameState->GetNextLevelHint());
  EXPECT_EQ(0.0f, puzzle->GetInstructionsDelay());
  EXPECT_EQ(std::vector<std::wstring>{L"rope"}, Inventory().GetItems());
  // A key already in takes no second item.
  ASSERT_TRUE(Inventory().AddItem(c_Keys[1]));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, ApplyAtHolder(1));
  EXPECT_TRUE(Inventory().IsItemInInventory(c_Keys[1]));
}

TEST_F(PivotScreenTest, TwoClicksMakeTwoStepsAndTheStripWrapsToSolved) {
  Open(new PivotState);
  InsertAll();
  state->diskPositions = {2, 1, 1};
  puzzle->SetGameState(*state);
  EXPECT_FLOAT_EQ(-60.0f, Scroll(0));
  EXPECT_FLOAT_EQ(-60.0f, puzzle->GetDiskClone(0).GetSprite()->Placement().GetTranslation().x);
  EXPECT_FLOAT_EQ(-180.0f, Angle(0));
  EXPECT_FLOAT_EQ(-180.0f, puzzle->GetHolder(0).GetSprite()->GetRotationAngle());
  // The clone continues the strip to the right.
  EXPECT_FLOAT_EQ(puzzle->GetDisk(0).GetSprite()->GetPlacementRect(true).right,
                  puzzle->GetDiskClone(0).GetSprite()->GetPlacementRect(true).left);

  ClickKey(0);
  Frame();
  ClickKey(0);
  ASSERT_EQ(1u, puzzle->GetTurningKeys().size());
  EXPECT_FLOAT_EQ(-360.0f, puzzle->GetTurningKeys().at(0));
  EXPECT_EQ(0, Engine().GetDiskPosition(0));
  // The strip runs left past its end and comes back in at 0.
  float lowest = 0;
  float last = Scroll(0);
  int frames = 0;
  while (!puzzle->GetTurningKeys().empty() && frames++ < 600) {
    Frame();
    lowest = std::min(lowest, Scroll(0));
    EXPECT_GE(Scroll(0), -120.0f);
    EXPECT_TRUE(Scroll(0) <= last || Scroll(0) == 0.0f) << Scroll(0) << " after " << last;
    last = Scroll(0);
  }
  EXPECT_TRUE(puzzle->GetTurningKeys().empty());
  EXPECT_LE(lowest, -119.0f);
  EXPECT_EQ(0.0f, Scroll(0));
  EXPECT_EQ(0.0f, Angle(0));
  EXPECT_EQ(0.0f, puzzle->GetHolder(0).GetSprite()->GetRotationAngle());

  ClickKey(1);
  WaitForTheTurns();
  EXPECT_FLOAT_EQ(-60.0f, Scroll(1));
  EXPECT_FLOAT_EQ(-180.0f, Angle(1));
  ClickKey(1);
  ClickKey(1);
  ClickKey(2);
  ClickKey(2);
  ClickKey(2);
  EXPECT_TRUE(Engine().IsSolved());
  // Solved by the engine, but not on the screen until the turns end.
  Frame();
  EXPECT_FALSE(puzzle->IsSolved());
  WaitForTheTurns();
  Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(0.0f, Scroll(d));
    EXPECT_EQ(0.0f, Angle(d));
  }
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: clicks change nothing.
  ClickKey(0);
  EXPECT_TRUE(puzzle->GetTurningKeys().empty());
  EXPECT_EQ(0, Engine().GetDiskPosition(0));
}

TEST_F(PivotScreenTest, ASkipPutsAllKeysInTurnsTheDisksHomeAndTakesTheItems) {
  Open(new PivotState);
  ApplyAtHolder(1);
  puzzle->SetSolved();
  EXPECT_EQ(std::vector<std::wstring>{L"rope"}, Inventory().GetItems());
  EXPECT_TRUE(Engine().IsSolved());
  for (int d = 0; d < 3; ++d) {
    EXPECT_TRUE(puzzle->GetPiece(d).IsEnabled());
    EXPECT_EQ(0.0f, Scroll(d));
  }
  Frame();
  EXPECT_TRUE(puzzle->IsSolved());
}

TEST_F(PivotScreenTest, LeftMidTurnAndResumedUnchanged) {
  Open(new PivotState);
  ApplyAtHolder(2);
  const RefCounterPtr<tsr::XmlNode> early = minitest::Saved(*state);
  ApplyAtHolder(0);
  ApplyAtHolder(1);
  ClickKey(1);
  Frame();
  ASSERT_FALSE(puzzle->GetTurningKeys().empty());
  const std::vector<int> positions = state->diskPositions;
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(*state);

  RefCounterPtr<PivotState> resumed = new PivotState;
  resumed->Load(*saved);
  Open(resumed.Get());
  EXPECT_EQ(positions, state->diskPositions);
  EXPECT_TRUE(Engine().AreAllKeysActive());
  EXPECT_TRUE(puzzle->GetTurningKeys().empty());
  for (int d = 0; d < 3; ++d) {
    EXPECT_FLOAT_EQ(-30.0f * static_cast<float>(positions[static_cast<size_t>(d)]), Scroll(d));
    EXPECT_FLOAT_EQ(-90.0f * static_cast<float>(positions[static_cast<size_t>(d)]), Angle(d));
  }
  EXPECT_EQ(L"instructions/PivotPuzzle/RotateKeys", gameState->GetNextLevelHint());

  // A recreated screen (a video-mode change) goes on with the same state.
  ASSERT_NO_FATAL_FAILURE(minitest::RecreateAndFollow(puzzle));
  EXPECT_EQ(state.Get(), &puzzle->GetPivotEngine().GetState());
  EXPECT_TRUE(puzzle->GetPiece(2).IsEnabled());

  // Left with one key in: that one stays in, the others are still missing.
  RefCounterPtr<PivotState> partial = new PivotState;
  partial->Load(*early);
  Open(partial.Get());
  EXPECT_EQ((std::vector<bool>{false, false, true}), state->keyStates);
  EXPECT_TRUE(puzzle->GetPiece(2).IsEnabled());
  EXPECT_FALSE(puzzle->GetPiece(0).IsEnabled());
  EXPECT_EQ(L"instructions/PivotPuzzle/InsertKeys", gameState->GetNextLevelHint());
}

TEST_F(PivotScreenTest, ScreenSettingsWithoutTheirPartsAreRefused) {
  const std::string project = mwtest::ReadFile(m_temp.Path() + "/data/GameData/xml/project.xml");
  const std::pair<std::string, std::string> cases[] = {
      {"<Disk3>", "<Other3>"},
      {"<PieceHolder2>", "<Other2>"},
      {"<DiskMove>", "<Other>"},
  };
  for (const auto& change : cases) {
    ChangeSettings(project, change.first, change.second);
    RefCounterPtr<PivotPuzzleScreen> screen;
    EXPECT_THROW(screen = new PivotPuzzleScreen(*location, *gameState, *manager, c_Path,
                                                tsr::ProgressInfo::NoProgress()),
                 tsr::Exception)
        << change.second;
  }
  // A refused screen leaves no listener on the location behind (a freed
  // one would be called here).
  DelveCore::LocationEventSink::ApplyInventoryEvent event(c_Keys[0], {}, Point(0, 0), Point(0, 0),
                                                          DelveCore::e_InventoryApplyResult_WrongPlace);
  location->Signal(&DelveCore::LocationEventSink::OnInventoryApplied, *location, &event);
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, event.result);
}

void PivotScreenTest::ChangeSettings(std::string project, const std::string& from, const std::string& to) {
  const size_t at = project.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  project.replace(at, from.size(), to);
  Put("GameData/xml/project.xml", project);
  tsr::ResourceLoader::Instance().ClearCache();
}

void PivotScreenTest::Reopen(const std::string& from, const std::string& to) {
  ChangeSettings(mwtest::ReadFile(m_temp.Path() + "/data/GameData/xml/project.xml"), from, to);
  Open(new PivotState);
}

TEST_F(PivotScreenTest, ASlowDiskStillReachesItsPosition) {
  // A tenth of a unit a frame: rounding each frame to whole units would never move it.
  Reopen("<DiskRotationTime>1<", "<DiskRotationTime>5<");
  InsertAll();
  state->diskPositions = {1, 1, 1};
  puzzle->SetGameState(*state);
  ClickKey(2);
  int frames = 0;
  float last = Scroll(2);
  while (!puzzle->GetTurningKeys().empty() && frames++ < 600) {
    Frame();
    EXPECT_LE(Scroll(2), last);
    last = Scroll(2);
  }
  EXPECT_TRUE(puzzle->GetTurningKeys().empty());
  EXPECT_GT(frames, 280);
  EXPECT_EQ(-60.0f, Scroll(2));
}

// A rotation time of zero or less means at once: the screen is built, and
// the key or the disk whose time it is stands where the turn ends within two
// frames; the other keeps its time.
TEST_F(PivotScreenTest, AZeroRotationTimeTurnsAtOnce) {
  const std::string project = m_temp.Path() + "/data/GameData/xml/project.xml";
  const std::string demo = mwtest::ReadFile(project);
  const std::pair<std::string, std::string> cases[] = {
      {"PieceRotationTime", "0"},
      {"PieceRotationTime", "-1"},
      {"DiskRotationTime", "0"},
      {"DiskRotationTime", "-1"},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.first + " " + change.second);
    mwtest::WriteFile(project, demo);
    minitest::SetInProject(m_temp.Path(), change.first, change.second);
    for (const wchar_t* item : c_Keys) {
      if (!Inventory().IsItemInInventory(item)) {
        ASSERT_TRUE(Inventory().AddItem(item));
      }
    }
    ASSERT_NO_THROW(Open(new PivotState));
    InsertAll();
    // From the last position: the strip wraps to the first.
    state->diskPositions = {3, 3, 3};
    puzzle->SetGameState(*state);
    ClickKey(2);
    ASSERT_FALSE(puzzle->GetTurningKeys().empty());
    Frame();
    Frame();
    const float angle = Angle(2);
    const float scroll = Scroll(2);
    ASSERT_FALSE(puzzle->GetTurningKeys().empty()) << "the other part keeps its time";
    WaitForTheTurns();
    EXPECT_EQ(0.0f, Scroll(2));
    if (change.first == "PieceRotationTime")
      EXPECT_NEAR(0.0f, std::remainder(Angle(2) - angle, 360.0f), 0.01f);
    else
      EXPECT_EQ(Scroll(2), scroll);
  }
}

TEST_F(PivotScreenTest, InsertAndRotateEffectsEndWithTheirCause) {
  const std::string effect = minitest::BurstAndGlowEffect();
  ASSERT_FALSE(effect.empty());
  Put("GameData/particles/fx.kiln", effect);
  Reopen("<PivotPuzzle>",
         "<PivotPuzzle><EmitterSamples><Insert><Source>particles/fx.kiln</Source><EmitterName>"
         "Burst</EmitterName></Insert><Rotate><Source>particles/fx.kiln</Source><EmitterName>Glow"
         "</EmitterName></Rotate></EmitterSamples>");
  InsertAll();
  EXPECT_EQ(3u, puzzle->GetInsertEffectCount());
  for (int i = 0; i < 120 && puzzle->GetInsertEffectCount(); ++i)
    Frame();
  EXPECT_EQ(0u, puzzle->GetInsertEffectCount());

  ClickKey(1);
  ClickKey(1);
  EXPECT_EQ(1u, puzzle->GetRotateEffectCount());
  ClickKey(0);
  EXPECT_EQ(2u, puzzle->GetRotateEffectCount());
  WaitForTheTurns();
  for (int i = 0; i < 240 && puzzle->GetRotateEffectCount(); ++i)
    Frame();
  EXPECT_EQ(0u, puzzle->GetRotateEffectCount());
}

TEST_F(PivotScreenTest, DisksAreDrawnWithTheSuperbackLayerAndKeysWithTheBackLayer) {
  Open(new PivotState);
  ApplyAtHolder(1);
  // The x of every vertex drawn when the layer signals that pass.
  const auto drawn = [this](const wchar_t* layer, DelveCore::e_RenderZOrder order) {
    renderer->draws.clear();
    renderer->NextScreenZPosition();
    const RefCounterPtr<tsr::WorldProjection> previous =
        renderer->SetWorldProjection(&puzzle->GetOwnProjection());
    location->GetRootLayer().GetChild(layer)->SignalRenderScene(order, false);
    renderer->SetWorldProjection(previous.Get());
    renderer->Display();
    size_t vertices = 0;
    for (const rendertest::Draw& draw : renderer->draws)
      vertices += draw.positions.size();
    return vertices;
  };
  const size_t disks = drawn(L"superback", DelveCore::e_RenderZOrder_LayerOver);
  ASSERT_GT(disks, 0u);
  EXPECT_EQ(0u, disks % 6);
  const size_t quad = disks / 6;                                            // three disks and their clones
  EXPECT_EQ(4 * quad, drawn(L"back", DelveCore::e_RenderZOrder_LayerOver)); // three holders, one key
  EXPECT_EQ(0u, drawn(L"back", DelveCore::e_RenderZOrder_LevelTop));
  EXPECT_EQ(0u, drawn(L"superback", DelveCore::e_RenderZOrder_OverlayTop));
  ApplyAtHolder(0);
  ApplyAtHolder(2);
  EXPECT_EQ(6 * quad, drawn(L"back", DelveCore::e_RenderZOrder_LayerOver));
  // The puzzle's own pass draws none of them.
  renderer->draws.clear();
  puzzle->RenderScene();
  renderer->Display();
  EXPECT_TRUE(renderer->draws.empty());
}

TEST_F(PivotScreenTest, TheLoaderBuildsTheScreenOverItsState) {
  RefCounterPtr<DelveCore::MinigameLoader> loader;
  ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Pivot", loader));
  const auto& madeLoader = *loader;
  EXPECT_EQ(typeid(DelveCore::PivotPuzzleLoader), typeid(madeLoader));
  tsr::ScreenRefCounterPtr<DelveCore::MinigameScreen> screen;
  loader->CreateGameScreen(*location, *gameState, *manager, tsr::ProgressInfo::NoProgress(), screen);
  ASSERT_TRUE(screen.Get());
  EXPECT_EQ(&loader->GetMinigameState(), &screen->GetGameState());
  EXPECT_EQ(3u, static_cast<PivotState&>(loader->GetMinigameState()).diskPositions.size());
  EXPECT_EQ(L"Pivot", screen->GetGameName());
}

TEST_F(PivotScreenTest, SolvedByInputStoredAsSolvedAfterALeaveAndAReturn) {
  Start();
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(1, host->screensMade);
  InsertAll();
  ClickKey(0);
  WaitForTheTurns();
  const std::vector<int> positions = state->diskPositions;
  // Left mid-puzzle: stored unsolved, and resumed as it was.
  op = nullptr;
  ASSERT_TRUE(host->stored.count(L"TowerPivot"));
  EXPECT_EQ(L"false", host->stored[L"TowerPivot"]->GetString(L"Solved", L""));
  Start();
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(positions, state->diskPositions);
  EXPECT_TRUE(Engine().AreAllKeysActive());

  Solve();
  bool over = false;
  for (int i = 0; i < 600 && !over; ++i) {
    Frame();
    over = op->IsWaitedOpOver();
  }
  ASSERT_TRUE(over);
  const RefCounterPtr<tsr::XmlNode> stored = host->stored[L"TowerPivot"];
  EXPECT_EQ(L"true", stored->GetString(L"Solved", L""));
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), minitest::ChildNames(*stored));
  EXPECT_FALSE(host->flags.count(L"TowerPivot_WasSkipped"));

  // Solved puzzles are not shown again.
  Start();
  EXPECT_FALSE(puzzle);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(2, host->screensMade);
}

// The keys a discarded game had inserted have left the inventory: they stay
// in, so the new game can be solved without the skip.
TEST_F(PivotScreenTest, ATamperedStoredStateGivesANewGameThatKeepsTheInsertedKeys) {
  host = std::make_unique<minitest::StandInHost>(*manager, [this](tsr::ScreenManager& m) {
    return new PivotPuzzleScreen(*location, *gameState, m, c_Path, tsr::ProgressInfo::NoProgress());
  });
  const struct {
    const char* keys;
    const char* positions;
    std::vector<bool> kept;
  } cases[] = {{"true,true,true", "1,9,0", {true, true, true}},
               {"true,false,true", "1,x,0", {true, false, true}}};
  for (const auto& c : cases) {
    op = nullptr; // stores the last case's game first
    host->stored[L"TowerPivot"] =
        loctest::ParseXml(std::string("<TowerPivot><Solved>false</Solved><KeyStates>") + c.keys +
                          "</KeyStates><DiskPositions>" + c.positions + "</DiskPositions></TowerPivot>");
    Start();
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(c.kept, state->keyStates) << c.keys;
    for (int p : state->diskPositions)
      EXPECT_TRUE(p == 1 || p == 2) << p;
    EXPECT_FALSE(state->IsSolved());
  }
  EXPECT_EQ(2, minitest::CountLogged(m_temp, "Pivot puzzle state discarded"));
}

} // namespace
