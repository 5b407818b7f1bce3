#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/XmlValue.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
class XmlPath;
} // namespace tsr

namespace DelveCore {

using tsr::FromXml;

// Logs that a saved state of the kind was not used, and why.
void WarnDiscardedState(const wchar_t* kind, const std::wstring& reason);

// Whether an engine may play a state it is handed. A fresh state (nothing
// saved) is not kept: the engine fills it with its own game. A saved one is
// kept unless it was damaged when loaded or check() names a problem; then the
// problem is logged and the state is not kept either.
template <class Check>
bool KeepGivenState(const wchar_t* kind, const MinigameState& given, bool fresh, Check check) {
  if (fresh)
    return false;
  const std::wstring problem = given.damage.empty() ? check() : given.damage;
  if (problem.empty())
    return true;
  WarnDiscardedState(kind, problem);
  return false;
}

// The comma-separated integers of text; false when a token is not an integer.
bool ParseIntList(const std::wstring& text, std::vector<int>& values);

// The values as texts separated by commas, the inverse of ParseIntList for
// integers; text(value) gives a value's text.
template <class List, class Text> std::wstring JoinList(const List& values, Text text) {
  std::wstring joined;
  bool first = true;
  for (const auto& value : values) {
    if (!first)
      joined += L",";
    joined += text(value);
    first = false;
  }
  return joined;
}

// Integers as ParseIntList reads them.
inline std::wstring JoinIntList(const std::vector<int>& values) {
  return JoinList(values, [](int value) { return std::to_wstring(value); });
}

// "true" and "false" flags separated by commas.
inline std::wstring JoinFlagList(const std::vector<bool>& values) {
  return JoinList(values, [](bool value) { return std::wstring(value ? L"true" : L"false"); });
}

// The integer list at the key; the invalid-child exception naming the key
// when it does not parse.
std::vector<int> GetExistingIntList(const tsr::SettingsNode& node, const tsr::XmlPath& key);

// The value of a saved key: throws when the key is missing, false when its
// text does not convert.
template <class Node, class T> bool ReadSavedValue(const Node& node, const wchar_t* key, T& value) {
  return FromXml(node.GetExistingString(key), value);
}

// What a saved grid puzzle starts with: its level index, its field size
// and its "GameField" element.
struct SavedGridHead {
  int index = -1;
  tsr::PointT<int> size{0, 0};
  tsr::RefCounterPtr<tsr::XmlNode> field;
  // Why the field cannot be read: an index or a size that is not a number,
  // or a size outside 1 to maxSize; empty when it can.
  std::wstring problem;
};

// Throws the invalid-child exception when "GameField" is missing.
SavedGridHead ReadSavedGridHead(const tsr::XmlNode& node, int maxSize);

// The seconds of the time setting at the key (defaultSeconds when it is
// missing). A time of zero or less means at once: it counts as a time far
// shorter than a frame. A time that is not finite throws the invalid-child
// exception naming the key.
float SecondsOfTime(const tsr::SettingsNode& node, const wchar_t* key, float defaultSeconds);

// 1 / SecondsOfTime: a rate that ends a fade or a slide of a time of zero
// or less in the next frame.
float RateOfTime(const tsr::SettingsNode& node, const wchar_t* key, float defaultSeconds);

// "No levels specified for <kind> puzzle minigame."
[[noreturn]] void ThrowNoLevels(const wchar_t* kind);

// Index rand() modulo count from the game's random source; 0 for no count.
int RandomIndex(int count);

} // namespace DelveCore
