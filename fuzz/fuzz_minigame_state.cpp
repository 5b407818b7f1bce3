// Arbitrary bytes read as the saved state of each puzzle kind, handed to an
// engine of that kind, played a little and saved again. Only tsr::Exception
// may leave the load; the engine must end with a game of its own level.
#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

tsr::RefCounterPtr<tsr::XmlNode> Parse(const std::string& text) {
  tsr::RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"fuzz.xml");
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  return root;
}

tsr::RefCounterPtr<tsr::SettingsNode> Config(const char* xml) {
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{Parse(xml)});
}

void Save(const DelveCore::MinigameState& state) {
  tsr::RefCounterPtr<tsr::XmlNode> out;
  tsr::XmlFactory::CreateNewRoot(L"out", out);
  state.Save(*out);
}

template <class State, class Engine> void Adopt(Engine& engine, const tsr::XmlNode& node) {
  tsr::RefCounterPtr<State> state = new State;
  try {
    state->Load(node);
  } catch (const tsr::Exception&) {
    return;
  }
  engine.SetGameState(*state);
  if (&engine.GetGameState() != state.Get())
    std::abort();
  engine.IsSolved();
  Save(*state);
}

// The engine configured with one level of the given settings, then given the state.
template <class State, class Engine>
void ConfigureAndAdopt(Engine& engine, const char* configXml, const tsr::XmlNode& node) {
  engine.LoadConfiguration(*Config(configXml));
  Adopt<State>(engine, node);
}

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
  for (int i = 0; i < 4; ++i)
    engine.Click(tsr::PointT<int>(i % 2, i / 2));
}

void Maze(const tsr::XmlNode& node) {
  DelveCore::MazeArea area;
  area.start = tsr::RectT<float>(0, 0, 10, 10);
  area.finish = tsr::RectT<float>(50, 50, 60, 60);
  DelveCore::MazePuzzleEngine engine(area);
  tsr::RefCounterPtr<tsr::Image> player = new tsr::Image(2, 2, tsr::e_PixelType_RGBA8);
  player->FillWithZeroes();
  tsr::RefCounterPtr<DelveCore::PieceMask> click = new DelveCore::PieceMask(*player, false);
  engine.SetPlayer(L"player", *player, *click);
  Adopt<DelveCore::MazeState>(engine, node);
  engine.MoveTo(tsr::PointT<float>(55, 55), true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  tsr::RefCounterPtr<tsr::XmlNode> root;
  try {
    root = Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const tsr::Exception&) {
    return 0;
  }
  Collapse(*root);
  Calculate(*root);
  Sliding(*root);
  Maze(*root);
  return 0;
}
