// Every puzzle of the demo played from its level script by the real runner
// with injected SDL input: the things its level asks for first picked up by
// a click each, a first move, a leave to the cellar and a return
// that brings back the same board, then the solution; the puzzle shows its
// ending before it goes, the game state then holds the puzzle solved and the
// script has enabled the next level. Every kind, also those whose own
// screen has no closing show, fades the wrapper's solved glow in first. A
// Collapse hint in the game neither ends nor stores the puzzle.
#include "DelveCore/Game/GameDemoFixture.h"
#include "DelveCore/Game/PuzzleSolvers.h"
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Support/ObjectGraphics.h"
#include "Support/RecordingStatistics.h"
#include "Support/ScopedEnv.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/Game/GameScriptMinigameOp.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LevelGameState.h>
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace puzzlesolvers;

std::string Narrow(const std::wstring& text) {
  return tsr::CharConv::WToA(text);
}

// The node's names, texts and children, for comparing two saved boards.
std::wstring Dump(const tsr::XmlNode& node) {
  std::wstring text = node.GetName() + L"{";
  if (!node.GetFirstChild())
    text += node.GetString();
  for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
    text += Dump(*child);
  return text + L"}";
}

// The saved board without the skip bar, which fills on while the puzzle shows.
std::wstring Board(const tsr::XmlNode& saved) {
  std::wstring text;
  for (RefCounterPtr<tsr::XmlNode> child = saved.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != L"SkipProgress")
      text += Dump(*child);
  }
  return text;
}

std::wstring Board(const DelveCore::MinigameState& state) {
  return Board(*minitest::Saved(state));
}

// The location parts of the puzzles that have them, by script name: each
// shows only while its own level shows it.
std::set<std::wstring> Parts(const std::wstring& kind) {
  if (kind == L"Maze")
    return {L"back", L"maze_start", L"maze_finish"};
  if (kind == L"InfluenceActivator")
    return {L"keyhole_blue",  L"keyhole_yellow", L"keyhole_red",
            L"keyhole_green", L"keyhole_white",  L"keyhole_orange"};
  if (kind == L"Pivot")
    return {L"pivot_superback", L"pivot_back"};
  return {};
}

// The puzzle parts that the location shows.
std::set<std::wstring> PartsShown(DelveCore::Location& location) {
  std::set<std::wstring> all;
  for (const wchar_t* kind : {L"Maze", L"InfluenceActivator", L"Pivot"}) {
    const std::set<std::wstring> parts = Parts(kind);
    all.insert(parts.begin(), parts.end());
  }
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location.GetObjects(objects);
  std::set<std::wstring> shown;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    const std::wstring name = object->Settings().GetScriptName();
    if (all.count(name) && object->State().IsExisting())
      shown.insert(name);
  }
  return shown;
}

bool Overlap(const tsr::RectT<float>& a, const tsr::RectT<float>& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const tsr::RectT<float>& r) {
  std::ostringstream out;
  out << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  return out.str();
}

struct PuzzleLevel {
  const wchar_t* name;     // the level, reached by the level jump
  const wchar_t* kind;     // the puzzle's keyword and stored identifier
  const wchar_t* location; // where it is played
  std::shared_ptr<Solver> solver;
  int closingFrames = 0; // at least: frames of the ending after the winning move
};

std::ostream& operator<<(std::ostream& out, const PuzzleLevel& level) {
  return out << Narrow(level.kind);
}

