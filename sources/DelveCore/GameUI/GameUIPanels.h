#pragma once

#include <Tessera/Game/Objects/TPanel.h>

#include <string>

namespace DelveCore {

// A panel of the interface from "project/Screens/GameUI/" and the given path.
tsr::RefCounterPtr<tsr::TPanel> CreateGameUIPanel(tsr::Screen& screen, const std::wstring& path);

// "Properties/" and the key; a value not above 0 gives the fallback with a
// warning naming the owner (for times that are divided by).
float ReadPositiveProperty(const tsr::SettingsNode& node, const wchar_t* key, float fallback,
                           const wchar_t* owner);

} // namespace DelveCore
