// The puzzles built of pieces (jigsaw, tangram, dynamic jigsaw) over the demo
// data: every layout a player would call solved from what is drawn ends the
// puzzle, laid with the mouse piece by piece, each a few units off its exact
// place.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/MiniGames/DrawnFigure.h"
#include "DelveCore/MiniGames/DynJigsawTestSupport.h"
#include "DelveCore/MiniGames/JigsawScreenSupport.h"
#include "Support/DrawnPictures.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using drawnfig::Layout;
using drawnfig::PointF;
using drawnfig::RectF;
using tsr::RefCounterPtr;

// A few units off the exact place, within every snap distance.
const PointF c_Offsets[] = {{3, -2}, {-2, 3}, {4, 1}, {-3, -3}, {1, 4}};

// Where and at what turn the tile was last drawn, in world units.
bool Drawn(const DelveCore::JigsawTile& tile, RectF& box, int& turn) {
  tsr::SpriteDrawing drawing;
  if (!tile.image || !tsr::SpriteDrawLog::Find(*tile.image->GetSprite(), drawing))
    return false;
  box = drawing.map.WindowFloatToWorld(drawing.window);
  turn = (static_cast<int>(std::lround(drawing.angle / 45.0f)) % 8 + 8) % 8;
  return true;
}

std::string Describe(const Layout& layout) {
  std::ostringstream out;
  for (const drawnfig::Lay& lay : layout)
    out << ' ' << tsr::CharConv::WToU8(lay.name) << '@' << lay.box.x << ',' << lay.box.y << '/' << lay.turn;
  return out.str();
}