class PuzzleLevelsTest : public gamedemo::GameDemoFixture, public testing::WithParamInterface<PuzzleLevel> {
protected:
  void SetUp() override {
    GameDemoFixture::SetUp();
    statistics = new mwtest::RecordingStatistics;
    tsr::ApplicationStatistics::SetLogger(statistics);
  }
  void TearDown() override {
    tsr::ApplicationStatistics::SetLogger(nullptr);
    GameDemoFixture::TearDown();
  }
  DelveCore::MinigameEffectsScreen* Wrapper() const {
    DelveCore::LocationScreen* location = runner->GetCurrentLocationScreen();
    return location ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                    : nullptr;
  }
  DelveCore::MinigameScreen* Puzzle() const {
    DelveCore::MinigameEffectsScreen* wrapper = Wrapper();
    return wrapper ? &wrapper->GetGameScreen() : nullptr;
  }
  // Whether the wrapper's solved glow was drawn since the last call.
  bool SolvedGlowDrawn() const {
    DelveCore::MinigameEffectsScreen* wrapper = Wrapper();
    RefCounterPtr<tsr::TSpriteAni> glow;
    if (!wrapper || !wrapper->GetObjects().GetObject(L"GameSolved", glow) || !glow)
      return false;
    tsr::SpriteDrawing drawing;
    const bool drawn = glow->IsEnabled() && glow->GetSprite()->GetAlpha() > 0 &&
                       tsr::SpriteDrawLog::Find(*glow->GetSprite(), drawing);
    tsr::SpriteDrawLog::Forget(dynamic_cast<const void*>(glow->GetSprite().Get()));
    // The glow rings the board, which stands in the middle of the screen.
    tsr::RectT<float> screenRect;
    if (drawn && wrapper->GetScreenRect(screenRect)) {
      const tsr::RectT<float> middle = wrapper->GetCoordConv().WorldToWindowFloat(screenRect);
      EXPECT_NEAR((middle.left + middle.right) / 2, (drawing.window.left + drawing.window.right) / 2, 2.0f);
      EXPECT_NEAR((middle.top + middle.bottom) / 2, (drawing.window.top + drawing.window.bottom) / 2, 2.0f);
    }
    return drawn;
  }
  void Press(const Action& action) { m_queue.Press(windowId, action); }
  void PushKeys(std::vector<SDL_Event> batch) { m_queue.Push(std::move(batch)); }
  bool SendQueued() { return m_queue.SendNext(); }
  // Until the puzzle shows, the things its level asks for are found by a click each.
  void FindWhatTheLevelAsksFor() {
    const RefCounterPtr<DelveCore::HOCollector> task = factory->made ? factory->made->task : nullptr;
    DelveCore::HOCollector::Objects objects;
    if (task && ++m_searchFrames % 20 == 0)
      task->GetAllObjectsForSearchHelp(objects);
    if (objects.empty())
      return;
    tsr::RectT<float> r;
    DelveCore::Location& location = *state->GetCurrentLocation();
    ASSERT_TRUE(DelveCore::RectBindingLocObject(location, *objects.front()).GetRectBinding(r));
    Press(Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2)));
  }
  // What a save would store for the puzzle now.
  std::wstring StoredNow(const wchar_t* kind) {
    DelveCore::GameScriptMinigameOp::WriteRunningStates(*runner);
    RefCounterPtr<const tsr::XmlNode> stored;
    if (!state->GetMinigameState(kind, stored))
      return L"(nothing)";
    return Board(*stored);
  }
  int CheckpointNow() const {
    return state->GetCurrentLocation()->GameState().LevelState().GetScriptCheckpoint();
  }
  // The script went past the puzzle's checkpoint of the level, or on to another level.
  bool LevelWentOn(const std::wstring& level, int checkpoint) const {
    const RefCounterPtr<DelveCore::LevelScript> current = state->GetCurrentLevel();
    return !current || current->GetLevelName() != level || CheckpointNow() != checkpoint;
  }
  void QuitToMenu() { screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L""); }
  // What the last frame drew of the room over the puzzle: the location's
  // objects drawn after the puzzle began to draw, where it drew (its own
  // parts and the doors out of it excepted).
  std::vector<std::string> ShownOverThePuzzle(const std::wstring& kind) {
    std::vector<const void*> own;
    mwtest::CollectGraphics(Wrapper()->GetObjects(), own);
    mwtest::CollectGraphics(Puzzle()->GetObjects(), own);
    unsigned long first = 0;
    tsr::RectT<float> area;
    for (const void* graphic : own) {
      tsr::SpriteDrawing drawing;
      if (!tsr::SpriteDrawLog::Find(graphic, drawing))
        continue;
      const tsr::RectT<float>& r = drawing.window;
      area = first == 0 ? r
                        : tsr::RectT<float>(std::min(area.left, r.left), std::min(area.top, r.top),
                                            std::max(area.right, r.right), std::max(area.bottom, r.bottom));
      first = first == 0 ? drawing.sequence : std::min(first, drawing.sequence);
    }
    std::vector<std::string> shown;
    if (first == 0) {
      shown.push_back("the puzzle drew nothing");
      return shown;
    }
    const std::set<std::wstring> parts = Parts(kind);
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    state->GetCurrentLocation()->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (parts.count(object->Settings().GetScriptName()) ||
          object->GetType() == DelveCore::e_LocObjectType_Passage)
        continue;
      std::vector<const void*> sprites;
      DelveCore::CollectGraphicSprites(object->GetImage(), sprites);
      for (const void* sprite : sprites) {
        tsr::SpriteDrawing drawing;
        if (tsr::SpriteDrawLog::Find(sprite, drawing) && drawing.sequence > first &&
            Overlap(drawing.window, area))
          shown.push_back(Narrow(object->Design().GetReferenceName(true)) + " at " + Text(drawing.window) +
                          " over the puzzle at " + Text(area));
      }
    }
    return shown;
  }
  void CheckTheBubbleWithItsGoal(const tsr::VideoMode& mode);
  bool Logged(const std::wstring& call) const {
    return std::find(statistics->calls.begin(), statistics->calls.end(), call) != statistics->calls.end();
  }

  RefCounterPtr<mwtest::RecordingStatistics> statistics;

