// The activator lock over a location with keyholes and a game state with
// the key items, on the fake renderer with the fixed-step clock: keys applied
// from the inventory, clicks on the keys, the handle, skip and resume.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Support/KilnEffectFile.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace {

using DelveCore::InfluenceActivatorPuzzleScreen;
using DelveCore::InfluenceActivatorState;
using minitest::LayerGroup;
using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;

// Plays the activator lock as a player would: items are applied to a workshop location by
// signalling its listeners, keys are clicked at window positions, and frames are run until pistons
// and handle come to rest. A fixture opens the screen directly over a state, and a derived one
// starts it through the loader and the waited operation, with a host that stores the result. The
// tests share the inventory, the global random generator and the resource cache, so they seed
// before opening, clear the cache after editing settings and put all six keys in before expecting
// a turn.
const wchar_t* const c_Path = L"project/Screens/MiniGames/InfluenceActivatorPuzzle";

// The front layer holds the six keyholes and a shelf.
std::string Workshop() {
  std::string layers;
  int id = 0;
  for (const char* colour : {"blue", "yellow", "red", "green", "white", "orange", "shelf"}) {
    // Layers are 30 wide and 10 apart: the first spans 20 to 50, the second 60 to 90. Both left
    // and name use id before it is raised below, so the ExtractId runs from 1 to 7.
    const int left = 20 + 40 * id;
    const std::string name = id < 6 ? std::string("keyhole_") + colour : colour;
    layers += LayerGroup("Image", name,
                         "<ExtractId>" + std::to_string(++id) + "</ExtractId><Position>" +
                             std::to_string(left) + ", " + std::to_string(left + 30) + ", 0, 30</Position>");
  }
  return "<Location>" + LayerGroup("Folder", "root", LayerGroup("Folder", "front", layers)) + "</Location>";
}

