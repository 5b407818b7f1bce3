// The Collapse hint's solution search on full boards of random colours from
// the game's random source (each run the same boards): colours and size.
#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The board goes through the XML parser, so the engine is given settings in the form a level file
// would have. colours must lie between 1 and 4, because it is the divisor of the random number and
// the result indexes the four names.
tsr::RefCounterPtr<tsr::SettingsNode> Level(int colours, int size) {
  const char* names[] = {"red", "green", "blue", "gold"};
  // Seeding on each call makes the board depend on the arguments alone, whatever drew random
  // numbers before.
  tsr::GameRandom::Seed(11);
  std::string xml =
      "<C><FieldSize>" + std::to_string(size) + ", " + std::to_string(size) + "</FieldSize><Levels><Level>";
  for (int r = 1; r <= size; ++r) {
    xml += "<Row" + std::to_string(r) + ">";
    // Commas go before every cell but the first, so a size of 3 gives a row like red,blue,red.
    for (int c = 0; c < size; ++c)
      xml += std::string(c ? "," : "") + names[tsr::GameRandom::Rand() % colours];
    xml += "</Row" + std::to_string(r) + ">";
  }
  xml += "</Level></Levels></C>";
  tsr::RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(xml.data(), static_cast<uint32_t>(xml.size()), L"level.xml");
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
}

void BM_CollapseHint(benchmark::State& state) {
  DelveCore::CollapsePuzzleEngine engine;
  // Parsing and loading stay outside the timed loop. Args({3, 16}) means three colours on a 16 by
  // 16 board.
  engine.LoadConfiguration(*Level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  DelveCore::CollapsePuzzleEngine::Points path;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine.GetHelp(path));
}

} // namespace

BENCHMARK(BM_CollapseHint)->Args({3, 16})->Args({4, 8})->Unit(benchmark::kMillisecond);
