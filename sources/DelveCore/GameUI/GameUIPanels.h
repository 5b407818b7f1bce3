#pragma once

#include <Tessera/Game/Objects/TPanel.h>

#include <string>

namespace DelveCore {

// A panel of the interface from "project/Screens/GameUI/" and the given path.
tsr::RefCounterPtr<tsr::TPanel> CreateGameUIPanel(tsr::Screen& screen, const std::wstring& path);

} // namespace DelveCore
