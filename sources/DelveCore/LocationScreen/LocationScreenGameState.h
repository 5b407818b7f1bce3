#pragma once

#include <string>

namespace DelveCore {

// What the location screen asks of the game state.
class LocationScreenGameState {
public:
  virtual bool IsGamePlayBlocked() const = 0;
  virtual bool IsStateFlagSet(const std::wstring& flag) const = 0;
  virtual void SetStateFlag(const std::wstring& flag) = 0;

protected:
  ~LocationScreenGameState() = default;
};

} // namespace DelveCore
