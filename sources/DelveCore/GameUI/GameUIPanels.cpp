#include <DelveCore/GameUI/GameUIPanels.h>

#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

tsr::RefCounterPtr<tsr::TPanel> CreateGameUIPanel(tsr::Screen& screen, const std::wstring& path) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node =
      tsr::EasySettings(tsr::XmlPath(L"project/Screens/GameUI/" + path));
  tsr::TObject::MakeObjectNode(*node);
  return new tsr::TPanel(screen, *node, tsr::ProgressInfo::NoProgress());
}

} // namespace DelveCore
