/*
 * Adds touch and button handling to a slide show; the handlers work on shared members, namely the
 * style bits, counted pointers to four buttons and the state of one swipe.
 */
#pragma once

#include <Tessera/Game/Screens/SlideShowScreen.h>

namespace tsr {

class TButton;

// Pages paged with "Back" and "Forward" (and horizontal touch swipes); on the
// first and last page "Menu" and "Play" may take their place.
class InstructionsScreen : public SlideShowScreen {
public:
  // Each value is a separate bit, so styles combine with |: c_StyleMenuOnFirst | c_StylePlayOnLast
  // is 3.
  enum : unsigned {
    c_StyleMenuOnFirst = 1,
    c_StylePlayOnLast = 2,
    c_StyleGrayBackOnFirst = 4,
    c_StyleGrayForwardOnLast = 8,
  };

  InstructionsScreen(GameContext& context, const XmlPath& path);
  ~InstructionsScreen() override;

  // Replaces the whole set and does nothing else: setting 2 after 1 leaves 2, not 3. To add a
  // flag, combine it with the getter's value first.
  void SetInstructionsScreenStyle(unsigned style) { m_instructionsStyle = style; }
  unsigned GetInstructionsScreenStyle() const { return m_instructionsStyle; }

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void HandleRecreate(Screen* replacement) override;

protected:
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) override;
  void OnButtonClick(TButton& button) override;

private:
  InstructionsScreen(GameContext& context, const TScreenSettings& settings);
  void FindButtons();
  void OnClick(const PointT<int>& point);
  void OnMove(const PointT<int>& point);
  void OnRelease();

  unsigned m_instructionsStyle = 0;
  // These four pointers share ownership, so a button stays alive while one of them refers to it.
  RefCounterPtr<TButton> m_menu;
  RefCounterPtr<TButton> m_back;
  RefCounterPtr<TButton> m_forward;
  RefCounterPtr<TButton> m_play;
  float m_minSwipeDistance = 50.0f;
  float m_maxSwipeTime = 0.5f;
  PointT<int> m_swipeStart{-1, -1};
  PointT<int> m_lastPoint{0, 0};
  float m_pressTime = 0.0f;
};

} // namespace tsr