// SetUp fills the inventory with the six keys and a rope, then opens the screen over an empty
// state. A test that needs another state or changed settings calls Open again, after which puzzle
// and state refer to the new screen. The helpers read through these two members, so a derived
// fixture that starts its screen differently has to set both.
class InfluenceActivatorScreenTest
    : public minitest::LocationPuzzleFixture<InfluenceActivatorPuzzleScreen, InfluenceActivatorState> {
protected:
  void SetUp() override {
    LocationPuzzleFixture::SetUp();
    for (const wchar_t* item : InfluenceActivatorPuzzleScreen::c_KeyItems)
      ASSERT_TRUE(Inventory().AddItem(item));
    // The rope belongs to no keyhole; it serves as the wrong item and must still be there when the
    // keys are gone.
    ASSERT_TRUE(Inventory().AddItem(L"rope"));
    location = new DelveCore::Location(L"workshop", *loctest::LayerTree(Workshop()),
                                       new DelveCore::LocVocabulary(L"", false));
    // Seeded before Open, so that whatever is drawn at random while the screen is built is the
    // same on each run.
    tsr::GameRandom::Seed(5);
    Open(new InfluenceActivatorState);
  }
  void Open(InfluenceActivatorState* given) { LocationPuzzleFixture::Open(c_Path, given); }
  DelveCore::InfluenceActivatorPuzzleEngine& Engine() const { return puzzle->GetActivatorEngine(); }
  // The item applied to the location with that object hit.
  DelveCore::e_InventoryApplyResult Apply(const std::wstring& item, const std::wstring& object) {
    DelveCore::LocationEventSink::Objects hits;
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& candidate : objects) {
      if (candidate->Design().GetReferenceName(false) == object)
        hits.push_back(candidate);
    }
    // A misspelt object name must not pass for a refusal by the screen, so it throws instead of
    // sending an event without hits.
    if (hits.empty())
      throw std::runtime_error("no such object");
    // The event starts out as WrongPlace. A listener that takes the item has to change the result,
    // so WrongPlace is also the answer when nobody reacts.
    DelveCore::LocationEventSink::ApplyInventoryEvent event(item, hits, Point(0, 0), Point(0, 0),
                                                            DelveCore::e_InventoryApplyResult_WrongPlace);
    location->Signal(&DelveCore::LocationEventSink::OnInventoryApplied, *location, &event);
    return event.result;
  }
  // The results are ignored, so this can also be called when some of the keys are in already.
  void InsertAll() {
    for (int i = 0; i < 6; ++i)
      Apply(InfluenceActivatorPuzzleScreen::c_KeyItems[i], InfluenceActivatorPuzzleScreen::c_Keyholes[i]);
  }
  void ClickAt(const PointF& world) {
    // Sprites are placed in world coordinates but the mouse works in window pixels; the fraction
    // is cut off, so a click can land up to a pixel beside the point.
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    minitest::LeftClick(*window, Point(static_cast<int>(p.x), static_cast<int>(p.y)));
  }
  PointF KeyCentre(int index) const {
    // This is the rectangle of the key before rotation: it stays wider than high while the key is
    // turned by 90 degrees. The centre serves for both positions.
    const tsr::RectT<float> r = puzzle->GetActivatorImage(index).GetSprite()->GetScaledRect(true);
    return PointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Returns a copy, which keeps its values while later turns change the state.
  std::vector<DelveCore::e_PistonState> Pistons() const { return state->pistons; }
  bool HasItem(const wchar_t* item) const { return Inventory().IsItemInInventory(item); }
  // The limit of 120 frames makes a piston that never stops fail the test instead of hanging it.
  void WaitForThePistons() {
    for (int i = 0; i < 120 && !puzzle->GetMovingPistons().empty(); ++i)
      Frame();
    ASSERT_TRUE(puzzle->GetMovingPistons().empty());
  }
  // Activators that, each turned once, open the lock.
  std::vector<int> Solution() const {
    const int n = state->GetPistonCount();
    // The order of turns does not matter and a second turn of the same activator undoes the first,
    // so trying each subset covers all solutions: 64 subsets for six pistons. Bit a stands for
    // activator a, so subset 5 turns activators 0 and 2. Subset 0 comes first, so a lock that is
    // open already gives an empty list.
    for (unsigned subset = 0; subset < (1u << n); ++subset) {
      // Each subset starts from a fresh copy of the current pistons, so the search never changes
      // the running lock.
      std::vector<DelveCore::e_PistonState> pistons = state->pistons;
      for (int a = 0; a < n; ++a) {
        if (!(subset & (1u << a)))
          continue;
        for (int p : state->connections[static_cast<size_t>(a)])
          pistons[static_cast<size_t>(p)] = pistons[static_cast<size_t>(p)] == DelveCore::e_PistonState_Open
                                                ? DelveCore::e_PistonState_Closed
                                                : DelveCore::e_PistonState_Open;
      }
      if (std::all_of(pistons.begin(), pistons.end(),
                      [](DelveCore::e_PistonState p) { return p == DelveCore::e_PistonState_Open; })) {
        std::vector<int> turns;
        for (int a = 0; a < n; ++a) {
          if (subset & (1u << a))
            turns.push_back(a);
        }
        return turns;
      }
    }
    throw std::runtime_error("no solution");
  }
};

