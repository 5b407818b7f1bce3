#pragma once
// How a player solves each puzzle kind of the demo: from the board as it
// stands, the window points to click or the drags to make, and the items a
// puzzle needs from the inventory.
#include "DelveCore/Game/DrawnPixels.h"
#include "DelveCore/MiniGames/DrawnFigure.h"
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "DelveCore/MiniGames/SlidingSearch.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>
#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>
#include <DelveCore/MiniGames/Calculate/CalculateState.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/Difference/DifferencePuzzleScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>
#include <DelveCore/MiniGames/Maze/MazeArea.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameScreen.h>
#include <DelveCore/MiniGames/PieceMask.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>
#include <DelveCore/MiniGames/Sliding/SlidingState.h>
#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/CharConv.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace puzzlesolvers {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;
using mwtest::TurnedBy;

// Solvers aim at what the renderer drew, never at where a puzzle's own input
// conversion says its pieces are: a puzzle whose hit areas lie off its
// drawing misses their presses. The test switches the sprite draw log on
// (mwtest::DrawLogOn).

// The map from world to window that the sprite was last drawn with.
inline tsr::CoordConv DrawnMap(const tsr::Sprite& sprite) {
  tsr::SpriteDrawing drawing;
  if (!tsr::SpriteDrawLog::Find(sprite, drawing))
    ADD_FAILURE() << "a sprite the solver aims at was never drawn";
  return drawing.map;
}

// The map the screen's own images were last drawn with.
inline tsr::CoordConv DrawnMap(const tsr::TScreen& screen) {
  tsr::SpriteDrawing drawing;
  for (const RefCounterPtr<tsr::TObject>& object : screen.GetObjects().GetObjectVector()) {
    const auto* image = dynamic_cast<const tsr::TImage*>(object.Get());
    if (image && image->GetSprite() && tsr::SpriteDrawLog::Find(*image->GetSprite(), drawing))
      return drawing.map;
  }
  ADD_FAILURE() << "no image of the puzzle was drawn";
  return drawing.map;
}

inline Point ToWindow(const tsr::CoordConv& drawn, const PointF& world) {
  const PointF at = drawn.WorldToWindowFloat(world);
  return Point(static_cast<int>(at.x), static_cast<int>(at.y));
}

inline Point ToWindow(const tsr::TScreen& screen, const PointF& world) {
  return ToWindow(DrawnMap(screen), world);
}

// Where the screen's world point behind one of its window points is drawn.
inline Point Redrawn(const tsr::TScreen& screen, const Point& window) {
  return ToWindow(screen, screen.GetCoordConv().WindowToWorld(window));
}

// The middle of the image's drawn box on the window.
inline Point Centre(const tsr::TImage& image) {
  tsr::SpriteDrawing drawing;
  if (!tsr::SpriteDrawLog::Find(*image.GetSprite(), drawing))
    ADD_FAILURE() << "an image the solver aims at was never drawn";
  const tsr::RectT<float>& r = drawing.window;
  return Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
}

// The pictures that draw a location's object, through composites.
inline void AddGraphics(const DelveCore::LocGraphic* graphic, DrawnPixels::Graphics& graphics) {
  if (const auto* image = dynamic_cast<const DelveCore::LocImage*>(graphic)) {
    for (const RefCounterPtr<tsr::CapableGraphic>& sprite : image->GetSprites())
      graphics.push_back(sprite.Get());
  } else if (const auto* composite = dynamic_cast<const DelveCore::LocCompositeImage*>(graphic)) {
    for (const RefCounterPtr<DelveCore::LocGraphic>& member : composite->GetMembers())
      AddGraphics(member.Get(), graphics);
  }
}

inline DrawnPixels::Graphics GraphicsOf(const DelveCore::LocObject& object) {
  DrawnPixels::Graphics graphics;
  AddGraphics(object.GetImage(), graphics);
  return graphics;
}

// The pictures of every object of the location.
inline DrawnPixels::Graphics GraphicsOf(const DelveCore::Location& location) {
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location.GetObjects(objects);
  DrawnPixels::Graphics graphics;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
    AddGraphics(object->GetImage(), graphics);
  return graphics;
}

// Applies the inventory item at the window point, as a drop from the
// inventory does; the item must have been found on the way.
inline void ApplyAt(DelveCore::Location& location, DelveCore::GameState& state, const std::wstring& item,
                    const Point& at) {
  if (!state.GetInventory()->IsItemInInventory(item)) {
    ADD_FAILURE() << "the inventory lacks " << tsr::CharConv::WToA(item);
    return;
  }
  EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, location.ApplyInventory(at, at, item))
      << tsr::CharConv::WToA(item);
}

// A click, with the left button unless told, or a drag from one point to
// another, held still there for a number of frames before the release.
struct Action {
  Action(const Point& at, uint8_t button = SDL_BUTTON_LEFT) : from(at), to(at), button(button) {}
  Action(const Point& from, const Point& to, int hold = 0)
      : from(from), to(to), button(SDL_BUTTON_LEFT), hold(hold) {}
  Point from;
  Point to;
  uint8_t button;
  int hold = 0;
};

