#pragma once

#include <string>

namespace DelveCore {

// The source of the score text the game interface shows.
class ScoreCalculator {
public:
  virtual std::wstring GetScore() const = 0;

protected:
  ~ScoreCalculator() = default;
};

} // namespace DelveCore