private:
  ActionQueue m_queue;
  int m_searchFrames = 0;
  // The solvers aim at where the renderer drew.
  mwtest::DrawLogOn m_drawLog;
};

TEST_P(PuzzleLevelsTest, PlayedFromItsScriptLeftMidwayResumedAndSolved) {
  const PuzzleLevel& level = GetParam();
  tsr::GameRandom::Seed(11);
  ASSERT_TRUE(runner->RunGoToLevelCheat(tsr::CharConv::ToUpper(level.name)));
  ASSERT_EQ(level.location, state->GetCurrentLocationName());
  ASSERT_EQ(0, state->GetCurrentLocation()->GameState().LevelState().GetScriptCheckpoint())
      << "the jump leaves the target level to run";
  enum Phase { Starting, Moving, Away, Returning, Solving, Done } phase = Starting;
  int frames = 0;
  int idle = 0;
  std::wstring left;
  std::wstring resumed;
  float leftSkip = 0;
  float resumedSkip = 0;
  int clicks = 0;
  // The checkpoint the puzzle is played at: a search before it may have passed some.
  int puzzleCheckpoint = 0;
  // Frames drawn with the puzzle solved but its ending still playing.
  int closingFrames = 0;
  // Frames in which the wrapper's solved glow was drawn over the puzzle.
  int glowFrames = 0;
  // Frames the solved board stayed once the screen had shown its own ending.
  int endingFrames = 0;
  // Frames the puzzle showed before its first move, and the remark then.
  int openFrames = 0;
  size_t remarksBefore = 0;
  std::string remarkAtFirstMove;
  std::wstring goal;
  std::wstring gameName;
  bool cleared = false, looked = false;
  std::vector<std::string> overThePuzzle;
  int result = -1;
  try {
    result = RunWith(
        [&] {
          ++frames;
          if (SendQueued())
            return;
          // Solved, the script goes on past the puzzle's checkpoint: it enables
          // the next level, or it goes on to what follows the puzzle.
          if (phase == Solving && state->GetCurrentLocationName() == level.location &&
              LevelWentOn(level.name, puzzleCheckpoint)) {
            phase = Done;
            QuitToMenu();
          }
          DelveCore::MinigameScreen* puzzle = phase == Done ? nullptr : Puzzle();
          const bool shown = puzzle && state->GetCurrentLocationName() == level.location;
          // A few quiet frames before each input: the board is drawn and still.
          idle = shown && !level.solver->IsBusy(*puzzle) ? idle + 1 : 0;
          if (phase == Starting && !shown)
            FindWhatTheLevelAsksFor();
          if (phase == Solving && shown) {
            gameName = puzzle->GetGameName();
            if (puzzle->GetGameState().IsSolved() && !puzzle->IsSolved())
              ++closingFrames;
            if (SolvedGlowDrawn())
              ++glowFrames;
            if (puzzle->IsSolved())
              ++endingFrames;
          }
          if (phase == Starting && shown && openFrames++ == 0)
            remarksBefore = factory->made->remarks.size();
          switch (phase) {
          case Starting:
          case Returning:
            if (idle < 10)
              return;
            // A person reads what the puzzle wants before the first move.
            if (phase == Starting && openFrames < 90)
              return;
            // One frame drawn afresh shows what lies over the puzzle.
            if (phase == Starting && !looked) {
              if (!cleared) {
                tsr::SpriteDrawLog::Clear();
                cleared = true;
                return;
              }
              overThePuzzle = ShownOverThePuzzle(level.kind);
              looked = true;
            }
            if (phase == Returning) {
              resumed = Board(puzzle->GetGameState());
              resumedSkip = puzzle->GetGameState().GetSkipProgress();
              phase = Solving;
              return;
            }
            ASSERT_FALSE(puzzle->IsSolved()) << "a puzzle never starts solved";
            puzzle->GetInstructionsId(goal);
            // The first remark since the puzzle opened ("id flag priority").
            if (factory->made->remarks.size() > remarksBefore) {
              const std::string& first = factory->made->remarks[remarksBefore];
              remarkAtFirstMove = first.substr(0, first.find(' '));
            }
            EXPECT_EQ(Parts(level.kind), PartsShown(*state->GetCurrentLocation()))
                << "the puzzle is drawn over no other puzzle's parts";
            puzzleCheckpoint = state->GetCurrentLocation()->GameState().LevelState().GetScriptCheckpoint();
            if (!level.solver->ApplyItem(*puzzle, *state->GetCurrentLocation(), *state)) {
              const std::vector<Action> first = level.solver->Clicks(*puzzle, *state->GetCurrentLocation());
              ASSERT_FALSE(first.empty());
              Press(first.front());
            }
            idle = 0;
            phase = Moving;
            return;
          case Moving:
            if (idle < 10)
              return;
            left = Board(puzzle->GetGameState());
            leftSkip = puzzle->GetGameState().GetSkipProgress();
            screen->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLocation, L"cellar");
            phase = Away;
            return;
          case Away:
            if (state->GetCurrentLocationName() == L"cellar" && runner->GetCurrentLocationScreen()) {
              screen->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLocation, level.location);
              phase = Returning;
            }
            return;
          case Solving: {
            if (idle < 3 || puzzle->IsSolved())
              return;
            if (level.solver->ApplyItem(*puzzle, *state->GetCurrentLocation(), *state)) {
              idle = 0;
              return;
            }
            const std::vector<Action> next = level.solver->Clicks(*puzzle, *state->GetCurrentLocation());
            if (!next.empty()) {
              Press(next.front());
              ++clicks;
              idle = 0;
            }
            return;
          }
          case Done:
            return;
          }
        },
        6000);
  } catch (const tsr::Exception& e) {
    ADD_FAILURE() << Narrow(e.GetText());
  }
  EXPECT_EQ(13, result);
  // The lock, the maze and the mechanism go with their puzzles.
  if (state->GetCurrentLocation()) {
    const std::set<std::wstring> shown = PartsShown(*state->GetCurrentLocation());
    for (const std::wstring& part : Parts(level.kind))
      EXPECT_FALSE(shown.count(part)) << Narrow(part) << " stays after its puzzle";
  }
  EXPECT_EQ(Done, phase) << "stopped in phase " << phase << " after " << frames << " frames";
  EXPECT_FALSE(left.empty());
  EXPECT_EQ(left, resumed) << "the return brings back the board that was left";
  EXPECT_GT(leftSkip, 0.0f);
  EXPECT_GE(resumedSkip, leftSkip) << "the skip bar goes on from where it was";
  EXPECT_GT(clicks, 0);
  RefCounterPtr<const tsr::XmlNode> stored;
  ASSERT_TRUE(state->GetMinigameState(level.kind, stored));
  EXPECT_EQ(L"true", stored->GetString(L"Solved", L""));
  // The puzzle went only once its screen had shown the ending through.
  EXPECT_TRUE(Logged(L"Minigame solved [" + gameName + L"]")) << closingFrames << " closing frames drawn";
  EXPECT_GE(closingFrames, level.closingFrames);
  // Then every kind's wrapper faded its solved glow in over the puzzle.
  EXPECT_GE(glowFrames, 20) << "the closing glow was drawn in " << glowFrames << " frames";
  // The solved board stays while the glow fades in and the sparks die: well
  // over a second and a half, not replaced by what follows at once.
  EXPECT_GE(endingFrames, 100) << "the solved board was shown " << endingFrames << " frames";
  // Opened, the puzzle says its goal first, before the first move.
  EXPECT_FALSE(goal.empty());
  EXPECT_EQ(Narrow(goal), remarkAtFirstMove) << "the first remark before the first move";
  // Nothing of the room lies over the puzzle.
  EXPECT_TRUE(looked);
  EXPECT_EQ(std::vector<std::string>(), overThePuzzle);
}