// Sends actions to the window as a player makes them, one batch of events a
// frame: the press, for a drag the pointer's way in eight steps, and the release.
class ActionQueue {
public:
  void Press(uint32_t windowId, const Action& action) {
    const auto motion = [windowId](const Point& p) { return wintest::MotionEvent(windowId, p.x, p.y, 0); };
    m_batches.push_back({motion(action.from),
                         wintest::ButtonEvent(windowId, true, action.button, action.from.x, action.from.y)});
    if (action.from != action.to) {
      for (int step = 1; step <= 8; ++step)
        m_batches.push_back({motion(Point(action.from.x + (action.to.x - action.from.x) * step / 8,
                                          action.from.y + (action.to.y - action.from.y) * step / 8))});
    }
    for (int frame = 0; frame < action.hold; ++frame)
      m_batches.push_back({});
    m_batches.push_back({wintest::ButtonEvent(windowId, false, action.button, action.to.x, action.to.y)});
  }
  void Push(std::vector<SDL_Event> batch) { m_batches.push_back(std::move(batch)); }
  // Where an event goes when set and it takes it; else into SDL's queue.
  std::function<bool(const SDL_Event&)> send;
  // Sends the next batch; false when none was left.
  bool SendNext() {
    if (m_batches.empty())
      return false;
    for (const SDL_Event& event : m_batches.front()) {
      if (!send || !send(event))
        wintest::Push(event);
    }
    m_batches.pop_front();
    return true;
  }
  bool IsEmpty() const { return m_batches.empty(); }

private:
  std::deque<std::vector<SDL_Event>> m_batches;
};

// How a player solves one kind: the window points to click, in order, from
// the board as it stands; empty once nothing is left to do.
class Solver {
public:
  virtual ~Solver() = default;
  virtual bool IsBusy(DelveCore::MinigameScreen&) const { return false; }
  // The next item the puzzle needs from the inventory and the window pixel
  // where its hole is drawn; false when none is missing.
  virtual bool ItemDrop(DelveCore::MinigameScreen&, DelveCore::Location&, std::wstring& /*item*/,
                        Point& /*at*/) const {
    return false;
  }
  // Gives the puzzle the next item it needs, as a drop on its hole does; false when none is missing.
  bool ApplyItem(DelveCore::MinigameScreen& puzzle, DelveCore::Location& location,
                 DelveCore::GameState& state) const {
    std::wstring item;
    Point at;
    if (!ItemDrop(puzzle, location, item, at))
      return false;
    ApplyAt(location, state, item, at);
    return true;
  }
  virtual std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle,
                                     DelveCore::Location& location) const = 0;
};

class CollapseSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    auto& screen = dynamic_cast<DelveCore::CollapsePuzzleScreen&>(puzzle);
    return screen.IsAnimating() || screen.IsPlayingHint();
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::CollapsePuzzleScreen&>(puzzle);
    DelveCore::CollapsePuzzleEngine::Points path;
    std::vector<Action> clicks;
    if (!screen.GetCollapseEngine().GetHelp(path))
      return clicks;
    for (const Point& cell : path) {
      Point at;
      EXPECT_TRUE(screen.GetCellWindowPoint(cell, at));
      clicks.push_back(Redrawn(screen, at));
    }
    return clicks;
  }
};

// Turns every drum on its upper half until it shows its winning position,
// which a skip shows on a copy of the board.
class CalculateSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return dynamic_cast<DelveCore::CalculatePuzzleScreen&>(puzzle).GetRotatingDrum() >= 0;
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::CalculatePuzzleScreen&>(puzzle);
    DelveCore::CalculatePuzzleEngine& engine = screen.GetCalculateEngine();
    RefCounterPtr<DelveCore::CalculateState> probe = new DelveCore::CalculateState;
    minitest::RoundTrip(screen.GetGameState(), *probe);
    DelveCore::CalculatePuzzleEngine copy;
    copy.LoadConfiguration(*tsr::EasySettings(L"minigames/CalculatePuzzle"));
    copy.SetGameState(*probe);
    copy.SetSolved();
    std::vector<Action> clicks;
    for (int d = 0; d < engine.GetDrumCount(); ++d) {
      if (engine.GetDrumPosition(d) == probe->drumPositions[static_cast<size_t>(d)])
        continue;
      const tsr::RectT<float> hole = screen.GetDrumHoles()[static_cast<size_t>(d)];
      // The drums are drawn through their holes, not with the screen's
      // images: the map of the strip copy that showed.
      tsr::SpriteDrawing drawing;
      bool shown = false;
      for (tsr::TImage* strip : screen.GetSymbolStrips(d))
        shown = shown || tsr::SpriteDrawLog::Find(*strip->GetSprite(), drawing);
      EXPECT_TRUE(shown) << "drum " << d << " was never drawn";
      const tsr::CoordConv drawn = drawing.map;
      clicks.push_back(ToWindow(drawn, PointF((hole.left + hole.right) / 2, hole.top + 5)));
      break;
    }
    return clicks;
  }
};

