#pragma once

#include <Tessera/Game/ScoreRecord.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {

// A bounded list of score records, best first.
class HighScoresTable : public RefCounter {
public:
  HighScoresTable(const std::vector<e_ScoreType>& types, unsigned size) : m_types(types), m_size(size) {}

  // False when a full table does not take the record.
  bool AddRecord(const ScoreRecord& record);
  // From the last to the first; the result of the last addition.
  bool AddRecords(const std::vector<ScoreRecord>& records);
  bool AddRecords(const HighScoresTable& other) { return AddRecords(other.m_records); }

  bool GetRecord(unsigned index, ScoreRecord& record) const;
  unsigned GetRecordCount() const { return static_cast<unsigned>(m_records.size()); }
  unsigned GetScoreItemsCount() const { return static_cast<unsigned>(m_types.size()); }
  e_ScoreType GetScoreType(unsigned index) const {
    return index < m_types.size() ? m_types[index] : static_cast<e_ScoreType>(-1);
  }
  const std::vector<e_ScoreType>& GetScoreTypes() const { return m_types; }
  unsigned GetTableSize() const { return m_size; }
  void Clear() { m_records.clear(); }

private:
  std::vector<e_ScoreType> m_types;
  unsigned m_size;
  std::vector<ScoreRecord> m_records;
};

} // namespace tsr
