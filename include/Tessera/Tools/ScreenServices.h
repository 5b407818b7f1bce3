#pragma once

#include <string>

namespace tsr {

class Window;

// What the service facades need of the screen manager: the window of its
// game context (null when there is none) and its error message.
class ScreenServices {
public:
  virtual Window* GetWindow() = 0;
  // Shows the text with the caption "Common/Attention" and one button.
  virtual void ShowErrorMessage(const std::wstring& text) = 0;

protected:
  ~ScreenServices() = default;
};

} // namespace tsr