// Along the workshop maze's corridors: right, down the gap on the right,
// left, down the gap on the left; each click walks straight to its corner.
class MazeSolver : public Solver {
public:
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle,
                             DelveCore::Location& location) const override {
    auto& screen = dynamic_cast<DelveCore::MazePuzzleScreen&>(puzzle);
    DelveCore::MazePuzzleEngine& engine = screen.GetMazeEngine();
    if (engine.IsSolved())
      return {};
    return Ahead(Corners(DelveCore::MazeArea::FromLocation(location)), engine.GetPosition(),
                 DrawnMap(screen));
  }
  // The corners of the way from the start to the finish.
  static std::vector<PointF> Corners(const DelveCore::MazeArea& area) {
    const tsr::RectT<float> start = area.start;
    const tsr::RectT<float> finish = area.finish;
    const float startY = (start.top + start.bottom) / 2;
    // The corridor between the two walls.
    const float middleY = std::floor((start.bottom + finish.top) / 2);
    // The gap at the right end of the first wall.
    const float gapX = start.left + 320;
    return {{gapX, startY},
            {gapX, middleY},
            {(finish.left + finish.right) / 2, middleY},
            {(finish.left + finish.right) / 2, (finish.top + finish.bottom) / 2}};
  }
  // The clicks on the corners still ahead of a player standing at `at`. A
  // click lands on the world point behind its whole window pixel, which is
  // the corner itself only where the window shows the location at its own
  // size: the player has reached a corner when it is drawn at that corner's
  // click.
  static std::vector<Action> Ahead(const std::vector<PointF>& corners, const PointF& at,
                                   const tsr::CoordConv& drawn) {
    const PointF shown = drawn.WorldToWindowFloat(at);
    std::vector<Action> clicks;
    for (const PointF& corner : corners) {
      const Point click = ToWindow(drawn, corner);
      if (std::fabs(shown.x - static_cast<float>(click.x)) < 1.0f &&
          std::fabs(shown.y - static_cast<float>(click.y)) < 1.0f)
        clicks.clear();
      else
        clicks.push_back(click);
    }
    return clicks;
  }
};

// The cells to click, found by a breadth-first search to the solved layout.
class SlidingSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return dynamic_cast<DelveCore::SlidingPuzzleScreen&>(puzzle).IsSliding();
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::SlidingPuzzleScreen&>(puzzle);
    const auto& state = dynamic_cast<const DelveCore::SlidingState&>(screen.GetGameState());
    const int columns = state.fieldSize.x;
    minitest::TileNames start;
    minitest::TileNames goal(state.gameField.size());
    for (const auto& tile : state.gameField) {
      start.push_back(tile.name);
      goal[static_cast<size_t>(tile.home.x + columns * tile.home.y)] = tile.name;
    }
    std::vector<Action> clicks;
    for (const Point& cell : minitest::SlidingClicks(start, goal, columns))
      clicks.push_back(Redrawn(screen, screen.GetCellWindowPoint(cell)));
    return clicks;
  }
};

// Clicks each piece not yet found, on the left pane.
class DifferenceSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return !dynamic_cast<DelveCore::DifferencePuzzleScreen&>(puzzle).GetFadingIn().empty();
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::DifferencePuzzleScreen&>(puzzle);
    DelveCore::DifferencePuzzleEngine& engine = screen.GetDifferenceEngine();
    const auto& level = engine.SelectedConfiguration();
    std::vector<Action> clicks;
    for (int piece = 0; piece < engine.GetPieceCount(); ++piece) {
      if (engine.IsPieceFound(static_cast<unsigned long>(piece)))
        continue;
      const auto& sample = level.pieces[static_cast<size_t>(piece)];
      const Point size = sample.mask->GetMaskSize();
      clicks.push_back(ToWindow(screen, PointF(level.leftPaneRect.left + sample.position.x + size.x / 2.0f,
                                               level.leftPaneRect.top + sample.position.y + size.y / 2.0f)));
    }
    return clicks;
  }
};

// Turns every pipe until it stands as designed.
class WaySolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return dynamic_cast<DelveCore::WayPuzzleScreen&>(puzzle).IsFading();
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::WayPuzzleScreen&>(puzzle);
    DelveCore::WayPuzzleEngine& engine = screen.GetWayEngine();
    std::vector<Action> clicks;
    if (screen.GetGameState().IsSolved())
      return clicks;
    for (const DelveCore::WayTile& pipe : engine.GetPipes()) {
      for (int turn = engine.GetRotationSteps(pipe.position); turn % 4 != 0; ++turn)
        clicks.push_back(ToWindow(screen, screen.GetCellWorldPoint(pipe.position)));
    }
    return clicks;
  }
};

// The six keys go into their keyholes; then the activators whose one turn
// each opens every piston, found over all subsets.
class ActivatorSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return !Screen(puzzle).GetMovingPistons().empty();
  }
  bool ItemDrop(DelveCore::MinigameScreen& puzzle, DelveCore::Location& location, std::wstring& item,
                Point& at) const override {
    DelveCore::InfluenceActivatorPuzzleEngine& engine = Screen(puzzle).GetActivatorEngine();
    for (int i = 0; i < engine.GetPistonCount(); ++i) {
      if (engine.IsActivatorInserted(i))
        continue;
      const std::wstring keyhole = DelveCore::InfluenceActivatorPuzzleScreen::c_Keyholes[i];
      std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
      location.GetObjects(objects);
      for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
        if (object->Design().GetReferenceName(false) != keyhole)
          continue;
        // Where the keyhole's picture shows, under nothing of the location.
        DrawnPixels drawn;
        if (!drawn.Nearest(
                GraphicsOf(*object), GraphicsOf(location), puzzle.GetWindow().GetVideoMode(),
                [](const Point&) { return true; }, at)) {
          ADD_FAILURE() << "the keyhole " << tsr::CharConv::WToA(keyhole) << " shows nowhere";
          return false;
        }
        item = DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems[i];
        return true;
      }
      ADD_FAILURE() << "no keyhole " << tsr::CharConv::WToA(keyhole);
    }
    return false;
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = Screen(puzzle);
    const auto& state = screen.GetActivatorEngine().GetState();
    const int n = state.GetPistonCount();
    std::vector<Action> clicks;
    for (unsigned subset = 1; subset < (1u << n) && clicks.empty(); ++subset) {
      std::vector<DelveCore::e_PistonState> pistons = state.pistons;
      for (int a = 0; a < n; ++a) {
        if (subset & (1u << a)) {
          for (int p : state.connections[static_cast<size_t>(a)])
            pistons[static_cast<size_t>(p)] = pistons[static_cast<size_t>(p)] == DelveCore::e_PistonState_Open
                                                  ? DelveCore::e_PistonState_Closed
                                                  : DelveCore::e_PistonState_Open;
        }
      }
      if (!std::all_of(pistons.begin(), pistons.end(),
                       [](DelveCore::e_PistonState p) { return p == DelveCore::e_PistonState_Open; }))
        continue;
      for (int a = 0; a < n; ++a) {
        if (subset & (1u << a))
          clicks.push_back(Centre(screen.GetActivatorImage(a)));
      }
    }
    return clicks;
  }

