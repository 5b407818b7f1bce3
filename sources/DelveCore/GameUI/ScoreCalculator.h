#pragma once

#include <string>

namespace DelveCore {

// A score the interface shows every frame while it is visible.
class ScoreCalculator {
public:
  virtual bool IsScoreVisible() const { return false; }
  virtual std::wstring GetScore() const = 0;

protected:
  ~ScoreCalculator() = default;
};

} // namespace DelveCore