// One Ctrl+H and no other input: the hint plays the solution on the board
// and takes it back; the puzzle stays, a save during the hint stores the
// board from before it, and the level does not go on. The puzzle is drawn
// and calculated with the location's "minigame" layer.
TEST_F(PuzzleLevelsTest, ACollapseHintInTheGameNeitherEndsNorStoresThePuzzle) {
  tsr::GameRandom::Seed(11);
  ASSERT_TRUE(runner->RunGoToLevelCheat(L"WORKSHOP_1"));
  enum Phase { Starting, Hinting, After, Done } phase = Starting;
  int idle = 0;
  int hintFrames = 0;
  int afterFrames = 0;
  int changedSaves = 0;
  int checkpoint = -2;
  bool onTheLayer = false;
  bool wentAway = false;
  std::wstring before;
  RefCounterPtr<DelveCore::LocLayer> layer;
  const int result = RunWith(
      [&] {
        if (SendQueued())
          return;
        auto* puzzle = dynamic_cast<DelveCore::CollapsePuzzleScreen*>(Puzzle());
        if (phase != Starting && phase != Done && !puzzle) {
          wentAway = true;
          phase = Done;
          QuitToMenu();
          return;
        }
        switch (phase) {
        case Starting:
          if (!puzzle) {
            FindWhatTheLevelAsksFor();
            return;
          }
          if (++idle < 10 || puzzle->IsAnimating())
            return;
          layer = state->GetCurrentLocation()->GetRootLayer().GetChild(L"minigame");
          ASSERT_TRUE(layer);
          onTheLayer = layer->HasRenderSinks(DelveCore::e_RenderZOrder_LayerOver, false);
          before = StoredNow(L"Collapse");
          checkpoint = CheckpointNow();
          PushKeys({wintest::KeyEvent(windowId, true, SDL_SCANCODE_LCTRL, KMOD_LCTRL),
                    wintest::KeyEvent(windowId, true, SDL_SCANCODE_H, KMOD_LCTRL)});
          PushKeys({wintest::KeyEvent(windowId, false, SDL_SCANCODE_H, KMOD_LCTRL),
                    wintest::KeyEvent(windowId, false, SDL_SCANCODE_LCTRL, 0)});
          phase = Hinting;
          return;
        case Hinting:
          if (puzzle->IsPlayingHint()) {
            ++hintFrames;
            if (StoredNow(L"Collapse") != before)
              ++changedSaves;
          } else if (hintFrames > 0) {
            phase = After;
          }
          return;
        case After:
          if (++afterFrames < 60)
            return;
          phase = Done;
          QuitToMenu();
          return;
        case Done:
          return;
        }
      },
      6000);
  EXPECT_EQ(13, result);
  EXPECT_EQ(Done, phase);
  EXPECT_TRUE(onTheLayer) << "the puzzle is drawn on another layer than \"minigame\"";
  EXPECT_GT(hintFrames, 0) << "Ctrl+H started no hint";
  EXPECT_FALSE(wentAway) << "the hint ended the puzzle";
  EXPECT_EQ(0, changedSaves) << "a save during the hint stored the hint's moves";
  EXPECT_EQ(checkpoint, CheckpointNow()) << "the level went on";
  EXPECT_FALSE(state->GetStateFlag(L"Collapse_WasSkipped"));
  RefCounterPtr<const tsr::XmlNode> stored;
  ASSERT_TRUE(state->GetMinigameState(L"Collapse", stored));
  EXPECT_EQ(before, Board(*stored)) << "leaving after the hint stores the board as it was";
  EXPECT_EQ(L"instructions/CollapsePuzzle", state->GetNextLevelHint());
}

