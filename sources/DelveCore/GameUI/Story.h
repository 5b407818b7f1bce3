#pragma once

#include <DelveCore/GameUI/GameUIElement.h>
#include <DelveCore/GameUI/StoryDescription.h>
#include <DelveCore/GameUI/StoryEventSink.h>
#include <DelveCore/GameUI/StoryRemarkStyle.h>
#include <DelveCore/GameUI/StoryUI.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/EventSource.h>

#include <string>
#include <vector>

namespace tsr {
class ScreenManager;
class TImage;
class TObject;
class TScreen;
} // namespace tsr

namespace DelveCore {

class GameUIFactory;
class GameWaitedOp;
class LocationScreen;

// Plays a story over the interface screen: numbered remarks through the
// renderer, and pictures the script shows, hides and moves. Every step is
// refused (false, no operation) while auto play runs, with no story or after
// the player skipped it.
class Story : public GameUIElement, public tsr::EventSourceT<StoryEventSink> {
public:
  struct BoxedObject {
    tsr::RefCounterPtr<tsr::TObject> object;
    tsr::RefCounterPtr<tsr::TImage> frame;
  };
  struct FadingObject {
    tsr::RefCounterPtr<tsr::TObject> object;
    tsr::RefCounterPtr<tsr::TImage> frame;
    // Alpha per second; positive fades in.
    float rate = 0.0f;
  };
  struct MovingObject {
    tsr::RefCounterPtr<tsr::TObject> object;
    tsr::RefCounterPtr<tsr::TImage> frame;
    tsr::PointT<float> velocity;
    tsr::PointT<float> target;
  };

  // The renderer comes from the factory; without one every remark is over
  // at once.
  Story(tsr::ScreenManager& manager, GameUIFactory& factory, tsr::TScreen& screen,
        tsr::ProgressInfo progress);
  ~Story() override;
  Story(const Story&) = delete;
  Story& operator=(const Story&) = delete;

  GameUIElement& GetUIElement() { return *this; }
  void Dispose() override;
  void CalcScene(float seconds) override;
  void RenderScene() override;

  void SetLocationScreen(LocationScreen* screen);
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }

  // Starts over with the named story; settings errors throw and leave no
  // story running.
  void StartStory(const std::wstring& name);
  bool NextRemark(tsr::RefCounterPtr<GameWaitedOp>& op, float duration);
  void NextSection();
  bool AutoPlay(bool showAllObjects, tsr::RefCounterPtr<GameWaitedOp>& op);
  // A negative duration takes the object fade duration.
  bool ShowObject(const std::wstring& name, bool show, float duration, tsr::RefCounterPtr<GameWaitedOp>& op);
  bool MoveObject(const std::wstring& name, const tsr::PointT<float>& target, float duration,
                  tsr::RefCounterPtr<GameWaitedOp>& op);
  // Fades the objects out and ends every story wait.
  virtual void FinishStory();

  bool IsStoryRunning() const { return m_description != nullptr; }
  // With no story, or when the player went on or skipped it.
  bool IsStoryForwarded() const;
  bool IsStoryCancelled() const;
  bool IsAutoPlay() const { return m_autoPlay; }
  // The index of the remark playing; -1 (as unsigned) before the first.
  unsigned long GetCurrentRemark() const { return m_currentRemark; }
  float GetObjectFadeDuration() const { return m_objectFadeDuration; }
  StoryDescription* GetDescription() const { return m_description.Get(); }
  StoryUI* GetStoryUI() const { return m_ui.Get(); }
  const std::vector<BoxedObject>& GetBoxedObjects() const { return m_boxed; }

private:
  void LoadStory(const std::wstring& name);
  void ReleaseObjects();
  bool ShowRemark(unsigned long index, float duration);
  bool IsRemarkOver() const;
  bool IsStepRefused() const;
  void ShowObjectImpl(const BoxedObject& entry, bool show, float duration,
                      tsr::RefCounterPtr<GameWaitedOp>* op);
  void MoveObjects(float seconds);
  void FadeObjects(float seconds);
  void CalcRemarks();
  void SignalObjectOver(const tsr::TObject& object);
  void SuspendClickPenalty(bool suspend);

  tsr::TScreen& m_screen;
  tsr::RefCounterPtr<StoryUI> m_ui;
  tsr::RefCounterPtr<tsr::TImage> m_frameSample;
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
  // The location screen whose click penalty the running story suspended.
  tsr::ScreenRefCounterPtr<LocationScreen> m_suspended;
  tsr::RefCounterPtr<StoryRemarkStyleManager> m_styles;
  tsr::RefCounterPtr<StoryDescription> m_description;
  unsigned long m_currentRemark = static_cast<unsigned long>(-1);
  bool m_autoPlay = false;
  float m_objectFadeDuration = 0.5f;
  std::vector<BoxedObject> m_boxed;
  std::vector<FadingObject> m_fading;
  std::vector<MovingObject> m_moving;
};

} // namespace DelveCore