private:
  static DelveCore::InfluenceActivatorPuzzleScreen& Screen(DelveCore::MinigameScreen& puzzle) {
    return dynamic_cast<DelveCore::InfluenceActivatorPuzzleScreen&>(puzzle);
  }
};

// The keys found in the tower go into their holders; then each disk's key is
// turned until the disk stands at 0.
class PivotSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    return !Screen(puzzle).GetTurningKeys().empty();
  }
  bool ItemDrop(DelveCore::MinigameScreen& puzzle, DelveCore::Location&, std::wstring& item,
                Point& at) const override {
    auto& screen = Screen(puzzle);
    DelveCore::PivotPuzzleEngine& engine = screen.GetPivotEngine();
    for (int d = 0; d < engine.GetDiskCount(); ++d) {
      if (engine.IsKeyActive(d))
        continue;
      // Where the holder's picture shows.
      DrawnPixels drawn;
      if (!drawn.Nearest(
              {screen.GetHolder(d).GetSprite().Get()}, {}, screen.GetWindow().GetVideoMode(),
              [](const Point&) { return true; }, at)) {
        ADD_FAILURE() << "the holder of disk " << d << " shows nowhere";
        return false;
      }
      item = engine.GetKeyItems()[static_cast<size_t>(d)];
      return true;
    }
    return false;
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = Screen(puzzle);
    DelveCore::PivotPuzzleEngine& engine = screen.GetPivotEngine();
    std::vector<Action> clicks;
    for (int d = 0; d < engine.GetDiskCount(); ++d) {
      for (int p = engine.GetDiskPosition(d); p != 0; p = (p + 1) % engine.GetDiskPositionsCount())
        clicks.push_back(Centre(screen.GetHolder(d)));
    }
    return clicks;
  }

private:
  static DelveCore::PivotPuzzleScreen& Screen(DelveCore::MinigameScreen& puzzle) {
    return dynamic_cast<DelveCore::PivotPuzzleScreen&>(puzzle);
  }
};