// Where the remark bubble stands on the window with the text while the
// puzzle shows: laid out from the title's bubble layout, at the puzzle's place.
tsr::RectT<float> BubbleRect(const DelveCore::MinigameEffectsScreen& puzzle, const std::wstring& text) {
  const tsr::ScreenRefCounterPtr<tsr::MessageScreen> bubbleTemplate = new tsr::MessageScreen(
      puzzle.GetContext(), tsr::ProgressInfo::NoProgress(), L"project/Screens/GameUI/RemarkUI");
  tsr::MessageDefinition definition;
  definition.text = text;
  const RefCounterPtr<tsr::MessageScreen> bubble = bubbleTemplate->CreateInstance(definition, true, true);
  puzzle.LoadRemarkPlace(bubble->Placement());
  tsr::RectT<float> rect;
  EXPECT_TRUE(bubble->GetScreenRect(rect));
  return bubble->GetCoordConv().WorldToWindowFloat(rect);
}

// Opened, a puzzle says its goal in the remark bubble: in either language
// the bubble covers nothing the puzzle draws, its board, pieces and buttons,
// in either of the game's windows.
void PuzzleLevelsTest::CheckTheBubbleWithItsGoal(const tsr::VideoMode& mode) {
  const PuzzleLevel& level = GetParam();
  // The game's window and world.
  window->SetVideoMode(mode, false);
  RefCounterPtr<const tsr::WorldProjection> world;
  tsr::GameContext::CreateWorldProjection(*tsr::FrameworkSettings(), *renderer, world);
  context->SetWorldProjection(*world);
  renderer->SetWorldProjection(world.Get());
  wintest::Pump(3);
  tsr::GameRandom::Seed(11);
  ASSERT_TRUE(runner->RunGoToLevelCheat(tsr::CharConv::ToUpper(level.name)));
  // What the puzzle and its wrapper draw, as a frame drew it.
  std::vector<tsr::RectT<float>> drawn;
  // The bubble with the goal, by language.
  std::vector<std::pair<std::string, tsr::RectT<float>>> bubbles;
  int openFrames = 0;
  int idle = 0;
  bool cleared = false;
  const int result = RunWith(
      [&] {
        if (SendQueued() || !bubbles.empty())
          return;
        DelveCore::MinigameScreen* puzzle = Puzzle();
        if (!puzzle || state->GetCurrentLocationName() != level.location) {
          FindWhatTheLevelAsksFor();
          return;
        }
        idle = level.solver->IsBusy(*puzzle) ? 0 : idle + 1;
        if (++openFrames < 60 || idle < 10)
          return;
        // A frame drawn afresh with the board still.
        if (!cleared) {
          tsr::SpriteDrawLog::Clear();
          cleared = true;
          return;
        }
        const std::vector<std::pair<const void*, tsr::SpriteDrawing>> frame = tsr::SpriteDrawLog::GetAll();
        // The puzzle's graphics: those it draws alone.
        tsr::SpriteDrawLog::Clear();
        Wrapper()->RenderScene();
        Wrapper()->tsr::TScreen::RenderScene();
        std::set<const void*> own;
        for (const auto& drawing : tsr::SpriteDrawLog::GetAll())
          own.insert(drawing.first);
        // A backdrop drawn over the whole window (in tiles, maybe) lies under anything.
        std::map<const void*, tsr::RectT<float>> spans;
        for (const auto& drawing : frame) {
          const auto span = spans.find(drawing.first);
          const tsr::RectT<float>& r = drawing.second.window;
          if (span == spans.end())
            spans.emplace(drawing.first, r);
          else
            span->second = tsr::RectT<float>(
                std::min(span->second.left, r.left), std::min(span->second.top, r.top),
                std::max(span->second.right, r.right), std::max(span->second.bottom, r.bottom));
        }
        const auto backdrop = [&](const void* graphic) {
          const tsr::RectT<float>& span = spans.at(graphic);
          return span.left <= 0 && span.top <= 0 && span.right >= static_cast<float>(mode.GetWidth()) &&
                 span.bottom >= static_cast<float>(mode.GetHeight());
        };
        for (const auto& drawing : frame) {
          if (own.count(drawing.first) && !backdrop(drawing.first))
            drawn.push_back(drawing.second.window);
        }
        std::wstring goal;
        puzzle->GetInstructionsId(goal);
        const std::wstring language = tsr::ResourceLoader::Instance().GetLanguageId();
        for (const wchar_t* shownIn : {L"EN", L"DE"}) {
          tsr::ResourceLoader::Instance().SetLanguageId(shownIn);
          const std::wstring text = tsr::TextResourceLoader::Current().Project().GetText(L"Remarks/" + goal);
          bubbles.emplace_back(Narrow(shownIn), BubbleRect(*Wrapper(), text));
        }
        tsr::ResourceLoader::Instance().SetLanguageId(language);
        QuitToMenu();
      },
      6000);
  EXPECT_EQ(13, result);
  ASSERT_FALSE(bubbles.empty()) << "the puzzle never showed still";
  ASSERT_FALSE(drawn.empty());
  std::vector<std::string> covered;
  for (const auto& bubble : bubbles) {
    for (const tsr::RectT<float>& r : drawn) {
      if (r.Intersects(bubble.second))
        covered.push_back(bubble.first + " bubble " + Text(bubble.second) + " over " + Text(r));
    }
  }
  EXPECT_EQ(std::vector<std::string>(), covered);
}

