#pragma once

#include <Tessera/Game/ModalResult.h>
#include <Tessera/Game/TScreen.h>

namespace tsr {

// A data-driven screen run in a nested frame loop until the player closes
// it; the way it was closed stays readable afterwards.
class TModalScreen : public TScreen {
public:
  TModalScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings);

  virtual ModalResult GetModalResult() const { return m_result; }
  void QuitScreenLoop(const ModalResult& result);
  using TScreen::QuitScreenLoop;
  void Recreate(ProgressInfo progress) override;

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnButtonClick(TButton& button) override;

  // Closes with the button's object name.
  virtual void HandleUnknownButtonClick(TButton& button);
  // Cancels.
  virtual void HandleOutsideMouseClick(const MouseInputButtonEvent& event);

private:
  // Outside the screen rectangle: left and top inclusive, right and bottom exclusive.
  bool IsOutside(const PointT<int>& windowPoint) const;

  ModalResult m_result;
  bool m_pressed = false;
};

} // namespace tsr