// Builds the strip's row where its slots are drawn, by the puzzle's own
// rules: a tile whose left column's elements are all flat in the settings
// first, then each slot takes a loose tile that AreColumnsCompatible (the
// elements' bond lists) lets follow the tile before it, choosing again where
// a choice leads nowhere. The tiles are read from every place their element
// pictures were drawn in the last frame: a tile is a block of elements drawn
// at one turn where the puzzle's tile grid puts them. The row is the
// screen's picture drawn as wide as the slots.
class DynJigsawSolver : public Solver {
public:
  // One element picture as drawn: its world middle, size, turn and order.
  struct Element {
    std::wstring name;
    PointF middle;
    PointF size;
    float angle;
    int order;
  };
  // A tile as drawn: the top-left of its straight box, its turn and its
  // elements column by column (indices into the drawn elements).
  struct Tile {
    PointF position;
    float angle;
    std::vector<std::vector<size_t>> columns;
  };

  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override { return Engine(puzzle).IsDragging(); }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    const DelveCore::DynJigsawPuzzleEngine& engine = Engine(puzzle);
    std::vector<Action> drags;
    tsr::RectT<float> row;
    tsr::CoordConv drawn = DrawnMap(engine);
    if (!DrawnRow(puzzle, engine, row, drawn)) {
      ADD_FAILURE() << "nothing shows where the strip's row goes";
      return drags;
    }
    const std::vector<Element> elements = DrawnElements(engine);
    const std::vector<Tile> tiles = DrawnTiles(engine, elements);
    if (tiles.empty()) {
      ADD_FAILURE() << "the strip's drawn elements make no tiles";
      return drags;
    }
    const float width = engine.GetTileRect().GetWidth();
    const int slots = engine.GetGameFieldSize();
    const auto slotAt = [&](int k) { return PointF(row.left + static_cast<float>(k) * width, row.top); };
    // The slot of the drawn row each tile lies on (-1: none).
    std::vector<int> slotOf;
    for (const Tile& tile : tiles) {
      int slot = -1;
      for (int k = 0; k < slots; ++k) {
        if (std::fabs(tile.angle) < 0.5f &&
            std::hypot(tile.position.x - slotAt(k).x, tile.position.y - slotAt(k).y) < 2)
          slot = k;
      }
      slotOf.push_back(slot);
    }
    const auto column = [&](size_t t, bool last) {
      std::vector<std::wstring> names;
      for (size_t e : last ? tiles[t].columns.back() : tiles[t].columns.front())
        names.push_back(elements[e].name);
      return names;
    };
    const auto fits = [&](size_t left, size_t right) {
      return engine.AreColumnsCompatible(column(left, true), column(right, false));
    };
    const auto straightLeft = [&](size_t t) {
      for (const std::wstring& name : column(t, false)) {
        if (!engine.GetElementSamples().at(name).flat)
          return false;
      }
      return true;
    };
    // The row, slot by slot: a tile already lying in a slot keeps it.
    std::vector<size_t> chain;
    std::vector<char> used(tiles.size(), 0);
    std::function<bool(int)> build = [&](int slot) {
      if (slot == slots)
        return true;
      for (size_t t = 0; t < tiles.size(); ++t) {
        const bool here = slotOf[t] == slot;
        bool occupied = false;
        for (size_t u = 0; u < tiles.size(); ++u)
          occupied = occupied || (slotOf[u] == slot && u != t);
        if (used[t] || (slotOf[t] >= 0 && !here) || (!here && occupied) ||
            (slot == 0 ? !straightLeft(t) : !fits(chain.back(), t)))
          continue;
        used[t] = 1;
        chain.push_back(t);
        if (build(slot + 1))
          return true;
        chain.pop_back();
        used[t] = 0;
      }
      return false;
    };
    if (static_cast<int>(tiles.size()) < slots || !build(0)) {
      ADD_FAILURE() << "the strip's " << tiles.size() << " drawn tiles make no row that fits";
      return drags;
    }
    // The first tile still to lay that shows a point no other tile covers.
    bool left = false;
    for (int slot = 0; slot < slots; ++slot) {
      const size_t t = chain[static_cast<size_t>(slot)];
      PointF local;
      left = left || slotOf[t] != slot;
      if (slotOf[t] == slot || !FreePoint(engine, elements, tiles, t, local))
        continue;
      drags.emplace_back(ToWindow(drawn, OnTile(engine, tiles[t], local)),
                         ToWindow(drawn, slotAt(slot) + local));
      return drags;
    }
    if (left)
      ADD_FAILURE() << "every tile still to lay is hidden under others";
    return drags;
  }

  // Where the tile shows its own point (in its straight box) in the world,
  // turned as the draw log turns a drawing about the tile's middle.
  static PointF OnTile(const DelveCore::DynJigsawPuzzleEngine& engine, const Tile& tile,
                       const PointF& local) {
    const tsr::RectT<float>& r = engine.GetTileRect();
    const PointF middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return tile.position + middle + TurnedBy(local - middle, tile.angle);
  }

  // Every place an element picture was drawn in the last frame.
  static std::vector<Element> DrawnElements(const DelveCore::DynJigsawPuzzleEngine& engine) {
    std::vector<Element> elements;
    for (const auto& sample : engine.GetElementSamples()) {
      const tsr::Sprite& sprite = *sample.second.image->GetSprite();
      for (const tsr::SpriteDrawing& drawing : tsr::SpriteDrawLog::FindAll(sprite)) {
        const tsr::RectT<float> box = drawing.map.WindowFloatToWorld(drawing.window);
        elements.push_back(
            Element{sample.first, PointF((box.left + box.right) / 2, (box.top + box.bottom) / 2),
                    PointF(static_cast<float>(sprite.GetWidth()), static_cast<float>(sprite.GetHeight())),
                    drawing.angle, drawing.order});
      }
    }
    return elements;
  }

  // The tiles the drawn elements make: each element belongs to one block of
  // the tile's grid of elements, drawn at one turn, each element lying
  // against its cell's left or right edge.
  static std::vector<Tile> DrawnTiles(const DelveCore::DynJigsawPuzzleEngine& engine,
                                      const std::vector<Element>& elements) {
    const tsr::PointT<int> grid = engine.GetTileSize();
    const tsr::RectT<float>& r = engine.GetTileRect();
    const PointF cell(r.GetWidth() / static_cast<float>(grid.x), r.GetHeight() / static_cast<float>(grid.y));
    // The middles the element may have in the cell (i, j) of a straight box at the origin.
    const auto middles = [&](const Element& e, int i, int j) {
      const float top = static_cast<float>(j) * cell.y + e.size.y / 2;
      return std::vector<PointF>{PointF(static_cast<float>(i) * cell.x + e.size.x / 2, top),
                                 PointF(static_cast<float>(i + 1) * cell.x - e.size.x / 2, top)};
    };
    const auto at = [&](const Tile& tile, const PointF& local) { return OnTile(engine, tile, local); };
    std::vector<Tile> candidates;
    for (const Element& seed : elements) {
      for (int i = 0; i < grid.x; ++i) {
        for (int j = 0; j < grid.y; ++j) {
          for (const PointF& m : middles(seed, i, j)) {
            Tile tile{PointF(), seed.angle, {}};
            tile.position = seed.middle - at(tile, m);
            bool whole = true;
            for (int x = 0; x < grid.x && whole; ++x) {
              tile.columns.emplace_back();
              for (int y = 0; y < grid.y && whole; ++y) {
                whole = false;
                for (size_t e = 0; e < elements.size() && !whole; ++e) {
                  if (std::fabs(elements[e].angle - tile.angle) > 0.5f)
                    continue;
                  for (const PointF& n : middles(elements[e], x, y)) {
                    const PointF p = at(tile, n);
                    whole = whole || std::hypot(p.x - elements[e].middle.x, p.y - elements[e].middle.y) < 1;
                  }
                  if (whole)
                    tile.columns.back().push_back(e);
                }
              }
            }
            bool known = !whole;
            for (const Tile& other : candidates)
              known = known || other.columns == tile.columns;
            if (!known)
              candidates.push_back(tile);
          }
        }
      }
    }
    // Candidates that take every element once.
    std::vector<Tile> tiles;
    std::vector<char> taken(elements.size(), 0);
    std::function<bool()> cover = [&]() {
      const auto free = std::find(taken.begin(), taken.end(), 0);
      if (free == taken.end())
        return true;
      const size_t first = static_cast<size_t>(free - taken.begin());
      for (const Tile& tile : candidates) {
        bool fits = false, clear = true;
        for (const auto& col : tile.columns) {
          for (size_t e : col) {
            fits = fits || e == first;
            clear = clear && !taken[e];
          }
        }
        if (!fits || !clear)
          continue;
        for (const auto& col : tile.columns) {
          for (size_t e : col)
            taken[e] = 1;
        }
        tiles.push_back(tile);
        if (cover())
          return true;
        tiles.pop_back();
        for (const auto& col : tile.columns) {
          for (size_t e : col)
            taken[e] = 0;
        }
      }
      return false;
    };
    if (!cover())
      tiles.clear();
    return tiles;
  }

  // A point of the tile, in its straight box, at the middle of one of its
  // cells that no element drawn above it covers.
  static bool FreePoint(const DelveCore::DynJigsawPuzzleEngine& engine, const std::vector<Element>& elements,
                        const std::vector<Tile>& tiles, size_t t, PointF& local) {
    const Tile& tile = tiles[t];
    const tsr::RectT<float>& r = engine.GetTileRect();
    const float w = r.GetWidth() / static_cast<float>(tile.columns.size());
    for (size_t i = 0; i < tile.columns.size(); ++i) {
      const float h = r.GetHeight() / static_cast<float>(tile.columns[i].size());
      for (size_t j = 0; j < tile.columns[i].size(); ++j) {
        local = PointF((static_cast<float>(i) + 0.5f) * w, (static_cast<float>(j) + 0.5f) * h);
        const PointF p = OnTile(engine, tile, local);
        bool covered = false;
        for (const Element& e : elements) {
          const PointF v = TurnedBy(p - e.middle, -e.angle);
          covered = covered || (e.order > elements[tile.columns[i][j]].order &&
                                std::fabs(v.x) < e.size.x / 2 && std::fabs(v.y) < e.size.y / 2);
        }
        if (!covered)
          return true;
      }
    }
    return false;
  }

  // The map the tiles were drawn with: that of an element sample a tile drew.
  static tsr::CoordConv DrawnMap(const DelveCore::DynJigsawPuzzleEngine& engine) {
    tsr::SpriteDrawing drawing;
    for (const auto& sample : engine.GetElementSamples()) {
      if (tsr::SpriteDrawLog::Find(*sample.second.image->GetSprite(), drawing))
        return drawing.map;
    }
    ADD_FAILURE() << "no tile was drawn";
    return drawing.map;
  }

  // The screen's picture drawn one tile high and one tile wide per slot, in world units.
  static bool DrawnRow(DelveCore::MinigameScreen& puzzle, const DelveCore::DynJigsawPuzzleEngine& engine,
                       tsr::RectT<float>& row, tsr::CoordConv& drawn) {
    const tsr::RectT<float>& tile = engine.GetTileRect();
    for (const RefCounterPtr<tsr::TObject>& object : puzzle.GetObjects().GetObjectVector()) {
      const auto* image = dynamic_cast<const tsr::TImage*>(object.Get());
      tsr::SpriteDrawing drawing;
      if (!image || !image->GetSprite() || !tsr::SpriteDrawLog::Find(*image->GetSprite(), drawing))
        continue;
      const tsr::RectT<float> r = drawing.map.WindowFloatToWorld(drawing.window);
      if (std::abs(r.GetWidth() - static_cast<float>(engine.GetGameFieldSize()) * tile.GetWidth()) < 2 &&
          std::abs(r.GetHeight() - tile.GetHeight()) < 2) {
        row = r;
        drawn = drawing.map;
        return true;
      }
    }
    return false;
  }