TEST_P(PuzzleLevelsTest, TheBubbleWithItsGoalCoversNothingOfThePuzzle) {
  CheckTheBubbleWithItsGoal(tsr::VideoMode(800, 600, 32));
  CheckTheBubbleWithItsGoal(tsr::VideoMode(1024, 768, 32));
}

// The message box the wrapper asks "Skip?" with, while it is open.
class OpenMessage : public tsr::ScreenEventSink {
public:
  void OnInitScreenLoop(tsr::Screen& screen, bool) override {
    if (auto* message = dynamic_cast<tsr::MessageScreen*>(&screen))
      open = message;
  }
  void OnQuitScreenLoop(tsr::Screen& screen) override {
    if (&screen == open.Get())
      open = nullptr;
  }
  tsr::ScreenRefCounterPtr<tsr::MessageScreen> open;
};

// The middle of a control on the window, as the screen maps it.
Point Middle(const tsr::TScreen& screen, const tsr::TButton& button) {
  const tsr::RectT<float> r = screen.GetCoordConv().WorldToWindowFloat(button.GetPlacementRect(true));
  return Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
}

// Once the skip gauge has filled, a click on "Skip" asks the demo's
// question: "No" keeps the puzzle as it was, "Yes" then ends it stored
// solved and skipped, and the level goes on.
TEST_F(PuzzleLevelsTest, TheSkipQuestionAnsweredNoKeepsThePuzzleAndYesSkipsIt) {
  const mwtest::ScopedEnv boxes("MW_NO_MESSAGE_BOX", nullptr);
  OpenMessage message;
  manager->GetScreenEvents().AddSink(message);
  tsr::GameRandom::Seed(11);
  ASSERT_TRUE(runner->RunGoToLevelCheat(L"WORKSHOP_1"));
  enum Phase { Starting, Ready, Asked, AfterNo, AfterYes, Done } phase = Starting;
  const wchar_t* answer = L"No";
  int idle = 0;
  int asked = 0;
  int afterNo = 0;
  int checkpoint = -2;
  std::wstring before, afterNoBoard;
  bool skippedAfterNo = false, keptAfterNo = true;
  const int result = RunWith(
      [&] {
        if (SendQueued())
          return;
        DelveCore::MinigameEffectsScreen* wrapper = Wrapper();
        switch (phase) {
        case Starting:
          if (!wrapper) {
            FindWhatTheLevelAsksFor();
            return;
          }
          if (++idle < 10)
            return;
          before = Board(wrapper->GetGameScreen().GetGameState());
          checkpoint = CheckpointNow();
          phase = Ready;
          return;
        case Ready:
          if (!wrapper->GetSkipButton().IsEnabled())
            return;
          Press(Middle(*wrapper, wrapper->GetSkipButton()));
          asked = 0;
          phase = Asked;
          return;
        case Asked: {
          if (!message.open || ++asked < 10)
            return;
          for (const RefCounterPtr<tsr::TButton>& button : message.open->GetButtons()) {
            if (button->GetObjectName() == answer)
              Press(Middle(*message.open, *button));
          }
          phase = answer == std::wstring(L"No") ? AfterNo : AfterYes;
          return;
        }
        case AfterNo:
          if (message.open || ++afterNo < 60)
            return;
          keptAfterNo = wrapper && !wrapper->IsSkipped();
          if (!keptAfterNo) {
            phase = Done;
            QuitToMenu();
            return;
          }
          skippedAfterNo = state->GetStateFlag(L"Collapse_WasSkipped");
          afterNoBoard = Board(wrapper->GetGameScreen().GetGameState());
          answer = L"Yes";
          phase = Ready;
          return;
        case AfterYes:
          // The next level may show its own puzzle at once.
          if (!LevelWentOn(L"workshop_1", checkpoint))
            return;
          phase = Done;
          QuitToMenu();
          return;
        case Done:
          return;
        }
      },
      6000);
  manager->GetScreenEvents().RemoveSink(message);
  EXPECT_EQ(13, result);
  EXPECT_EQ(Done, phase) << "stopped in phase " << phase;
  EXPECT_TRUE(keptAfterNo) << "\"No\" ended the puzzle";
  EXPECT_FALSE(skippedAfterNo);
  EXPECT_EQ(before, afterNoBoard) << "\"No\" changed the board";
  EXPECT_TRUE(Logged(L"Minigame skipped [Collapse]"));
  EXPECT_FALSE(Logged(L"Minigame solved [Collapse]"));
  EXPECT_TRUE(state->GetStateFlag(L"Collapse_WasSkipped"));
  RefCounterPtr<const tsr::XmlNode> stored;
  ASSERT_TRUE(state->GetMinigameState(L"Collapse", stored));
  EXPECT_EQ(L"true", stored->GetString(L"Solved", L""));
  EXPECT_TRUE(LevelWentOn(L"workshop_1", checkpoint)) << "the level did not go on past the puzzle";
}

