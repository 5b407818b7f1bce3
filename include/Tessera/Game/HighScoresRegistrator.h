#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/HighScoresTable.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {

extern const wchar_t* const c_PD_HighScores;
extern const wchar_t* const c_PD_Record;
extern const wchar_t* const c_PD_Player;
extern const wchar_t* const c_PD_Score;

// The installation's high-score configuration ("TableSize", "Type" below a
// settings node) and the table stored in the default player's "HighScores"
// document.
class HighScoresRegistrator {
public:
  static constexpr unsigned c_DefaultTableSize = 10;
  static constexpr unsigned c_MaxTableSize = 100;

  explicit HighScoresRegistrator(const XmlPath& path);

  unsigned GetTableSize() const { return m_size; }
  const std::vector<e_ScoreType>& GetScoreTypes() const { return m_types; }

  void GetHighScoresTable(RefCounterPtr<HighScoresTable>& table) const;
  // Records beyond the table size are not read; a record with a missing
  // score ends the load.
  // False when the stored table cannot be read now (the file is left alone
  // and must not be saved over); a damaged one is set aside and reads empty.
  bool LoadHighScoresTable(HighScoresTable& table) const;
  void SaveHighScoresTable(const HighScoresTable& table) const;
  void AddNewRecord(const ScoreRecord& record) const;

private:
  std::vector<e_ScoreType> m_types{e_ScoreType_Points};
  unsigned m_size = c_DefaultTableSize;
};

} // namespace tsr