private:
  static DelveCore::DynJigsawPuzzleEngine& Engine(DelveCore::MinigameScreen& puzzle) {
    return dynamic_cast<DelveCore::DynJigsawPuzzleScreen&>(puzzle).GetDynJigsawEngine();
  }
};

// Lays a jigsaw's or a tangram's pieces by the level's configuration, aimed
// at what is drawn (drawnfig::PartsOf): the target's corner is where its
// picture was drawn, each piece's place in it comes from the configuration,
// and its look from the picture its settings name (its shape only in a
// figure of shapes). The pieces on the board are known by their names in the
// puzzle's state; where they lie and how they are turned, by the draw log.
// Each place not yet showing its look takes the topmost other piece
// that can show it, turned with right clicks (each drawn turn is read back
// from the draw log) and dragged by a point of its look that no piece drawn
// above covers.
class FigureSolver : public Solver {
public:
  // Shapes: pieces are told apart by their shape only; last: the last of the
  // layouts that fill the figure (equal pieces swapped), else the designed one.
  FigureSolver(bool shapes, bool last) : m_shapes(shapes), m_last(last) {}
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    auto& screen = dynamic_cast<DelveCore::JigsawPuzzleScreen&>(puzzle);
    const auto& field = dynamic_cast<const DelveCore::JigsawState&>(screen.GetGameState()).gameField;
    const std::wstring settings = dynamic_cast<DelveCore::JigsawTangramPuzzleScreen*>(&screen)
                                      ? L"minigames/JigsawTangramPuzzle"
                                      : L"minigames/JigsawPuzzle";
    const std::vector<drawnfig::Part> parts = drawnfig::PartsOf(screen, settings, m_shapes);
    if (parts.empty()) {
      ADD_FAILURE() << "nothing shows where the pieces go";
      return {};
    }
    std::map<std::wstring, drawnfig::Look> looks;
    for (const drawnfig::Part& part : parts)
      looks[part.name] = part.look;
    const std::vector<drawnfig::Layout> layouts = drawnfig::SolvedLayouts(parts, 64);
    const drawnfig::Layout& layout = m_last ? layouts.back() : layouts.front();
    // The pieces as drawn, topmost first.
    std::vector<Piece> pieces;
    for (int g = static_cast<int>(field.size()) - 1; g >= 0; --g) {
      for (const DelveCore::JigsawTile& tile : field[static_cast<size_t>(g)].tiles) {
        Piece piece{g, &tile, {}, {}, 0, {}, &looks.at(tile.name)};
        if (!tile.image || !tsr::SpriteDrawLog::Find(*tile.image->GetSprite(), piece.drawing))
          continue;
        piece.box = piece.drawing.map.WindowFloatToWorld(piece.drawing.window);
        piece.turn = (static_cast<int>(std::lround(piece.drawing.angle / 45.0f)) % 8 + 8) % 8;
        piece.shown = drawnfig::Turned(*piece.look, piece.turn);
        pieces.push_back(piece);
      }
    }
    const auto lies = [](const Piece& piece, const drawnfig::Look& look, const PointF& at) {
      return piece.turn % 2 == 0 && std::hypot(piece.box.left - at.x, piece.box.top - at.y) < 2 &&
             drawnfig::Same(piece.shown, look);
    };
    std::vector<char> done(pieces.size(), 0);
    std::vector<const drawnfig::Lay*> open;
    for (const drawnfig::Lay& lay : layout) {
      const drawnfig::Look wanted = drawnfig::Turned(looks.at(lay.name), lay.turn);
      bool shown = false;
      for (size_t p = 0; p < pieces.size() && !shown; ++p) {
        if (!done[p] && lies(pieces[p], wanted, lay.box)) {
          done[p] = 1;
          shown = true;
        }
      }
      if (!shown)
        open.push_back(&lay);
    }
    if (open.empty()) {
      if (!screen.GetJigsawEngine().IsSolved() && !m_reported) {
        ADD_FAILURE() << "every piece lies where the drawn figure wants it, but the puzzle goes on";
        m_reported = true;
      }
      return {};
    }
    // The first open place some piece in reach can show: a piece under
    // another comes out once that one has gone to its place.
    for (const drawnfig::Lay* place : open) {
      const drawnfig::Lay& lay = *place;
      const drawnfig::Look wanted = drawnfig::Turned(looks.at(lay.name), lay.turn);
      // Lone pieces before those of a group.
      for (bool lone : {true, false}) {
        for (size_t p = 0; p < pieces.size(); ++p) {
          const Piece& piece = pieces[p];
          if (done[p] || (field[static_cast<size_t>(piece.group)].tiles.size() == 1) != lone)
            continue;
          const std::vector<int> turns = drawnfig::TurnsBetween(looks.at(piece.tile->name), wanted);
          Point at;
          if (turns.empty() || !PressPoint(screen, pieces, p, at))
            continue;
          if (std::find(turns.begin(), turns.end(), piece.turn) == turns.end())
            return {Action(at, SDL_BUTTON_RIGHT)};
          const PointF on = piece.drawing.map.WindowToWorld(at);
          return {Action(at, ToWindow(piece.drawing.map, PointF(on.x + lay.box.x - piece.box.left,
                                                                on.y + lay.box.y - piece.box.top)))};
        }
      }
    }
    const drawnfig::Lay& lay = *open.front();
    std::ostringstream loose;
    for (size_t p = 0; p < pieces.size(); ++p) {
      Point at;
      if (!done[p])
        loose << " " << tsr::CharConv::WToU8(pieces[p].tile->name) << " at " << pieces[p].box.left << ","
              << pieces[p].box.top << " turned " << pieces[p].turn
              << (PressPoint(screen, pieces, p, at) ? "" : " (covered)");
    }
    ADD_FAILURE() << "no loose piece can show the look of " << tsr::CharConv::WToU8(lay.name)
                  << "; the loose pieces:" << loose.str();
    return {};
  }