TEST_F(InfluenceActivatorScreenTest, KeysEnterTheLockFromTheirKeyholesOnly) {
  ASSERT_EQ(6, Engine().GetPistonCount());
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(puzzle->GetActivatorImage(i).IsEnabled());
  const std::vector<DelveCore::e_PistonState> before = Pistons();

  // A wrong item, and a right key at the wrong keyhole or elsewhere.
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(L"rope", L"keyhole_blue"));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(L"keyblue", L"keyhole_red"));
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_WrongPlace, Apply(L"keyblue", L"shelf"));
  EXPECT_TRUE(HasItem(L"rope"));
  EXPECT_TRUE(HasItem(L"keyblue"));
  EXPECT_FALSE(Engine().IsActivatorInserted(0));

  // The click comes before the insertion, so it is tried with zero to five keys in the lock; in
  // the first round not even key 0 is there.
  for (int i = 0; i < 6; ++i) {
    // Until the last key is in, clicks on the keys do nothing.
    ClickAt(KeyCentre(0));
    Frame();
    EXPECT_EQ(before, Pistons());
    const wchar_t* key = InfluenceActivatorPuzzleScreen::c_KeyItems[i];
    EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted,
              Apply(key, InfluenceActivatorPuzzleScreen::c_Keyholes[i]));
    EXPECT_FALSE(HasItem(key));
    EXPECT_TRUE(Engine().IsActivatorInserted(i));
    EXPECT_TRUE(puzzle->GetActivatorImage(i).IsEnabled());
    // A key shows its piston from the moment it is inserted: upright at 0 for an open piston,
    // turned to -90 for a closed one.
    EXPECT_EQ(Engine().GetPistonState(i) == DelveCore::e_PistonState_Open ? 0.0f : -90.0f,
              puzzle->GetActivatorImage(i).GetSprite()->GetRotationAngle());
  }
  EXPECT_EQ(std::vector<std::wstring>{L"rope"}, Inventory().GetItems());
  EXPECT_EQ(std::vector<bool>(6, true), state->inserted);
}

TEST_F(InfluenceActivatorScreenTest, SolvedByClicksTheHandleTurnsAfterTheLastPiston) {
  InsertAll();
  // A closed piston's key is turned: only its turned rectangle takes clicks.
  int closed = 0;
  // Ends at a real piston because a new lock is not solved and so has at least one closed piston.
  while (Engine().GetPistonState(closed) != DelveCore::e_PistonState_Closed)
    ++closed;
  const tsr::RectT<float> key = puzzle->GetActivatorImage(closed).GetSprite()->GetScaledRect(true);
  // Makes the two click points below distinct. With a width more than 4 above the height, width /
  // 2 - 1 is more than height / 2 + 1, so the first point lies beside the turned key, while the
  // second still lies on it.
  ASSERT_GT(key.GetWidth(), key.GetHeight() + 4);
  const PointF centre = KeyCentre(closed);
  const std::vector<DelveCore::e_PistonState> before = Pistons();
  ClickAt(PointF(centre.x + key.GetWidth() / 2 - 1, centre.y));
  EXPECT_TRUE(puzzle->GetMovingPistons().empty());
  EXPECT_EQ(before, Pistons());
  ClickAt(PointF(centre.x, centre.y + key.GetWidth() / 2 - 1));
  ASSERT_FALSE(puzzle->GetMovingPistons().empty());
  // The moving pistons are those of the clicked activator, in the order of its connections.
  EXPECT_EQ(state->connections[static_cast<size_t>(closed)], puzzle->GetMovingPistons());
  // Clicks while pistons move are ignored.
  const std::vector<DelveCore::e_PistonState> moved = Pistons();
  ClickAt(KeyCentre(closed));
  EXPECT_EQ(moved, Pistons());
  WaitForThePistons();
  // Undo that turn, then play the solution.
  ClickAt(KeyCentre(closed));
  WaitForThePistons();
  // Turning the same activator twice restores the lock, so the search below starts from the first
  // state again.
  ASSERT_EQ(before, Pistons());

  const std::vector<int> turns = Solution();
  ASSERT_FALSE(turns.empty());
  for (int a : turns) {
    ClickAt(KeyCentre(a));
    // The last turn is not waited for, because the handle is to be watched while those pistons
    // still slide.
    if (a != turns.back())
      WaitForThePistons();
  }
  // The engine is solved from the last click on, while the screen's own IsSolved stays false until
  // the handle has turned as well.
  ASSERT_TRUE(Engine().IsSolved());
  tsr::Sprite& handle = *puzzle->GetDoorHandle().GetSprite();
  int frames = 0;
  while (!puzzle->GetMovingPistons().empty() && frames++ < 120) {
    EXPECT_EQ(0.0f, handle.GetRotationAngle());
    Frame();
  }
  EXPECT_FALSE(puzzle->IsSolved());
  for (int i = 0; i < 60 && !puzzle->IsSolved(); ++i)
    Frame();
  ASSERT_TRUE(puzzle->IsSolved());
  // -30 is the open angle in the demo settings, which another test here replaces by name.
  EXPECT_FLOAT_EQ(-30.0f, handle.GetRotationAngle());
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(-40.0f, puzzle->GetPistonImage(i).GetSprite()->Placement().GetTranslation().x);
    EXPECT_FLOAT_EQ(0.0f, puzzle->GetActivatorImage(i).GetSprite()->GetRotationAngle());
  }
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: clicks change nothing.
  Frame();
  ClickAt(KeyCentre(0));
  EXPECT_TRUE(puzzle->GetMovingPistons().empty());
  EXPECT_TRUE(Engine().IsSolved());
}

