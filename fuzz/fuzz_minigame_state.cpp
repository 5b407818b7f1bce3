// Arbitrary bytes read as the saved state of each puzzle kind, handed to an
// engine of that kind, played a little and saved again. The engine must end
// with a game of its own level; a game read without damage reads back.
#include "MinigameFuzz.h"

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <Tessera/Imaging/Image.h>

#include <cstddef>
#include <cstdint>

namespace {

using minifuzz::Adopt;
using minifuzz::ConfigureAndAdopt;

// Plays a field of 4 by 3 cells, clicking x 0 to 3 at y 0. Process runs until it returns 0 after a
// click, so the moves of one click are finished before the next begins. At the end the moves are
// taken back until Undo has none left.
void Collapse(const tsr::XmlNode& node) {
  DelveCore::CollapsePuzzleEngine engine;
  ConfigureAndAdopt<DelveCore::CollapseState>(
      engine,
      "<C><FieldSize>4, 3</FieldSize><Levels><Level><Row1>a,a,b,fixed</Row1>"
      "<Row2>b,b,a</Row2><Row3>a</Row3></Level></Levels></C>",
      node);
  DelveCore::CollapsePuzzleEngine::Moves moves;
  for (int x = 0; x < 4; ++x) {
    engine.Click(tsr::PointT<int>(x, 0));
    while (engine.Process(moves) != 0) {
    }
  }
  while (engine.Undo()) {
  }
}

// The level connects two drums, while d runs from 0 to 2, so the last turn and the last query use
// an index beyond them.
void Calculate(const tsr::XmlNode& node) {
  DelveCore::CalculatePuzzleEngine engine;
  ConfigureAndAdopt<DelveCore::CalculateState>(
      engine,
      "<C><Levels><Level><DrumPositionsCount>4</DrumPositionsCount>"
      "<WinningPositions>1, 2</WinningPositions><Connections><Drum1>1</Drum1>"
      "<Drum2>2</Drum2></Connections></Level></Levels></C>",
      node);
  for (int d = 0; d < 3; ++d) {
    engine.RotateDrum(d, 1);
    engine.GetDiskPosition(d);
  }
}

void Sliding(const tsr::XmlNode& node) {
  DelveCore::SlidingPuzzleEngine engine;
  ConfigureAndAdopt<DelveCore::SlidingState>(
      engine,
      "<C><Levels><Level><GameFieldSize>2, 2</GameFieldSize><MinShuffleSteps>3"
      "</MinShuffleSteps><GameField><Row1>a, b</Row1><Row2>c, empty</Row2>"
      "</GameField></Level></Levels></C>",
      node);
  // The index covers the 2 by 2 field row by row: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is
  // (1, 1).
  for (int i = 0; i < 4; ++i)
    engine.Click(tsr::PointT<int>(i % 2, i / 2));
}

// This engine takes its level from the area passed to the constructor and not from a settings
// text, so the state goes through Adopt alone. The player is set before that, and the last move
// aims at (55, 55), a point inside the finish rectangle.
void Maze(const tsr::XmlNode& node) {
  DelveCore::MazeArea area;
  area.start = tsr::RectT<float>(0, 0, 10, 10);
  area.finish = tsr::RectT<float>(50, 50, 60, 60);
  DelveCore::MazePuzzleEngine engine(area);
  tsr::RefCounterPtr<tsr::Image> player = new tsr::Image(2, 2, tsr::e_PixelType_RGBA8);
  // The mask is built from these pixels, so they get a fixed value first.
  player->FillWithZeroes();
  tsr::RefCounterPtr<DelveCore::PieceMask> click = new DelveCore::PieceMask(*player, false);
  engine.SetPlayer(L"player", *player, *click);
  Adopt<DelveCore::MazeState>(engine, node);
  engine.MoveTo(tsr::PointT<float>(55, 55), true);
}

} // namespace

// One parsed document goes to all four kinds in turn, whichever kind it resembles. The node is
// passed as const and each function makes its own engine, so no engine state passes from one kind
// to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tsr::RefCounterPtr<tsr::XmlNode> root = minifuzz::ParseInput(data, size);
  if (!root)
    return 0;
  Collapse(*root);
  Calculate(*root);
  Sliding(*root);
  Maze(*root);
  return 0;
}