private:
  // A piece as drawn: its group, its box in the world, its turn in steps of
  // 45 degrees, its look so turned and as designed.
  struct Piece {
    int group;
    const DelveCore::JigsawTile* tile;
    tsr::SpriteDrawing drawing;
    tsr::RectT<float> box;
    int turn;
    drawnfig::Look shown;
    const drawnfig::Look* look;
  };

  // The world point where the piece shows the point of its designed look
  // (relative to the look's middle), turned about the middle of its box.
  static PointF OnPiece(const Piece& piece, const PointF& v) {
    return drawnfig::Middle(piece.box) + TurnedBy(v, piece.drawing.angle);
  }

  // Whether the piece shows its own picture at the world point.
  static bool Shows(const Piece& piece, const PointF& at) {
    const PointF v = TurnedBy(at - drawnfig::Middle(piece.box), -piece.drawing.angle);
    return piece.look->At(static_cast<int>(std::floor(v.x / drawnfig::c_Step + piece.look->width / 2.0f)),
                          static_cast<int>(std::floor(v.y / drawnfig::c_Step + piece.look->height / 2.0f))) !=
           0;
  }

  // A window point on the piece's drawn look, near its middle, that no piece
  // drawn above it covers.
  static bool PressPoint(DelveCore::JigsawPuzzleScreen& screen, const std::vector<Piece>& pieces,
                         size_t index, Point& at) {
    const Piece& piece = pieces[index];
    const drawnfig::Look& look = *piece.look;
    const tsr::PointT<int> window = screen.GetWindow().GetVideoMode();
    std::vector<std::pair<double, PointF>> cells;
    for (int y = 1; y + 1 < look.height; ++y) {
      for (int x = 1; x + 1 < look.width; ++x) {
        if (look.At(x, y) && look.At(x - 1, y) && look.At(x + 1, y) && look.At(x, y - 1) && look.At(x, y + 1))
          cells.emplace_back(std::hypot(x - look.width / 2.0, y - look.height / 2.0),
                             OnPiece(piece, PointF((x + 0.5f - look.width / 2.0f) * drawnfig::c_Step,
                                                   (y + 0.5f - look.height / 2.0f) * drawnfig::c_Step)));
      }
    }
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& cell : cells) {
      const Point p = ToWindow(piece.drawing.map, cell.second);
      if (p.x < 0 || p.y < 0 || p.x >= window.x || p.y >= window.y)
        continue;
      const PointF world = piece.drawing.map.WindowToWorld(p);
      bool covered = false;
      for (const Piece& other : pieces) {
        if (other.drawing.order <= piece.drawing.order)
          continue;
        for (const PointF& d : {PointF(0, 0), PointF(-drawnfig::c_Step, 0), PointF(drawnfig::c_Step, 0),
                                PointF(0, -drawnfig::c_Step), PointF(0, drawnfig::c_Step)})
          covered = covered || Shows(other, world + d);
      }
      if (!covered) {
        at = p;
        return true;
      }
    }
    return false;
  }

  bool m_shapes;
  bool m_last;
  mutable bool m_reported = false;
};