class JigsawLooksSolvedTest : public jigsawtest::JigsawScreenFixture {
protected:
  void SetUp() override {
    JigsawScreenFixture::SetUp();
    CopyTangramData();
  }
  void TearDown() override {
    Close();
    location = nullptr;
    JigsawScreenFixture::TearDown();
  }
  // The tangram over the fixture's state (a fresh one unless kept).
  void OpenTangram(bool freshState = true) {
    const std::string xml = "<Location>" + loctest::Group("Folder", "root", 0, false, "", "") + "</Location>";
    location =
        new DelveCore::Location(L"tower", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
    Open(new DelveCore::JigsawTangramPuzzleScreen(*location, *manager,
                                                  L"project/Screens/MiniGames/JigsawTangramPuzzle",
                                                  tsr::ProgressInfo::NoProgress()),
         freshState);
  }

  // The group (of one tile) whose tile has this image.
  int GroupOf(const tsr::TImage* image) const {
    for (size_t i = 0; i < state->gameField.size(); ++i) {
      for (const DelveCore::JigsawTile& tile : state->gameField[i].tiles) {
        if (tile.image.Get() == image)
          return static_cast<int>(i);
      }
    }
    return -1;
  }
  // A point the group takes a press at, near the middle of its drawn box.
  bool PointOn(int index, const RectF& box, PointF& at) const {
    double best = 1e9;
    for (float y = box.top + 1; y < box.bottom; y += 2) {
      for (float x = box.left + 1; x < box.right; x += 2) {
        const double d = std::hypot(x - (box.left + box.right) / 2, y - (box.top + box.bottom) / 2);
        // Well inside what shows of the group, so that the pointer's whole pixel lies on it.
        bool inside = d < best;
        for (int j = -2; j <= 2 && inside; j += 2) {
          for (int i = -2; i <= 2 && inside; i += 2) {
            int hit = -1;
            inside = puzzle->GetJigsawEngine().HitTest(PointF(x + i, y + j), hit) && hit == index;
          }
        }
        if (inside) {
          best = d;
          at = PointF(x, y);
        }
      }
    }
    return best < 1e9;
  }

  void DragBy(const PointF& at, const PointF& by) {
    MoveTo(at);
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    MoveTo(PointF(at.x + 30, at.y + 30));
    MoveTo(PointF(at.x + by.x, at.y + by.y));
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    Frame();
  }
  // Moves the topmost group that hides part of the box out of the way.
  bool Uncover(int index, const RectF& box) {
    const DelveCore::JigsawPuzzleEngine& engine = puzzle->GetJigsawEngine();
    for (float y = box.top + 2; y < box.bottom; y += 4) {
      for (float x = box.left + 2; x < box.right; x += 4) {
        int hit = -1;
        RectF over;
        int turn = 0;
        PointF at;
        if (!engine.HitTest(PointF(x, y), hit) || hit == index ||
            !Drawn(state->gameField[static_cast<size_t>(hit)].tiles[0], over, turn) ||
            !PointOn(hit, over, at))
          continue;
        DragBy(at, PointF(0, over.top < 300 ? 150.0f : -150.0f));
        return true;
      }
    }
    return false;
  }

  // Takes a loose piece that looks like the lay's piece, turns it with
  // right clicks and drags it so that its turned box lands `off` from the
  // lay's place.
  bool LayPiece(const drawnfig::Lay& lay, const std::map<std::wstring, drawnfig::Look>& looks,
                const PointF& off, std::vector<PointF>& laid) {
    const DelveCore::JigsawPuzzleEngine& engine = puzzle->GetJigsawEngine();
    const drawnfig::Look wanted = drawnfig::Turned(looks.at(lay.name), lay.turn);
    const tsr::TImage* image = nullptr;
    int wantedTurn = lay.turn;
    for (size_t i = state->gameField.size(); i-- > 0 && !image;) {
      const DelveCore::JigsawTileGroup& group = state->gameField[i];
      RectF box;
      int turn = 0;
      // A piece of the lay's look takes the lay's turn, another that can show it the first turn that does.
      const drawnfig::Look& look = looks.at(group.tiles[0].name);
      const std::vector<int> turns = drawnfig::TurnsBetween(look, wanted);
      if (group.tiles.size() != 1 || engine.IsAtHome(group) || !Drawn(group.tiles[0], box, turn) ||
          turns.empty())
        continue;
      const bool placed = std::any_of(laid.begin(), laid.end(), [&box](const PointF& p) {
        return std::hypot(p.x - box.left, p.y - box.top) < 12;
      });
      if (placed)
        continue;
      image = group.tiles[0].image.Get();
      wantedTurn = drawnfig::Same(look, looks.at(lay.name)) ? lay.turn : turns.front();
    }
    for (int step = 0; image && step < 12; ++step) {
      const int index = GroupOf(image);
      RectF box;
      int turn = 0;
      PointF at;
      if (index < 0 || !Drawn(state->gameField[static_cast<size_t>(index)].tiles[0], box, turn))
        return false;
      if (!PointOn(index, box, at)) {
        if (!Uncover(index, box))
          return false;
      } else if (turn == wantedTurn) {
        DragBy(at, PointF(lay.box.x + off.x - box.left, lay.box.y + off.y - box.top));
        laid.push_back(lay.box);
        return true;
      } else {
        MoveTo(at);
        Click(tsr::e_MouseButton_Right);
        Frame();
      }
    }
    return false;
  }

  // Lays out every layout (forwards, or backwards for every other one) on
  // a fresh shuffle; gives the layouts that did not end the puzzle.
  std::vector<std::string> Play(const std::vector<drawnfig::Part>& parts,
                                const std::vector<Layout>& layouts) {
    std::map<std::wstring, drawnfig::Look> looks;
    for (const drawnfig::Part& part : parts)
      looks[part.name] = part.look;
    std::vector<std::string> unsolved;
    for (size_t n = 0; n < layouts.size(); ++n) {
      Layout layout = layouts[n];
      if (n % 2 == 1)
        std::reverse(layout.begin(), layout.end());
      state->SetSolved(false);
      puzzle->GetJigsawEngine().RestartGame();
      Frame();
      std::vector<PointF> laid;
      bool all = true;
      for (size_t i = 0; i < layout.size() && all; ++i)
        all = LayPiece(layout[i], looks, c_Offsets[i % 5], laid);
      Frame();
      if (!all || !state->IsSolved())
        unsolved.push_back(std::string(all ? "not solved:" : "a piece could not be laid:") +
                           Describe(layout));
    }
    return unsolved;
  }

  RefCounterPtr<DelveCore::Location> location;
};

TEST_F(JigsawLooksSolvedTest, EveryPictureThatLooksWholeEndsTheJigsaw) {
  const mwtest::DrawLogOn log;
  Open(new DelveCore::JigsawPuzzleScreen(*manager, L"project/Screens/MiniGames/JigsawPuzzle",
                                         tsr::ProgressInfo::NoProgress()));
  const std::vector<drawnfig::Part> parts = drawnfig::PartsOf(*puzzle, L"minigames/JigsawPuzzle", false);
  ASSERT_FALSE(parts.empty()) << "nothing shows where the picture goes";
  const std::vector<Layout> layouts = drawnfig::SolvedLayouts(parts, 64);
  ASSERT_FALSE(layouts.empty());
  const std::vector<std::string> unsolved = Play(parts, layouts);
  EXPECT_TRUE(unsolved.empty()) << unsolved.size() << " of " << layouts.size() << ", first:" << unsolved[0];
}

TEST_F(JigsawLooksSolvedTest, EveryFilledFigureEndsTheTangram) {
  const mwtest::DrawLogOn log;
  OpenTangram();
  const std::vector<drawnfig::Part> parts =
      drawnfig::PartsOf(*puzzle, L"minigames/JigsawTangramPuzzle", true);
  ASSERT_FALSE(parts.empty()) << "nothing shows where the figure goes";
  const std::vector<Layout> layouts = drawnfig::SolvedLayouts(parts, 64);
  // Three big triangles and the two small ones as a fourth, in any of the
  // square's quarters, the small ones either way round.
  EXPECT_EQ(48u, layouts.size());
  const std::vector<std::string> unsolved = Play(parts, layouts);
  EXPECT_TRUE(unsolved.empty()) << unsolved.size() << " of " << layouts.size() << ", first:" << unsolved[0];
}

TEST_F(JigsawLooksSolvedTest, ATangramResumedWithEqualPiecesInEachOthersPlacesEndsWithItsLastPiece) {
  const mwtest::DrawLogOn log;
  OpenTangram();
  const std::vector<drawnfig::Part> parts =
      drawnfig::PartsOf(*puzzle, L"minigames/JigsawTangramPuzzle", true);
  ASSERT_FALSE(parts.empty()) << "nothing shows where the figure goes";
  std::map<std::wstring, drawnfig::Look> looks;
  std::map<std::wstring, RectF> places;
  for (const drawnfig::Part& part : parts) {
    looks[part.name] = part.look;
    places[part.name] = part.place;
  }
  // A layout with the most pieces away from their own places.
  const auto away = [&places](const Layout& layout) {
    int count = 0;
    for (const drawnfig::Lay& lay : layout) {
      const RectF& own = places.at(lay.name);
      count += std::hypot(lay.box.x - own.left, lay.box.y - own.top) > 12 ? 1 : 0;
    }
    return count;
  };
  const std::vector<Layout> layouts = drawnfig::SolvedLayouts(parts, 64);
  ASSERT_FALSE(layouts.empty());
  const Layout layout =
      *std::max_element(layouts.begin(), layouts.end(),
                        [&away](const Layout& a, const Layout& b) { return away(a) < away(b); });
  ASSERT_GE(away(layout), 3) << Describe(layout);

  // All but the last piece laid, the game saved and resumed in a new screen.
  std::vector<PointF> laid;
  for (size_t i = 0; i + 1 < layout.size(); ++i)
    ASSERT_TRUE(LayPiece(layout[i], looks, c_Offsets[i % 5], laid)) << Describe(layout);
  ASSERT_FALSE(state->IsSolved());
  RefCounterPtr<DelveCore::JigsawState> resumed = new DelveCore::JigsawState;
  minitest::RoundTrip(*state, *resumed);
  Close();
  state = resumed;
  OpenTangram(false);
  size_t locked = 0;
  for (const DelveCore::JigsawTileGroup& group : state->gameField)
    locked += puzzle->GetJigsawEngine().IsAtHome(group) ? 1 : 0;
  EXPECT_EQ(layout.size() - 1, locked) << "laid pieces came loose:" << Describe(layout);
  ASSERT_TRUE(LayPiece(layout.back(), looks, c_Offsets[0], laid));
  Frame();
  EXPECT_TRUE(state->IsSolved()) << Describe(layout);
}

// The dynamic jigsaw's row, built where its slots are drawn.
class DynJigsawLooksSolvedTest : public objtest::RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    dynjigtest::CopyDemoData(m_temp.Path() + "/data");
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    puzzle = nullptr;
    manager->ReleaseScreens();
    manager = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void Show() {
    puzzle = new DelveCore::DynJigsawPuzzleScreen(*manager, L"project/Screens/MiniGames/DynJigsawPuzzle",
                                                  tsr::ProgressInfo::NoProgress());
    state = new DelveCore::DynJigsawState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    minitest::EnterMouse(*window);
    Frame();
  }
  void Frame() { minitest::RunFrame(*renderer, *puzzle); }
  DelveCore::DynJigsawPuzzleEngine& Engine() { return puzzle->GetDynJigsawEngine(); }
  void MoveTo(const PointF& world) {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    window->GetMouseInput().FireMouseMove(
        tsr::PointT<int>(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))));
  }
  // The screen's picture drawn one tile high and a tile wide per slot: the row.
  bool DrawnRow(RectF& row) {
    const int slots = Engine().GetGameFieldSize();
    const RectF& tile = Engine().GetTileRect();
    for (const RefCounterPtr<tsr::TObject>& object : puzzle->GetObjects().GetObjectVector()) {
      const auto* image = dynamic_cast<const tsr::TImage*>(object.Get());
      tsr::SpriteDrawing drawing;
      if (!image || !image->GetSprite() || !tsr::SpriteDrawLog::Find(*image->GetSprite(), drawing))
        continue;
      const RectF r = drawing.map.WindowFloatToWorld(drawing.window);
      if (std::abs(r.GetWidth() - slots * tile.GetWidth()) < 2 &&
          std::abs(r.GetHeight() - tile.GetHeight()) < 2) {
        row = r;
        return true;
      }
    }
    return false;
  }
  // Drags the loose tile of these columns by a point of its own so that its
  // top-left lands at the point.
  bool LayTile(const std::vector<std::vector<std::wstring>>& columns, const PointF& topLeft,
               std::vector<PointF>& laid) {
    const auto& groups = Engine().GetState().groups;
    for (size_t g = groups.size(); g-- > 0;) {
      const DelveCore::DynJigsawTile& tile = groups[g][0];
      if (groups[g].size() != 1 || tile.columns != columns ||
          std::find(laid.begin(), laid.end(), tile.initialPosition) != laid.end())
        continue;
      laid.push_back(tile.initialPosition);
      PointF from;
      bool found = false;
      // Near the tile's middle, well inside it, so that the pointer's whole pixel lies on it.
      for (int ring = 0; ring < 24 && !found; ++ring) {
        for (int k = 0; k < 8 * std::max(ring, 1) && !found; ++k) {
          const double angle = 2 * 3.14159265 * k / (8 * std::max(ring, 1));
          from = dynjigtest::TileCentre(Engine(), tile) + PointF(static_cast<float>(ring * std::cos(angle)),
                                                                 static_cast<float>(ring * std::sin(angle)));
          found = true;
          for (int j = -2; j <= 2 && found; j += 2) {
            for (int i = -2; i <= 2 && found; i += 2)
              found = Engine().HitTest(from + PointF(static_cast<float>(i), static_cast<float>(j))) ==
                      static_cast<int>(g);
          }
        }
      }
      if (!found)
        return false;
      MoveTo(from);
      window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
      Frame();

      // Picked up, the tile stands upright about the pointer.
      const PointF to = from + topLeft - Engine().GetState().groups.back()[0].position;
      for (int step = 1; step <= 8; ++step) {
        MoveTo(from + (to - from) * (step / 8.0f));
        Frame();
      }
      window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
      Frame();
      return true;
    }
    return false;
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<DelveCore::DynJigsawPuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::DynJigsawState> state;
};

