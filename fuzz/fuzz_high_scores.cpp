// Arbitrary bytes as the "HighScores" document of the default player (plain
// XML or the compressed form), read into a table of five records of points
// and seconds. The table it reads holds at most five records, best first;
// saved and read again it holds the same records; a record added through
// the registrator keeps it so. Each input has a fresh folder.
#include "FuzzDataRoot.h"

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/HighScoresRegistrator.h>
#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<std::wstring, std::vector<long long>>;

// The records in a well-formed table, sorted by name and scores.
std::vector<Entry> Entries(const tsr::HighScoresTable& table) {
  std::vector<Entry> entries;
  tsr::ScoreRecord previous;
  for (unsigned i = 0; i < table.GetRecordCount(); ++i) {
    tsr::ScoreRecord record;
    table.GetRecord(i, record);
    if (record.scores.size() != table.GetScoreItemsCount() ||
        (i > 0 && tsr::CompareScoreRecords(previous, record, table.GetScoreTypes()) < 0))
      std::abort();
    entries.emplace_back(record.name, record.scores);
    previous = record;
  }
  if (entries.size() > table.GetTableSize())
    std::abort();
  std::sort(entries.begin(), entries.end());
  return entries;
}

const tsr::HighScoresRegistrator& Registrator() {
  static const tsr::HighScoresRegistrator registrator = [] {
    FuzzDataRoot::ForResources().PutData(
        "xml/project.xml",
        "<project><Scores><TableSize>5</TableSize><Type>points, seconds</Type></Scores></project>");
    return tsr::HighScoresRegistrator(L"project/Scores");
  }();
  return registrator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tsr::HighScoresRegistrator& registrator = Registrator();
  if (size > (1u << 20))
    return 0;
  tsr::PlayerDataStorage& storage = tsr::DefaultPlayerDataStorage();
  FuzzDataRoot::EmptyFolder(storage.GetDataDirectory());
  FuzzDataRoot::WriteFile(tsr::CharConv::WToA(storage.GetDataFilePath(tsr::c_PD_HighScores)), data, size);
  tsr::RefCounterPtr<tsr::HighScoresTable> table;
  registrator.GetHighScoresTable(table);
  const std::vector<Entry> read = Entries(*table);
  registrator.SaveHighScoresTable(*table);
  registrator.GetHighScoresTable(table);
  if (Entries(*table) != read)
    std::abort();
  registrator.AddNewRecord(tsr::ScoreRecord(L"fuzz", {1000, 60}));
  registrator.GetHighScoresTable(table);
  Entries(*table);
  return 0;
}
