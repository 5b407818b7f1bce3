/*
 * Helpers for building interface panels from settings: one loads a node and makes a panel of it,
 * the other reads a number that has to be positive.
 */
#include <DelveCore/GameUI/GameUIPanels.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

tsr::RefCounterPtr<tsr::TPanel> CreateGameUIPanel(tsr::Screen& screen, const std::wstring& path) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node =
      tsr::EasySettings(tsr::XmlPath(L"project/Screens/GameUI/" + path));
  // The node is made an object node first, because the panel is constructed from it.
  tsr::TObject::MakeObjectNode(*node);
  return new tsr::TPanel(screen, *node, tsr::ProgressInfo::NoProgress());
}

float ReadPositiveProperty(const tsr::SettingsNode& node, const wchar_t* key, float fallback,
                           const wchar_t* owner) {
  const float value = node.Get(std::wstring(L"Properties/") + key, fallback);
  // Written as "above 0" so that a NaN fails too and gives the fallback, which is itself not
  // checked.
  if (value > 0.0f)
    return value;
  tsr::LogStream(tsr::e_LogRecord_Warning) << owner << L": " << key << L" " << value << L" is not above 0; "
                                           << fallback << L" is used." << std::endl;
  return fallback;
}

} // namespace DelveCore
