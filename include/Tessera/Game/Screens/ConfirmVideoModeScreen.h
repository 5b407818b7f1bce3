#pragma once

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Graphics/Sprite.h>

namespace tsr {
namespace impl {

// Asks whether to keep a new video mode and counts the seconds down. Only
// "Yes" keeps it (result Yes); everything else, the end of the countdown
// included, gives Cancel. The countdown runs on the system's monotonic
// time, so a paused screen cannot keep an unusable mode.
class ConfirmVideoModeScreen : public TModalScreen {
public:
  ConfirmVideoModeScreen(GameContext& context, ProgressInfo progress, const XmlPath& path);
  ~ConfirmVideoModeScreen() override;

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  float GetRemainingTime() const { return m_remaining; }
  TText& GetMessage() const { return *m_message; }

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnButtonClick(TButton& button) override;

private:
  void Layout();

  float m_remaining = 0.0f;
  float m_displayTime = 10.0f;
  double m_start = 0.0;
  RefCounterPtr<TText> m_message;
  RefCounterPtr<TText> m_template;
  RefCounterPtr<TButton> m_yes;
  RefCounterPtr<TButton> m_no;
  RefCounterPtr<Sprite> m_top;
  RefCounterPtr<Sprite> m_bottom;
};

} // namespace impl
} // namespace tsr