TEST_F(InfluenceActivatorScreenTest, LeftMidTurnAndResumedUnchanged) {
  for (int i = 0; i < 3; ++i)
    Apply(InfluenceActivatorPuzzleScreen::c_KeyItems[i], InfluenceActivatorPuzzleScreen::c_Keyholes[i]);
  // A snapshot with three keys in; it is used at the end of the test, after the lock has gone on.
  const RefCounterPtr<tsr::XmlNode> early = minitest::Saved(*state);
  InsertAll();
  ClickAt(KeyCentre(4));
  Frame();
  ASSERT_FALSE(puzzle->GetMovingPistons().empty());
  // Saved one frame into the slide, so the stored pistons must already be the result of the turn.
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(*state);
  const InfluenceActivatorState& left = *state;
  // Copied before the next Open, which replaces the state that left refers to.
  const auto connections = left.connections;
  const auto pistons = left.pistons;

  RefCounterPtr<InfluenceActivatorState> resumed = new InfluenceActivatorState;
  resumed->Load(*saved);
  Open(resumed.Get());
  EXPECT_EQ(connections, state->connections);
  EXPECT_EQ(pistons, state->pistons);
  EXPECT_TRUE(Engine().AreAllActivatorsInserted());
  for (int i = 0; i < 6; ++i) {
    // The slide is not resumed: pistons stand at their end positions at once, -40 for open and 0
    // for closed.
    const bool open = pistons[static_cast<size_t>(i)] == DelveCore::e_PistonState_Open;
    EXPECT_FLOAT_EQ(open ? -40.0f : 0.0f,
                    puzzle->GetPistonImage(i).GetSprite()->Placement().GetTranslation().x);
    EXPECT_FLOAT_EQ(open ? 0.0f : -90.0f, puzzle->GetActivatorImage(i).GetSprite()->GetRotationAngle());
  }

  // A recreated screen (a video-mode change) goes on with the same lock.
  ASSERT_NO_FATAL_FAILURE(minitest::RecreateAndFollow(puzzle));
  // The recreated screen goes on with the same state object, not with a copy loaded from its saved
  // form.
  EXPECT_EQ(state.Get(), &puzzle->GetActivatorEngine().GetState());
  EXPECT_TRUE(puzzle->GetActivatorImage(5).IsEnabled());

  // Left with three keys in: those stay in the lock, the rest still missing.
  RefCounterPtr<InfluenceActivatorState> partial = new InfluenceActivatorState;
  partial->Load(*early);
  Open(partial.Get());
  EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false}), state->inserted);
  EXPECT_TRUE(puzzle->GetActivatorImage(2).IsEnabled());
  EXPECT_FALSE(puzzle->GetActivatorImage(3).IsEnabled());
}