// The picture jigsaw: pieces told apart by their pictures, laid as designed.
class JigsawSolver : public FigureSolver {
public:
  JigsawSolver() : FigureSolver(false, false) {}
};

// The tangram: pieces told apart by their shapes only, laid in the last
// layout that fills the figure, where equal pieces stand in each other's places.
class TangramSolver : public FigureSolver {
public:
  TangramSolver() : FigureSolver(true, true) {}
};

// Pulls each piece of the tower's frame out along its way, in an order in
// which nothing holds the next one.
class InterlockedSolver : public Solver {
public:
  bool IsBusy(DelveCore::MinigameScreen& puzzle) const override {
    const DelveCore::InterlockedPuzzleEngine& engine = Engine(puzzle);
    bool busy = engine.IsDragging();
    for (int i = 0; i < static_cast<int>(engine.GetPieces().size()); ++i)
      busy = busy || engine.IsSliding(i);
    return busy;
  }
  std::vector<Action> Clicks(DelveCore::MinigameScreen& puzzle, DelveCore::Location&) const override {
    enum { Top, Left, Right, Bottom, Bolt, Core };
    const std::pair<int, PointF> pulls[] = {{Top, {0, -60}},   {Left, {-60, 0}}, {Right, {60, 0}},
                                            {Bottom, {0, 60}}, {Bolt, {60, 0}},  {Core, {0, -60}}};
    const DelveCore::InterlockedPuzzleEngine& engine = Engine(puzzle);
    const auto& pieces = dynamic_cast<const DelveCore::InterlockedState&>(puzzle.GetGameState()).pieceStates;
    std::vector<Action> drags;
    for (const auto& pull : pulls) {
      if (pieces[static_cast<size_t>(pull.first)].released)
        continue;
      const tsr::RectT<float> r = engine.GetPieceRect(pull.first);
      const PointF from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      const tsr::CoordConv drawn =
          DrawnMap(*engine.GetPieces()[static_cast<size_t>(pull.first)].image->GetSprite());
      drags.emplace_back(ToWindow(drawn, from), ToWindow(drawn, from + pull.second));
    }
    return drags;
  }

private:
  static DelveCore::InterlockedPuzzleEngine& Engine(DelveCore::MinigameScreen& puzzle) {
    return dynamic_cast<DelveCore::InterlockedPuzzleScreen&>(puzzle).GetInterlockedEngine();
  }
};

} // namespace puzzlesolvers
