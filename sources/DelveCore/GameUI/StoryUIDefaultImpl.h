#pragma once

#include <DelveCore/GameUI/StoryUI.h>

#include <Tessera/Game/Objects/TButtonEventSink.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

namespace tsr {
class ScreenManager;
class TButton;
class TPanel;
class TScreen;
class TText;
class WorldProjection;
} // namespace tsr

namespace DelveCore {

class StoryRemark;

// The engine's story view: a popup from "project/Screens/GameUI/StoryUI"
// with a caption, the remark typed out character by character, a Skip and
// an optional Forward button. A click on the view completes the typing, the
// next one starts the fade; Forward ends the remark at once; Skip ends it and
// cancels the story. A click counts only when it was also pressed on the
// view: the release of a press made before the view showed (the one that
// solved a puzzle, say) does not go on with the story.
class StoryUIDefaultImpl : public StoryUI,
                           public tsr::MouseInputEventSink,
                           public tsr::TouchInputEventSink,
                           public tsr::TButtonEventSink {
public:
  // Throws when "Remark", "Caption" or "Skip" is missing.
  StoryUIDefaultImpl(tsr::ScreenManager& manager, tsr::ProgressInfo progress);
  ~StoryUIDefaultImpl() override;
  StoryUIDefaultImpl(const StoryUIDefaultImpl&) = delete;
  StoryUIDefaultImpl& operator=(const StoryUIDefaultImpl&) = delete;

  void Dispose() override;
  void CalcScene(float seconds) override;
  void ShowStoryUI(bool showCaption) override;
  void HideStoryUI() override;
  void NextSection() override { m_forwarded = false; }
  void PlayRemark(StoryRemark& remark, float duration) override;
  bool IsRemarkOver() const override { return !m_remark || m_cancelled; }
  bool IsStoryForwarded() const override { return m_forwarded; }
  bool IsStoryCancelled() const override { return m_cancelled; }

  void OnMouseHitTest(tsr::MouseInput& input, tsr::MouseHitTestInfo* info) override;
  void OnTouchHitTest(tsr::TouchInput& input, tsr::MouseHitTestInfo* info) override;
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnButtonClick(tsr::TButton& button) override;

  tsr::TScreen& GetStoryScreen() const { return *m_screen; }
  bool IsStoryUIShown() const { return !m_popupId.IsFree(); }
  // The text of the remark now shown or last shown; null before the first.
  tsr::TText* GetRemarkText() const { return m_remarkText.Get(); }
  tsr::TText& GetCaptionText() const { return *m_caption; }
  tsr::TText& GetTemplateText() const { return *m_template; }
  float GetFullTextHeight() const { return m_fullTextHeight; }
  bool IsFading() const { return m_fading; }

private:
  void MakeRemarkText(StoryRemark& remark);
  bool IsOnView(const tsr::MouseHitTestInfo& hit) const;
  void OnPress(const tsr::MouseHitTestInfo& hit);
  void OnRelease(const tsr::MouseHitTestInfo& hit);
  void Forward(bool hard);
  void FadeImmediately();
  void ClaimPoint(tsr::MouseHitTestInfo* info) const;

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::RefCounterPtr<tsr::WorldProjection> m_projection;
  tsr::ScreenRefCounterPtr<tsr::TScreen> m_screen;
  tsr::ScreenId m_popupId;
  tsr::RefCounterPtr<tsr::TText> m_caption;
  tsr::RefCounterPtr<tsr::TText> m_template;
  tsr::RefCounterPtr<tsr::TButton> m_skip;
  tsr::RefCounterPtr<tsr::TButton> m_forward;
  tsr::RefCounterPtr<tsr::TText> m_remarkText;
  float m_remarkHeight = 0.0f;
  float m_fullTextHeight = 0.0f;
  tsr::RefCounterPtr<StoryRemark> m_remark;
  int m_typed = 0;
  float m_remaining = 0.0f;
  float m_typingTime = 0.0f;
  float m_shownTime = 0.0f;
  bool m_fading = false;
  bool m_forwarded = false;
  bool m_cancelled = false;
  // A press on the view waits for its release.
  bool m_pressed = false;
};

} // namespace DelveCore