TEST_F(InfluenceActivatorScreenTest, ASkipOpensTheLockAndTakesTheKeys) {
  Apply(L"keyred", L"keyhole_red");
  puzzle->SetSolved();
  // One key was used by hand; the skip has to take the other five from the inventory and leave the
  // rope.
  EXPECT_EQ(std::vector<std::wstring>{L"rope"}, Inventory().GetItems());
  EXPECT_TRUE(Engine().IsSolved());
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(puzzle->GetActivatorImage(i).IsEnabled());
    // No frame has run since the skip, so the pistons are put in their open place directly instead
    // of sliding there.
    EXPECT_FLOAT_EQ(-40.0f, puzzle->GetPistonImage(i).GetSprite()->Placement().GetTranslation().x);
  }
  for (int i = 0; i < 60 && !puzzle->IsSolved(); ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
}

TEST_F(InfluenceActivatorScreenTest, TheLoaderBuildsTheScreenOverItsState) {
  RefCounterPtr<DelveCore::MinigameLoader> loader;
  ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"InfluenceActivator", loader));
  const auto& madeLoader = *loader;
  // typeid on a reference gives the class of the object itself, so a loader of a derived or
  // sibling class would not pass.
  EXPECT_EQ(typeid(DelveCore::InfluenceActivatorPuzzleLoader), typeid(madeLoader));
  tsr::ScreenRefCounterPtr<DelveCore::MinigameScreen> screen;
  loader->CreateGameScreen(*location, *gameState, *manager, tsr::ProgressInfo::NoProgress(), screen);
  ASSERT_TRUE(screen.Get());
  // Loader and screen must share one state object, so that what the player does is seen by whoever
  // saves the loader's state.
  EXPECT_EQ(&loader->GetMinigameState(), &screen->GetGameState());
  EXPECT_EQ(6, static_cast<InfluenceActivatorState&>(loader->GetMinigameState()).GetPistonCount());
  EXPECT_EQ(L"Influence activator", screen->GetGameName());
}

TEST_F(InfluenceActivatorScreenTest, ScreenSettingsThatCannotEndAreRefused) {
  std::string project;
  {
    std::ifstream in(m_temp.Path() + "/data/GameData/xml/project.xml");
    project.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The demo angle is -30. An angle of 0, which would not move the handle, and one of 20, which
  // turns the other way, are both refused.
  const std::pair<std::string, std::string> cases[] = {
      {"<DoorHandleOpenAngle>-30<", "<DoorHandleOpenAngle>0<"},
      {"<DoorHandleOpenAngle>-30<", "<DoorHandleOpenAngle>20<"},
      {"<Piston5>", "<Other5>"},
      {"<DoorOpen>", "<Other>"},
  };
  for (const auto& change : cases) {
    // Each case starts from the unchanged text, so the edits do not add up.
    std::string changed = project;
    const size_t at = changed.find(change.first);
    ASSERT_NE(std::string::npos, at) << change.first;
    changed.replace(at, change.first.size(), change.second);
    Put("GameData/xml/project.xml", changed);
    // Without this the new screen could get the settings read earlier instead of the edited file.
    tsr::ResourceLoader::Instance().ClearCache();
    RefCounterPtr<InfluenceActivatorPuzzleScreen> screen;
    EXPECT_THROW(screen = new InfluenceActivatorPuzzleScreen(*location, *gameState, *manager, c_Path,
                                                             tsr::ProgressInfo::NoProgress()),
                 tsr::Exception)
        << change.second;
  }
  // A refused screen leaves no listener on the location behind.
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, Apply(L"keyblue", L"keyhole_blue"));
}

