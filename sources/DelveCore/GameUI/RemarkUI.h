#pragma once

#include <DelveCore/GameUI/GameUIElement.h>
#include <DelveCore/GameUI/HintArrowDir.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Graphics/Rect.h>

#include <string>

namespace DelveCore {

// How remarks and tutorial arrows look; the title supplies it through the
// interface factory. Opening and closing may take effect a frame later, but
// IsShown answers for the requested state at once.
class RemarkUI : public GameUIElement {
public:
  ~RemarkUI() override = default;
  // Replaces any remark text shown.
  virtual void ShowRemark(const std::wstring& text, const std::wstring& caption) = 0;
  // Adds an arrow that follows the binding's rectangle.
  virtual void ShowTutorArrow(e_HintArrowDir dir, RectBinding& binding) = 0;
  virtual void HideTutorArrows() = 0;
  // Takes the remark and its arrows away.
  virtual void CloseRemark() = 0;
  // Invisible without closing, or visible again.
  virtual void HideRemark(bool hide) = 0;
  // From the hand-over of a remark until its close.
  virtual bool IsShown() const = 0;
  // Empty while none is shown.
  virtual tsr::RectT<float> GetRemarkTextRect() const = 0;
};

} // namespace DelveCore
