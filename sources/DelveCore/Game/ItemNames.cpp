#include <DelveCore/Game/ItemNames.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>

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

void LogItemSignal(const wchar_t* event, const std::wstring& name) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"SIGNAL " << event << L": '" << name << L"'" << std::endl;
}

} // namespace DelveCore
