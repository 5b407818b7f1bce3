#pragma once

namespace tsr {

class Screen;

// Picks screens out of a screen list.
class ScreenPredicate {
public:
  virtual bool IsPositiveScreen(const Screen* screen) const = 0;

protected:
  ~ScreenPredicate() = default;
};

} // namespace tsr