// A slide or open time of zero or less means at once: the screen is built,
// and what that time paces ends within a frame or two.
TEST_F(InfluenceActivatorScreenTest, AZeroTimeMovesAtOnce) {
  const std::string project = m_temp.Path() + "/data/GameData/xml/project.xml";
  const std::string demo = mwtest::ReadFile(project);
  const std::pair<std::string, std::string> cases[] = {
      {"PistonSlideTime", "0"},
      {"PistonSlideTime", "-1"},
      {"DoorHandleOpenTime", "0"},
      {"DoorHandleOpenTime", "-1"},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.first + " " + change.second);
    // Puts the demo settings back first, so that each round has one changed time and the other at
    // its normal value.
    mwtest::WriteFile(project, demo);
    minitest::SetInProject(m_temp.Path(), change.first, change.second);
    for (const wchar_t* item : InfluenceActivatorPuzzleScreen::c_KeyItems) {
      // The lock of the round before has used up the keys, so the missing ones are added again.
      if (!HasItem(item)) {
        ASSERT_TRUE(Inventory().AddItem(item));
      }
    }
    ASSERT_NO_THROW(Open(new InfluenceActivatorState));
    InsertAll();
    const std::vector<int> turns = Solution();
    ASSERT_FALSE(turns.empty());
    int slowest = 0;
    for (int a : turns) {
      ClickAt(KeyCentre(a));
      // Even with a time of zero the pistons count as moving until the next frame, which is why
      // the slide is expected to take exactly one frame and not none.
      ASSERT_FALSE(puzzle->GetMovingPistons().empty());
      int frames = 0;
      for (; frames < 120 && !puzzle->GetMovingPistons().empty(); ++frames)
        Frame();
      // The largest count over all turns: a single slow slide is enough to break the expectation
      // of one frame below.
      slowest = std::max(slowest, frames);
    }
    int handleFrames = 0;
    for (; handleFrames < 120 && !puzzle->IsSolved(); ++handleFrames)
      Frame();
    ASSERT_TRUE(puzzle->IsSolved());
    EXPECT_FLOAT_EQ(-30.0f, puzzle->GetDoorHandle().GetSprite()->GetRotationAngle());
    if (change.first == "PistonSlideTime") {
      EXPECT_EQ(1, slowest);
      EXPECT_GT(handleFrames, 2) << "the handle keeps its time";
    } else {
      EXPECT_LE(handleFrames, 2);
      EXPECT_GT(slowest, 2) << "the pistons keep their time";
    }
  }
}

