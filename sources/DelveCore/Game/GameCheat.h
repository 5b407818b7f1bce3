#pragma once

#include <DelveCore/Game/GameCheatEventSink.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

// A developer tool run from inside a game; the cheat console keeps it while it runs.
class GameCheat : public tsr::RefCounter, public tsr::EventSourceT<GameCheatEventSink> {
public:
  ~GameCheat() override = default;
  virtual std::wstring GetCheatName() const = 0;
  virtual bool IsCheatRunning() const = 0;
  virtual void RunCheat() = 0;
  // Stops without the over signal.
  virtual void CancelCheat() = 0;
};

} // namespace DelveCore
