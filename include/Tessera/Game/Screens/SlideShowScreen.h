#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Game/TransitionInfo.h>

#include <memory>
#include <vector>

namespace tsr {

namespace impl {

class TransitionSequence;

// The source of a run of consecutive slides.
class SlideScreenLoader {
public:
  virtual ~SlideScreenLoader() = default;
  virtual int GetSlideCount() const = 0;
  virtual bool CreateSlide(GameContext& context, int index, ScreenRefCounterPtr<Screen>& slide) const = 0;
  // Whether the show may leave the slide by time-out.
  virtual bool CanQuitSlide(const Screen& slide) const = 0;
};

} // namespace impl

// Slides shown one after another inside a transition sequence: pictures
// (children with "SlideSource") and whole screens from the children of
// "SlideScreens". Ends with OK past the last slide, with Cancel on Escape and
// with the button's name on a button it does not handle.
class SlideShowScreen : public TModalScreen {
public:
  enum : unsigned {
    c_StyleMouseAdvances = 1,
    c_StyleKeyAdvances = 2,
  };

  SlideShowScreen(GameContext& context, const XmlPath& path);
  ~SlideShowScreen() override;

  void SetSlideShowScreenStyle(unsigned style) { m_style = style; }
  unsigned GetSlideShowScreenStyle() const { return m_style; }
  void SetSlideSpeed(float speed) { m_slideSpeed = speed; }
  float GetSlideSpeed() const { return m_slideSpeed; }

  int GetCurrentSlideIndex() const { return m_currentIndex; }
  bool IsFirstSlide() const { return m_currentIndex == 0; }
  bool IsLastSlide() const { return m_currentIndex + 1 == GetSlideCount(); }
  int GetSlideCount() const;
  impl::TransitionSequence& GetTransition() const;
  // The slide shown now; null before the first.
  Screen* GetCurrentSlide() const { return m_currentSlide.Get(); }

  // Quits with OK when a forward step finds no slide.
  void Navigate(int step);
  // False when the slide definitions are broken.
  bool RestartSlideShow();

  void SetActive(bool active) override;
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void HandleRecreate(Screen* replacement) override;

protected:
  SlideShowScreen(GameContext& context, const TScreenSettings& settings);

  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;

  bool IsSlideTransitionOver() const;

private:
  using Loaders = std::vector<std::unique_ptr<impl::SlideScreenLoader>>;

  bool SelectSlide(int step);
  bool FindSlide(int step, impl::SlideScreenLoader*& loader, int& index) const;
  void PreloadNextSlide();
  void TimeOutNavigate();
  TransitionInfo GetSlideTransition(const Screen& slide, bool noTransition, bool opening) const;
  void CreateSlideLoaders();
  void LoadSlideTransition();

  unsigned m_style = c_StyleMouseAdvances | c_StyleKeyAdvances;
  Loaders m_loaders;
  ScreenRefCounterPtr<Screen> m_transition;
  TransitionInfo m_slideTransitions[2];
  float m_slideSpeed = 1.0f;
  int m_currentIndex = -1;
  ScreenRefCounterPtr<Screen> m_currentSlide;
  impl::SlideScreenLoader* m_currentLoader = nullptr;
  float m_timeLeft = 0.0f;
  int m_preloadedIndex = -1;
  ScreenRefCounterPtr<Screen> m_preloadedSlide;
  RefCounterPtr<TObject> m_background;
};

} // namespace tsr