TEST_F(InfluenceActivatorScreenTest, InsertAndMoveEffectsEndWithTheirCause) {
  const std::string effect = minitest::BurstAndGlowEffect();
  ASSERT_FALSE(effect.empty());
  Put("GameData/particles/fx.kiln", effect);
  std::string project;
  {
    std::ifstream in(m_temp.Path() + "/data/GameData/xml/project.xml");
    project.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string node = "<InfluenceActivatorPuzzle>";
  // The samples go in right behind the opening tag of the puzzle's node: the burst for inserting a
  // key, the glow for a moving piston.
  project.insert(project.find(node) + node.size(),
                 "<EmitterSamples><Insert><Source>particles/fx.kiln</Source><EmitterName>Burst</EmitterName>"
                 "</Insert><Move><Source>particles/fx.kiln</Source><EmitterName>Glow</EmitterName></Move>"
                 "</EmitterSamples>");
  Put("GameData/xml/project.xml", project);
  tsr::ResourceLoader::Instance().ClearCache();
  // The screen from SetUp was built without these samples, so a new one is opened over a new
  // state.
  Open(new InfluenceActivatorState);

  InsertAll();
  EXPECT_EQ(6u, puzzle->GetInsertEffectCount());
  for (int i = 0; i < 120 && puzzle->GetInsertEffectCount(); ++i)
    Frame();
  // None may be left when the emitters are counted below, because that count cannot tell insert
  // effects from move effects.
  EXPECT_EQ(0u, puzzle->GetInsertEffectCount());

  const auto effects = [this] {
    std::vector<tsr::TParticleEmitter*> found;
    for (const RefCounterPtr<tsr::TObject>& object : puzzle->GetObjects().GetObjectVector()) {
      if (auto* emitter = dynamic_cast<tsr::TParticleEmitter*>(object.Get()))
        found.push_back(emitter);
    }
    return found;
  };
  ClickAt(KeyCentre(0));
  // Copied, because the list of the puzzle is empty once the pistons have stopped, while the loop
  // below still needs the indices.
  const std::vector<int> moving = puzzle->GetMovingPistons();
  ASSERT_EQ(moving.size(), effects().size());
  const auto& list = puzzle->GetObjects().GetObjectVector();
  for (int p : moving) {
    const auto at =
        std::find(list.begin(), list.end(), RefCounterPtr<tsr::TObject>(&puzzle->GetPistonImage(p)));
    // There must be an object before the piston, since at - 1 is read next. That neighbour has to
    // be the effect, as its place in the list puts it directly under the piston.
    ASSERT_NE(list.begin(), at);
    EXPECT_TRUE(dynamic_cast<tsr::TParticleEmitter*>((at - 1)->Get()))
        << "the effect lies under piston " << p;
  }
  WaitForThePistons();
  Frame();
  // Stopped emitters may stay in the list while their last particles fade, so they are first
  // checked for no longer emitting and then given up to 240 frames to disappear.
  for (tsr::TParticleEmitter* emitter : effects())
    EXPECT_FALSE(emitter->GetEmitter().IsEmitting());
  for (int i = 0; i < 240 && !effects().empty(); ++i)
    Frame();
  EXPECT_TRUE(effects().empty());
}

// The game runner's part over the workshop and its game state; the wrapper
// gets no location.
class WorkshopHost final : public minitest::LocationHost {
public:
  using LocationHost::LocationHost;
  DelveCore::Location* GetCurrentLocation() const override { return nullptr; }
};

// Runs the lock as part of a game: Start creates the loader and the waited operation, and dropping
// the operation stores the puzzle's state in the host, from where the next Start resumes it. The
// inherited helpers work on the running screen because Start points puzzle and state at it. Frames
// have to go through the operation's wrapper screen here, so Frames and Turn take the place of
// Frame and WaitForThePistons.
class InfluenceActivatorPlayTest : public InfluenceActivatorScreenTest {
protected:
  void SetUp() override {
    InfluenceActivatorScreenTest::SetUp();
    minitest::CopyDemoData(m_temp.Path(), {"gfx/framework/controls"});
    puzzle = nullptr;
    host = std::make_unique<WorkshopHost>(*manager, *location, *gameState);
  }
  void TearDown() override {
    // The operation was given the host, and the host the manager, location and game state of the
    // base fixture, so they are released in that order before the base is torn down.
    op = nullptr;
    host.reset();
    InfluenceActivatorScreenTest::TearDown();
  }
  // Starts the puzzle as the script function does; the running screen
  // becomes the fixture's puzzle.
  void Start() {
    // Has to come before the new operation is made. In a plain assignment the new one would be
    // built while the old still lives, and so before the old game is stored.
    op = nullptr;
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"InfluenceActivator", loader));
    op = new DelveCore::MinigameWaitedOp(*host, L"InfluenceActivator", *loader);
    puzzle = nullptr;
    // There is no running puzzle when the stored state is solved already; puzzle then stays null,
    // which the callers check.
    DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle();
    if (!wrapper)
      return;
    wrapper->SetActive(true);
    wrapper->InitScreenLoop(false);
    // The cast to a reference throws if the wrapper runs another kind of screen.
    puzzle = &dynamic_cast<InfluenceActivatorPuzzleScreen&>(wrapper->GetGameScreen());
    puzzle->SetActive(true);
    state = &puzzle->GetActivatorEngine().GetState();
    minitest::EnterMouse(*window);
    Frames(1);
  }
  void Frames(int count) {
    // Asks for the running puzzle before each frame, since a frame may end it.
    for (int i = 0; i < count && op->GetRunningPuzzle(); ++i)
      minitest::RunFrame(*renderer, *op->GetRunningPuzzle());
  }
  void Turn(int activator) {
    ClickAt(KeyCentre(activator));
    for (int i = 0; i < 120 && !puzzle->GetMovingPistons().empty(); ++i)
      Frames(1);
  }

  std::unique_ptr<WorkshopHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(InfluenceActivatorPlayTest, SolvedByInputStoredAsSolvedAfterALeaveAndAReturn) {
  Start();
  ASSERT_TRUE(puzzle);
  InsertAll();
  const std::vector<int> turns = Solution();
  // With two or more turns the first cannot open the lock: a solution of that activator alone has
  // a lower subset number and would have been found earlier. So the game is left unsolved.
  ASSERT_GE(turns.size(), 2u);
  Turn(turns.front());
  const auto connections = state->connections;
  const auto pistons = state->pistons;
  // Left mid-puzzle: stored unsolved, and resumed as it was.
  op = nullptr;
  ASSERT_TRUE(host->stored.count(L"InfluenceActivator"));
  EXPECT_EQ(L"false", host->stored[L"InfluenceActivator"]->GetString(L"Solved", L""));
  Start();
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(connections, state->connections);
  EXPECT_EQ(pistons, state->pistons);
  EXPECT_TRUE(puzzle->GetActivatorEngine().AreAllActivatorsInserted());

  // The rest of the solution found before leaving still fits, because the resumed lock has the
  // same connections and pistons.
  for (size_t i = 1; i < turns.size(); ++i)
    Turn(turns[i]);
  ASSERT_TRUE(puzzle->GetActivatorEngine().IsSolved());
  bool over = false;
  for (int i = 0; i < 600 && !over; ++i) {
    Frames(1);
    over = op->IsWaitedOpOver();
  }
  ASSERT_TRUE(over);
  // The operation has not been dropped yet, so the solved state must have been stored when it
  // ended.
  const RefCounterPtr<tsr::XmlNode> stored = host->stored[L"InfluenceActivator"];
  EXPECT_EQ(L"true", stored->GetString(L"Solved", L""));
  // Just the two common keys remain; the lock itself is not stored once it is solved.
  EXPECT_EQ(2u, minitest::ChildNames(*stored).size());

  // Solved puzzles are not shown again.
  Start();
  EXPECT_FALSE(puzzle);
  EXPECT_TRUE(op->IsWaitedOpOver());
}

