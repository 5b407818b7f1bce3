/*
 * Reads puzzle settings and saved values and checks them before the puzzles use them. A bad
 * setting throws and names its key, while a saved number that does not convert is reported back,
 * so that the caller can discard the state. Times are kept above zero, so a rate can be taken from
 * them by division.
 */
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {
// Shorter times count as this: a frame is far longer.
const float c_ShortestTime = 0.001f;
} // namespace

void WarnDiscardedState(const wchar_t* kind, const std::wstring& reason) {
  tsr::LogStream(tsr::e_LogRecord_Warning)
      << L"Saved " << kind << L" puzzle state discarded (" << reason << L"); a new game starts." << std::endl;
}

// The output is replaced once the whole text has converted: "3,x" returns false and leaves values
// as it was.
bool ParseIntList(const std::wstring& text, std::vector<int>& values) {
  std::vector<std::wstring> tokens;
  tsr::StringUtilityT<wchar_t>::Tokenize(text, tokens);
  std::vector<int> parsed;
  for (const std::wstring& token : tokens) {
    int value = 0;
    if (!tsr::FromXml(token, value))
      return false;
    parsed.push_back(value);
  }
  values = std::move(parsed);
  return true;
}

std::vector<int> GetExistingIntList(const tsr::SettingsNode& node, const tsr::XmlPath& key) {
  std::vector<int> values;
  if (!ParseIntList(node.GetExistingString(key), values))
    node.ThrowInvalidChildException(key);
  return values;
}

float SecondsOfTime(const tsr::SettingsNode& node, const wchar_t* key, float defaultSeconds) {
  const float seconds = node.Get(key, defaultSeconds);
  // Tested before the maximum, which would turn NaN into the shortest time and let infinity
  // through.
  if (!std::isfinite(seconds))
    node.ThrowInvalidChildException(key);
  return std::max(c_ShortestTime, seconds);
}

float RateOfTime(const tsr::SettingsNode& node, const wchar_t* key, float defaultSeconds) {
  // The lower limit on the time caps the rate at about 1000; half a second gives 2.
  return 1.0f / SecondsOfTime(node, key, defaultSeconds);
}

void ThrowNoLevels(const wchar_t* kind) {
  tsr::ExceptionStream() << L"No levels specified for " << kind << L" puzzle minigame." << tsr::ExceptionEnd;
}

int RandomIndex(int count) {
  // The test also keeps the modulo from dividing by zero.
  return count > 0 ? static_cast<int>(tsr::GameRandom::Rand() % count) : 0;
}

SavedGridHead ReadSavedGridHead(const tsr::XmlNode& node, int maxSize) {
  SavedGridHead head;
  const bool indexRead = ReadSavedValue(node, L"SelectedConfiguration", head.index);
  const bool sizeRead = ReadSavedValue(node, L"GameFieldSize", head.size);
  if (!node.GetChild(L"GameField", head.field))
    node.ThrowInvalidChildException(L"GameField");
  // The problem is returned rather than thrown, with the field filled in either way. Sizes from 1
  // to maxSize pass; the index is not checked against the levels here.
  if (!indexRead || !sizeRead)
    head.problem = L"the level index or the size is not a number";
  else if (head.size.x < 1 || head.size.y < 1 || head.size.x > maxSize || head.size.y > maxSize)
    head.problem = L"field size out of range";
  return head;
}

} // namespace DelveCore
