/*
 * Presents one button core as a screen control. Drawing, placement and graying are forwarded to
 * the core, whose clicks come back through OnButtonCoreClickEx. The checked flag lives here beside
 * one theme per look, since the core has no notion of being checked, and listeners hear of changes
 * through TCheckBoxEventSink.
 */
#pragma once

#include <Tessera/Game/Objects/TButtonCore.h>
#include <Tessera/Game/Objects/TCheckBoxEventSink.h>
#include <Tessera/Game/TControl.h>

namespace tsr {

// A two-state switch: a button core with a checked and an unchecked look
// that flips on each left click.
class TCheckBox : public TControl,
                  public Graphic,
                  public EventSourceT<TCheckBoxEventSink>,
                  protected impl::TButtonCoreEventSink {
public:
  TCheckBox(Screen& screen, SettingsNode& node);
  ~TCheckBox() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override { m_core->CalcScene(); }
  void Render() override { m_core->Render(false); }
  RefCounterPtr<Graphic> GetGraphic() override { return static_cast<Graphic*>(this); }

  ObjectZPosition GetZPosition() const override { return m_core->GetZPosition(); }
  // The core treats this non-const access as a move and drops the hit area, so use the const form
  // for mere reading.
  RectPlacement& Placement() override { return m_core->Placement(); }
  const RectPlacement& Placement() const override { return m_core->Placement(); }
  RectT<float> GetPlacementRect(bool censored) const override { return m_core->GetPlacementRect(censored); }

  bool IsChecked() const { return m_checked; }
  // Signals only a change, also when called by code.
  void SetChecked(bool checked);
  bool IsGrayed() const { return m_core->IsGrayed(); }
  void SetGrayed(bool grayed) { m_core->SetGrayed(grayed); }
  // An exact match: false in the ForcedMouseOver and Pressed states, even with the pointer on the
  // box.
  bool IsMouseOver() const { return m_core->GetButtonState() == e_TButtonState_MouseOver; }
  impl::TButtonCore& GetCore() const { return *m_core; }

protected:
  void OnButtonCoreClickEx(impl::TButtonCore& core, e_MouseButton button) override;

private:
  void LoadThemes(int checkedPriority, int uncheckedPriority);

  bool m_checked = false;
  RefCounterPtr<impl::TButtonTheme> m_checkedTheme;
  RefCounterPtr<impl::TButtonTheme> m_uncheckedTheme;
  RefCounterPtr<impl::TButtonCore> m_core;
};

} // namespace tsr