// A tampered lock, or one missing a key, gives a new lock; the activators the
// player had inserted (their keys have left the inventory) stay in.
TEST_F(InfluenceActivatorPlayTest, ATamperedStoredLockGivesANewOneThatKeepsTheInsertedKeys) {
  // Activator 1 is the one that is not inserted, so a new lock that starts with all or none of
  // them in would be noticed.
  const std::string states = "<ActivatorsStates>true,false,true,true,true,true</ActivatorsStates>";
  // The first lock lists piston 9, which six pistons do not have; the second has no connections at
  // all.
  for (const std::string& connections :
       {std::string("<ActivatorConnections><Activator0>0</Activator0><Activator1>1</Activator1><Activator2>2"
                    "</Activator2><Activator3>3</Activator3><Activator4>4</Activator4><Activator5>5,9"
                    "</Activator5></ActivatorConnections>"),
        std::string()}) {
    op = nullptr; // stores the last case's game first
    host->stored[L"InfluenceActivator"] =
        loctest::ParseXml("<InfluenceActivator><Solved>false</Solved><PistonsCount>6</PistonsCount>" +
                          connections + states + "</InfluenceActivator>");
    Start();
    ASSERT_TRUE(puzzle);
    EXPECT_TRUE(state->CheckLock().empty());
    for (int key = 0; key < 6; ++key)
      EXPECT_EQ(key != 1, puzzle->GetActivatorEngine().IsActivatorInserted(key)) << key;
    // An activator's own piston comes first in its list, in the replaced lock too.
    EXPECT_EQ(state->connections[5][0], 5);
  }
  // One warning for each of the two stored locks.
  EXPECT_EQ(2, minitest::CountLogged(m_temp, "InfluenceActivator puzzle state discarded"));
}

} // namespace
