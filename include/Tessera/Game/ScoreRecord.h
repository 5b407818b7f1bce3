#pragma once

#include <string>
#include <vector>

namespace tsr {

enum e_ScoreType : int {
  e_ScoreType_Points = 0,
  e_ScoreType_Minutes = 1,
  e_ScoreType_Seconds = 2,
  e_ScoreType_Money = 3,
  e_ScoreType_Amount = 4,
  e_ScoreType_Count = 5,
};

// Names of the score types in settings, by value.
extern const wchar_t* const c_ScoreTypes[e_ScoreType_Count];

// The type of a name (exact comparison); -1 for any other text.
e_ScoreType ScoreTypeFromString(const std::wstring& name);

// One high-score entry: a player name and one value per score type.
class ScoreRecord {
public:
  ScoreRecord() = default;
  ScoreRecord(const std::wstring& name, const std::vector<long long>& scores) : name(name), scores(scores) {}

  static std::wstring FormatScore(e_ScoreType type, long long value);

  std::wstring name;
  std::vector<long long> scores;
};

// 1 when a ranks above b, -1 when below, 0 when equal.
int CompareScoreRecords(const ScoreRecord& a, const ScoreRecord& b, const std::vector<e_ScoreType>& types);

} // namespace tsr
