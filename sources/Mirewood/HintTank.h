#pragma once

#include <Mirewood/HintShow.h>
#include <Mirewood/HintShowListener.h>
#include <Mirewood/MWGameUIAnimatedObject.h>

#include <DelveCore/Game/GameCheat.h>

#include <Tessera/Game/Objects/TButtonEventSink.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class TButton;
class TImage;
class TPackedImage;
class TPanel;
class TSonoSound;
} // namespace tsr

namespace DelveCore {
class FadeShieldScreen;
class GameState;
class HOCollector;
class LocationScreen;
class Remark;
} // namespace DelveCore

namespace Mirewood {

// The hint button on the interface: a tank that fills with water when a hint
// is used, stays full, drains, and is ready again when empty. In a
// hidden-object task a hint is the brush's hint show, elsewhere a remark; a
// hint that shows nothing is given back. The water level lives in the game
// state; the tank is also the cheat "object_hint".
class HintTank : public MWGameUIAnimatedObject,
                 public DelveCore::GameCheat,
                 public tsr::TButtonEventSink,
                 public HintShowListener {
public:
  // Takes its images, button and sounds from the panel "HintTank"; throws
  // for a missing image or button.
  HintTank(DelveCore::GameState& state, tsr::TPanel& panel, DelveCore::Remark& remark);
  ~HintTank() override;
  HintTank(const HintTank&) = delete;
  HintTank& operator=(const HintTank&) = delete;

  // The pending level while one is pending; 1 while filling or while the
  // show of a used hint runs.
  float GetHintTankWaterLevel() const;
  // Clamped to 0..1; the tank approaches it before the cycle goes on. Before
  // the tank fades in, it is the level it shows from the start.
  void SetHintTankWaterLevel(float level);
  // Until its drop begins, the brush waits just above the screen as the panel
  // now stands; called again once the layout has moved the panel.
  void PlaceWaitingBrush();
  // The screen may be null; clears the highlights on the next frame.
  void SetHOTask(DelveCore::LocationScreen* screen, DelveCore::HOCollector* task);
  tsr::RefCounterPtr<DelveCore::HOCollector> GetHOTask() const;
  void SetFadeShield(DelveCore::FadeShieldScreen* shield);
  // Every frame once the screen's load animation is over.
  void CalcScene();

  void CalcLoadAnimation(float step) override;
  bool IsLoadAnimationOver() const override { return m_loadOver; }

  std::wstring GetCheatName() const override { return L"object_hint"; }
  bool IsCheatRunning() const override { return m_hintShow.IsShowingHint(); }
  // Every unfound object of the task, one after the other.
  void RunCheat() override;
  void CancelCheat() override;

  void OnButtonClickEx(tsr::TButton& button, tsr::e_MouseButton mouseButton) override;
  void OnHintShowOver(HintShow& show) override;

  tsr::TPanel& GetPanel() const { return *m_panel; }
  tsr::TButton& GetFrontButton() const { return *m_front; }
  HintShow& GetHintShow() { return m_hintShow; }
  // The level itself, also while filling (for drawing and tests).
  float GetWaterLevel() const { return m_level; }
  float GetCurrentRate() const { return m_rate; }
  bool IsHintReady() const;
  bool IsHintShowRunning() const { return m_hintShowRunning; }

private:
  void AnimateWater(float dt);
  void DrawWater();
  void SetPartsAlpha(float alpha);
  void PlaySound(tsr::TSonoSound* sound) const;
  void SendEvent(const std::wstring& name) const;
  void UseHint();
  bool CanClick(tsr::e_MouseButton mouseButton) const;

  tsr::RefCounterPtr<DelveCore::GameState> m_state;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> m_locationScreen;
  tsr::ScreenRefCounterPtr<DelveCore::FadeShieldScreen> m_fadeShield;
  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  tsr::RefCounterPtr<DelveCore::Remark> m_remark;
  tsr::RefCounterPtr<tsr::TImage> m_waterBody;
  tsr::RefCounterPtr<tsr::TImage> m_waterFront;
  tsr::RefCounterPtr<tsr::TImage> m_waterBack;
  tsr::RefCounterPtr<tsr::TImage> m_tankBack;
  tsr::RefCounterPtr<tsr::TPackedImage> m_brush;
  tsr::RefCounterPtr<tsr::TButton> m_front;
  tsr::RefCounterPtr<DelveCore::HOCollector> m_task;
  HintShow m_hintShow;
  float m_topExtra;
  float m_bottomExtra;
  float m_minHeight;
  float m_emptyRate;
  float m_fillRate;
  float m_fullTime;
  float m_rate = 0;
  float m_level = 0;
  float m_fullRemaining;
  bool m_hintShowRunning = false;
  // The running show is a used hint's, not the cheat's.
  bool m_hintSpent = false;
  float m_pendingLevel = 0;
  bool m_pending = false;
  float m_loadStart;
  float m_loadFillRate;
  float m_loadFadeInRate;
  float m_brushSpeed = 0;
  float m_brushTravelTime;
  bool m_brushDropping = false;
  float m_loadElapsed = 0;
  bool m_loadOver = false;
  float m_hideTimer = 0;
  std::wstring m_fadeInEvent;
  std::wstring m_brushDropEvent;
  bool m_brushDropSent = false;
  tsr::RefCounterPtr<tsr::TSonoSound> m_fillSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_readySound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_inactiveSound;
};

} // namespace Mirewood
