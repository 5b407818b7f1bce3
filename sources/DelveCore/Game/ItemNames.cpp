/*
 * Small helpers for ordered lists of item names: turning them into text and back, searching and
 * erasing by exact match, and logging item signals. Joining and reading are counterparts, so a
 * name that itself contains a comma would come back as several.
 */
#include <DelveCore/Game/ItemNames.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace DelveCore {

std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring text;
  tsr::WStringUtility::MakeCommaList(names, text);
  return text;
}

std::vector<std::wstring> ReadNames(const tsr::SettingsNode& node, const wchar_t* key) {
  std::vector<std::wstring> names;
  tsr::WStringUtility::Tokenize(node.GetString(key, std::wstring()), names);
  return names;
}

bool ContainsName(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Only the first match goes, and later names move up: erasing "b" from a, b, c returns 1 and
// leaves a, c.
int EraseName(std::vector<std::wstring>& names, const std::wstring& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end())
    return -1;
  // Taken before the erase, which invalidates the iterator.
  const int index = static_cast<int>(found - names.begin());
  names.erase(found);
  return index;
}

void LogItemSignal(const wchar_t* event, const std::wstring& name) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"SIGNAL " << event << L": '" << name << L"'" << std::endl;
}

} // namespace DelveCore
