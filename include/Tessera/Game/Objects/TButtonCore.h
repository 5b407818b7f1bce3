#pragma once

#include <Tessera/Game/Objects/TButtonAnimation.h>
#include <Tessera/Game/Objects/TButtonCoreEventSink.h>
#include <Tessera/Game/Objects/TControlMask.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <string>

namespace tsr {
class Screen;
class TControl;
class TSonoSound;
} // namespace tsr

namespace tsr::impl {

// The state machine of a clickable picture: it turns the owner's mouse and
// touch events into states, clicks and long presses, draws the state's
// image and hit-tests through its mask.
class TButtonCore : public Graphic,
                    public EventSourceT<TButtonCoreEventSink>,
                    protected MouseInputEventSink,
                    protected TouchInputEventSink,
                    protected ScreenEventSink {
public:
  TButtonCore(Screen& screen, RefCounter& owner, EventSourceT<MouseInputEventSink>& mouseSource,
              EventSourceT<TouchInputEventSink>& touchSource, const std::wstring& objectName,
              const std::wstring& objectTypeName, TButtonTheme& theme, TControlMask& mask);
  ~TButtonCore() override;

  ObjectZPosition GetZPosition() const override { return m_animation->GetZPosition(); }
  // The non-const form counts as a move: the owner's hit area is dropped.
  RectPlacement& Placement() override;
  const RectPlacement& Placement() const override { return m_animation->Placement(); }
  RectT<float> GetPlacementRect(bool censored) const override {
    return m_animation->GetPlacementRect(censored);
  }

  // Either may be null (silent).
  void SetSounds(TSonoSound* mouseOver, TSonoSound* pressed);
  TSonoSound* GetMouseOverSound() const { return m_mouseOverSound.Get(); }
  TSonoSound* GetPressedSound() const { return m_pressedSound.Get(); }

  void CalcScene();
  void Render(bool invisible);
  bool HitTest(const PointT<int>& windowPoint) const;

  void SetGrayed(bool grayed);
  bool IsGrayed() const { return m_grayed; }
  void SetDepressed(bool depressed);
  bool IsDepressed() const { return m_depressed; }
  void SetMouseOver(bool forced);
  void Dissapear();
  // Once the disappearing picture has ended.
  bool IsDisappeared() const { return !m_animation->IsVisible(); }

  void SetTheme(TButtonTheme& theme) { m_animation->SetTheme(theme); }
  TButtonTheme& GetTheme() const { return m_animation->GetTheme(); }
  void SetMask(TControlMask& mask);
  TControlMask& GetMask() const { return *m_mask; }

  e_TButtonState GetButtonState() const { return m_animation->GetActiveState(); }
  float GetWidth() const { return static_cast<float>(m_animation->GetSpriteSize().x); }
  float GetHeight() const { return static_cast<float>(m_animation->GetSpriteSize().y); }
  float GetAlpha() const { return m_animation->GetAlpha(); }
  void SetAlpha(float alpha) { m_animation->SetAlpha(alpha); }
  TButtonAnimation& GetButtonAnimation() const { return *m_animation; }
  Screen& GetScreen() const { return m_screen; }

  e_TButtonState FindButtonState(const ObjectZPosition& z) const;
  e_TButtonState FindButtonStateOnLeave() const;
  void UpdateButtonState(e_TButtonState state);
  void UpdateButtonState(const ObjectZPosition& z) { UpdateButtonState(FindButtonState(z)); }
  void UpdateButtonState();

protected:
  void OnClickBegin(const MouseHitTestInfo& info);
  void OnClickEnd(const MouseHitTestInfo& info, e_MouseButton button);

  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseLeave(MouseInput& input) override;
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesCancelled(TouchInput& /*input*/, const TouchInfoList& /*touches*/) override {}
  void OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) override;
  void OnQuitScreenLoop(Screen& screen) override;
  void OnScreenDeactivate(Screen& screen) override;

private:
  bool IsOwnHit(const ObjectZPosition& z) const { return z == GetZPosition(); }
  void ClaimHit(MouseHitTestInfo* info) const;
  // Tells the owning control where it was drawn, for its screen's hit index.
  void RecordHitArea();
  // Plays, or stops, the sound when there is one; only on an active screen.
  static void PlaySound(TSonoSound* sound, bool play);

  Screen& m_screen;
  RefCounter& m_owner;
  // The owner as a control; null for other owners.
  TControl* m_control;
  EventSourceT<MouseInputEventSink>& m_mouseSource;
  EventSourceT<TouchInputEventSink>& m_touchSource;
  RefCounterPtr<const MouseHitTestNames> m_names;
  bool m_grayed = false;
  bool m_depressed = false;
  bool m_disappeared = false;
  bool m_mouseOverForced = false;
  // A click needs its press to have begun over this button.
  bool m_pressBegan = false;
  RefCounterPtr<TButtonAnimation> m_animation;
  RefCounterPtr<TControlMask> m_mask;
  RefCounterPtr<TSonoSound> m_mouseOverSound;
  RefCounterPtr<TSonoSound> m_pressedSound;
};

} // namespace tsr::impl