TEST_F(DynJigsawLooksSolvedTest, EveryRowThatLooksWholeWhereItIsDrawnEndsThePuzzle) {
  const mwtest::DrawLogOn log;
  int equalTiles = 0;
  // Strips of three seeds, and those of later seeds with tiles that look alike.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    tsr::GameRandom::Seed(seed);
    Show();
    RectF row;
    ASSERT_TRUE(DrawnRow(row)) << "nothing shows where the row goes";
    const float width = Engine().GetTileRect().GetWidth();
    // The designed order; tiles that look alike may stand in each other's slots.
    const std::vector<DelveCore::DynJigsawTile> designed = dynjigtest::TilesBySlot(*state);
    std::vector<size_t> order(designed.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    std::vector<std::vector<size_t>> orders;
    do {
      bool alike = true;
      for (size_t i = 0; i < order.size(); ++i)
        alike = alike && designed[order[i]].columns == designed[i].columns;
      if (alike)
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    equalTiles += orders.size() > 1 ? 1 : 0;
    if (orders.size() == 1 && seed > 3) {
      puzzle->SetActive(false);
      puzzle = nullptr;
      continue;
    }
    // Laid left to right, right to left and from the middle out.
    const std::vector<std::vector<int>> sequences{{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2, 0, 3}};
    for (const std::vector<size_t>& assignment : orders) {
      for (const std::vector<int>& sequence : sequences) {
        Engine().RestartGame();
        Frame();
        std::vector<PointF> laid;
        for (size_t n = 0; n < sequence.size(); ++n) {
          const size_t slot = static_cast<size_t>(sequence[n]);
          const PointF at(row.left + static_cast<float>(slot) * width + c_Offsets[n].x,
                          row.top + c_Offsets[n].y);
          ASSERT_TRUE(LayTile(designed[assignment[slot]].columns, at, laid))
              << "seed " << seed << " slot " << slot;
        }
        EXPECT_TRUE(puzzle->IsSolved()) << "seed " << seed << ", laid in the order " << sequence[0]
                                        << sequence[1] << sequence[2] << sequence[3];
      }
    }
    puzzle->SetActive(false);
    puzzle = nullptr;
  }
  // Some strip had two tiles that look alike.
  EXPECT_GT(equalTiles, 0);
}

} // namespace