INSTANTIATE_TEST_SUITE_P(
    Demo, PuzzleLevelsTest,
    testing::Values(
        PuzzleLevel{L"workshop_1", L"Collapse", L"workshop", std::make_shared<CollapseSolver>(), 1},
        PuzzleLevel{L"workshop_2", L"Calculate", L"workshop", std::make_shared<CalculateSolver>(), 1},
        PuzzleLevel{L"workshop_3", L"Maze", L"workshop", std::make_shared<MazeSolver>()},
        PuzzleLevel{L"workshop_4", L"SlidingPuzzle", L"workshop", std::make_shared<SlidingSolver>(), 1},
        PuzzleLevel{L"workshop_5", L"Difference", L"workshop", std::make_shared<DifferenceSolver>(), 1},
        PuzzleLevel{L"workshop_6", L"DynJigsaw", L"workshop", std::make_shared<DynJigsawSolver>()},
        PuzzleLevel{L"workshop_7", L"InfluenceActivator", L"workshop", std::make_shared<ActivatorSolver>(),
                    1},
        PuzzleLevel{L"tower_1", L"Pivot", L"tower", std::make_shared<PivotSolver>(), 1},
        PuzzleLevel{L"tower_2", L"Jigsaw", L"tower", std::make_shared<JigsawSolver>()},
        PuzzleLevel{L"tower_3", L"JigsawTangram", L"tower", std::make_shared<TangramSolver>(), 1},
        PuzzleLevel{L"tower_4", L"Interlocked", L"tower", std::make_shared<InterlockedSolver>()},
        PuzzleLevel{L"tower_5", L"Way", L"tower", std::make_shared<WaySolver>(), 1}),
    [](const testing::TestParamInfo<PuzzleLevel>& info) { return Narrow(info.param.kind); });

} // namespace
