#pragma once

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// Names joined with "," and no spaces, as saved games keep lists.
std::wstring JoinNames(const std::vector<std::wstring>& names);
// The saved list at the key, split at "," with each part trimmed of spaces.
std::vector<std::wstring> ReadNames(const tsr::SettingsNode& node, const wchar_t* key);
bool ContainsName(const std::vector<std::wstring>& names, const std::wstring& name);
// Erases the name; its former index, -1 when it was not there.
int EraseName(std::vector<std::wstring>& names, const std::wstring& name);
// "SIGNAL <event>: '<name>'", written before the event is signalled.
void LogItemSignal(const wchar_t* event, const std::wstring& name);

} // namespace DelveCore
