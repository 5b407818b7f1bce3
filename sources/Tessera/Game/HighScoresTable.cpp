/*
 * Keeps score records in ranked order, cut to a fixed size.
 */
#include <Tessera/Game/HighScoresTable.h>

namespace tsr {

bool HighScoresTable::AddRecord(const ScoreRecord& record) {
  // A full table refuses a record that ranks below its last one. A tie with the last one passes.
  if (m_records.size() >= m_size && !m_records.empty() &&
      CompareScoreRecords(record, m_records.back(), m_types) < 0)
    return false;
  ScoreRecord entry(record);
  entry.scores.resize(m_types.size(), 0);
  auto it = m_records.begin();
  for (; it != m_records.end(); ++it) {
    const int order = CompareScoreRecords(entry, *it, m_types);
    if (order > 0)
      break;
    // A tie goes ahead of the records it equals. In a full table of 30, 20, 10, another player's
    // 10 takes third place and the old 10 falls off.
    if (order == 0) {
      if (it->name == entry.name)
        return true;
      break;
    }
  }
  m_records.insert(it, entry);
  if (m_records.size() > m_size)
    m_records.resize(m_size);
  return true;
}

bool HighScoresTable::AddRecords(const std::vector<ScoreRecord>& records) {
  bool result = false;
  // Going backwards keeps tied records in their given order, as each newcomer is placed ahead of
  // its equals. The result is that of the first record in the list, which is added last.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    result = AddRecord(*it);
  return result;
}

bool HighScoresTable::GetRecord(unsigned index, ScoreRecord& record) const {
  if (index >= m_records.size())
    return false;
  record = m_records[index];
  return true;
}

} // namespace tsr
