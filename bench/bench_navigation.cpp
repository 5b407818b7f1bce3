// The navigation highlight of the game state on a ring-closed grid of 100
// locations with four open passages each, against a plain breadth-first
// search over an adjacency array that finds the same first passage.
#include "ObjectBenchSupport.h"
#include "Paired.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An even side puts the farthest location exactly half way round, 5 steps in each direction.
const int c_Side = 10;
const int c_Count = c_Side * c_Side;

std::string Name(int index) {
  return "L" + std::to_string(index);
}

// North, east, south and west, closing over the edges.
std::array<int, 4> Neighbours(int index) {
  // Adding c_Side - 1 instead of subtracting 1 keeps the left side of % from going negative.
  // Location 0 gets 90 to the north, 1 to the east, 10 to the south and 9 to the west.
  const int x = index % c_Side, y = index / c_Side;
  return {((y + c_Side - 1) % c_Side) * c_Side + x, y * c_Side + (x + 1) % c_Side,
          ((y + 1) % c_Side) * c_Side + x, y * c_Side + (x + c_Side - 1) % c_Side};
}

void WriteGrid(const std::filesystem::path& data) {
  std::string tree = "<Locations><StartLocation>L0</StartLocation>";
  for (int i = 0; i < c_Count; ++i) {
    tree += "<Location><Name>" + Name(i) + "</Name><Source>" + Name(i) + ".loc</Source></Location>";
    std::string layers, settings = "<Settings>";
    const std::array<int, 4> next = Neighbours(i);
    for (int p = 0; p < 4; ++p) {
      // The same number is the ExtractId in the layers and the Object tag in the settings, and so
      // ties a passage to its destination. Passages are written in the order of Neighbours, which
      // lets the benchmark compare passage 0 of the game with index 0 of the plain search.
      const std::string id = std::to_string(p + 1);
      layers += "<Group><Type>LocationPassage</Type><Name>p" + id + "</Name><ExtractId>" + id +
                "</ExtractId><Position>0, 10, 0, 10</Position></Group>";
      settings += "<Object" + id + "><GotoLocation>" + Name(next[p]) +
                  "</GotoLocation><InitiallyOpen>true</InitiallyOpen></Object" + id + ">";
    }
    benchsupport::Write(
        data / "xml/locations" / (Name(i) + ".xml"),
        "<Location><Group><Type>Folder</Type><Name>root</Name><Group><Type>Folder</Type><Name>"
        "level</Name>" +
            layers + "</Group></Group></Location>");
    benchsupport::Write(data / "xml/locations" / (Name(i) + "_settings.xml"), settings + "</Settings>");
  }
  benchsupport::Write(data / "xml/locations.xml", tree + "</Locations>");
}

// The first passage index of a shortest way through open passages, or -1.
// The visits and the queue are the caller's, sized once, as the game keeps
// its own.
int PlainFirstPassage(const std::vector<std::array<int, 4>>& adjacency,
                      const std::vector<std::array<bool, 4>>& open, int from, int target,
                      std::vector<int>& first, std::vector<int>& queue) {
  // In first, -2 marks a location not reached yet and -1 the start; any other value is the passage
  // by which the way leaves the start. Both vectors need a slot for each location. A location is
  // marked when it is queued, so it is queued only once and the queue cannot overflow.
  std::fill(first.begin(), first.end(), -2);
  std::size_t head = 0, tail = 0;
  queue[tail++] = from;
  first[static_cast<std::size_t>(from)] = -1;
  while (head < tail) {
    const int at = queue[head++];
    for (int p = 0; p < 4; ++p) {
      const int next = adjacency[static_cast<std::size_t>(at)][static_cast<std::size_t>(p)];
      if (first[static_cast<std::size_t>(next)] != -2 ||
          !open[static_cast<std::size_t>(at)][static_cast<std::size_t>(p)])
        continue;
      // Only the start's neighbours get a passage number of their own; the others inherit it. From
      // 0, location 90 gets 0 and location 1 gets 1, and 80, reached from 90, gets 0 as well.
      first[static_cast<std::size_t>(next)] = at == from ? p : first[static_cast<std::size_t>(at)];
      // Locations are reached in order of distance, so the first arrival is by a shortest way and
      // the search can stop. If the target is the start itself, it is already marked and the
      // result is -1.
      if (next == target)
        return first[static_cast<std::size_t>(next)];
      queue[tail++] = next;
    }
  }
  return -1;
}

void BM_NavigationHighlightVsPlainSearch(benchmark::State& state) {
  char pattern[] = "/tmp/mw_bench_navigation_XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root(pattern);
  WriteGrid(root / "data/GameData");
  // Singletons left from earlier work are dropped and both folders set before the game state is
  // made, since it loads the grid from them.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  tsr::ApplicationDataStorage::Instance().SetCustomLocation(tsr::CharConv::AToW((root / "appdata").string()));
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW((root / "data").string()));
  {
    // The inner scope releases the game and its passages before the singletons are deleted and the
    // folder is removed.
    const tsr::RefCounterPtr<DelveCore::GameState> game =
        new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    // The far corner of the ring-closed grid: ten passages away.
    const int target = (c_Side / 2) * c_Side + c_Side / 2;
    game->SetNextLevel(L"normal-world", tsr::CharConv::AToW(Name(target)));
    // The grid names L0 as the start location, which is why the plain search below starts from 0.
    DelveCore::Location& start = *game->GetCurrentLocation();
    std::vector<std::array<int, 4>> adjacency;
    for (int i = 0; i < c_Count; ++i)
      adjacency.push_back(Neighbours(i));
    const std::vector<std::array<bool, 4>> open(c_Count, std::array<bool, 4>{true, true, true, true});
    std::vector<int> first(c_Count), queue(c_Count);
    std::vector<tsr::RefCounterPtr<DelveCore::LocPassage>> passages;
    DelveCore::GetLocationPassages(start, passages);
    paired::Run(
        state,
        [&] {
          const paired::Clock::time_point begin = paired::Clock::now();
          game->HighlightPassages(start);
          // The clock is read before the result is checked, so the check costs the highlight
          // nothing. A wrong passage gives -1 in place of a time.
          const double seconds = paired::Seconds(begin);
          return passages[0]->IsPassageHighlighted() ? seconds : -1.0;
        },
        [&] {
          const paired::Clock::time_point begin = paired::Clock::now();
          int way = PlainFirstPassage(adjacency, open, 0, target, first, queue);
          benchmark::DoNotOptimize(way);
          const double seconds = paired::Seconds(begin);
          return way == 0 ? seconds : -1.0;
        },
        "highlight", "plain", "us", 1e6);
  }
  // The data folder is reset and the singletons are deleted while the files still exist; the
  // folder goes last.
  tsr::ResourceLoader::Instance().SetDataDirectory(L"");
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_NavigationHighlightVsPlainSearch)->UseManualTime();

} // namespace
