/*
 * Turns score types and values into text and ranks score records by a list of types.
 */
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Game/ScoreRecord.h>

namespace tsr {

// The position of a name is its enum value, so the order here has to follow e_ScoreType.
const wchar_t* const c_ScoreTypes[e_ScoreType_Count] = {L"points", L"minutes", L"seconds", L"money",
                                                        L"amount"};

e_ScoreType ScoreTypeFromString(const std::wstring& name) {
  for (int i = 0; i < e_ScoreType_Count; ++i)
    if (name == c_ScoreTypes[i])
      return static_cast<e_ScoreType>(i);
  return static_cast<e_ScoreType>(-1);
}

std::wstring ScoreRecord::FormatScore(e_ScoreType type, long long value) {
  switch (type) {
  case e_ScoreType_Minutes: {
    // The value is in seconds: 125 becomes 2:05, with the zero added below ten.
    const long long seconds = value % 60;
    std::wstring text = std::to_wstring(value / 60) + L":";
    if (seconds >= 0 && seconds < 10)
      text += L"0";
    return text + std::to_wstring(seconds);
  }
  case e_ScoreType_Money:
    return FormatMoney(value, false);
  default:
    return IntToStringWithThousandsSeparator(value);
  }
}

// Returns 1 if a ranks better, -1 if b does. Higher points, money and amounts win, and so do
// shorter times: with points and seconds, 100 and 30 beat 100 and 45. A record that lacks a score
// the other has loses there.
int CompareScoreRecords(const ScoreRecord& a, const ScoreRecord& b, const std::vector<e_ScoreType>& types) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i >= a.scores.size())
      return i < b.scores.size() ? -1 : 0;
    if (i >= b.scores.size())
      return 1;
    const long long va = a.scores[i];
    const long long vb = b.scores[i];
    if (va == vb)
      continue;
    switch (types[i]) {
    case e_ScoreType_Points:
    case e_ScoreType_Money:
    case e_ScoreType_Amount:
      return va > vb ? 1 : -1;
    case e_ScoreType_Minutes:
    case e_ScoreType_Seconds:
      return va < vb ? 1 : -1;
    default:
      break;
    }
  }
  return 0;
}

} // namespace tsr
