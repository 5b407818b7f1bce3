#pragma once

#include <DelveCore/Game/GameNavigate.h>

#include <string>

namespace DelveCore {

// What the interface, the cheats and the effects may do to the game screen's loop.
class GameScreenLoopController {
public:
  virtual void QuitScreenLoop(e_GameNavigate reason, const std::wstring& info) = 0;
  virtual void FadeQuitScreenLoop(e_GameNavigate reason, const std::wstring& info) {
    QuitScreenLoop(reason, info);
  }

protected:
  ~GameScreenLoopController() = default;
};

} // namespace DelveCore
