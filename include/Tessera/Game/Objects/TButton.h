/*
 * Implements a push button as a thin layer over a button core that it holds by reference count.
 * Geometry, hit tests, opacity reads and the grayed and depressed flags are forwarded straight to
 * the core, so the button keeps no second copy that could drift from it. News travels the other
 * way through the core's event sink callbacks, which report state changes, clicks and long
 * presses. The button also acts as a parent link, handing out its enabled state, its interactivity
 * and its rectangle.
 */
#pragma once

#include <Tessera/Game/Objects/TButtonCore.h>
#include <Tessera/Game/Objects/TButtonEventSink.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TParentObjectLink.h>
#include <Tessera/Graphics/BitmapFont.h>

namespace tsr {

// Position and font each have three state keys, for mouse over, pressed and grayed; with the plain
// caption that makes four looks, matching the four slots of the caption arrays.
extern const wchar_t* const c_Xml_TButtonGrayed;
extern const wchar_t* const c_Xml_TButtonDepressed;
extern const wchar_t* const c_Xml_TButtonCaption;
extern const wchar_t* const c_Xml_TButtonCaptionMouseOverPosition;
extern const wchar_t* const c_Xml_TButtonCaptionPressedPosition;
extern const wchar_t* const c_Xml_TButtonCaptionGrayedPosition;
extern const wchar_t* const c_Xml_TButtonCaptionMouseOverFont;
extern const wchar_t* const c_Xml_TButtonCaptionPressedFont;
extern const wchar_t* const c_Xml_TButtonCaptionGrayedFont;

// The push button: a button core with an optional caption whose place,
// font and opacity follow the button's state.
class TButton : public TControl,
                public Graphic,
                public EventSourceT<TButtonEventSink>,
                public TParentObjectLink,
                protected impl::TButtonCoreEventSink {
public:
  TButton(Screen& screen, SettingsNode& node);
  ~TButton() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  // Keeps the button's place in the drawing order and its hit tests.
  void RenderInvisible();
  // Hands out the core, although the button is a Graphic itself.
  RefCounterPtr<Graphic> GetGraphic() override { return m_core.Get(); }

  ObjectZPosition GetZPosition() const override { return m_core->GetZPosition(); }
  // A reference into the core: writing through it moves the core directly, without any call to the
  // button.
  RectPlacement& Placement() override { return m_core->Placement(); }
  const RectPlacement& Placement() const override { return m_core->Placement(); }
  RectT<float> GetPlacementRect(bool censored) const override { return m_core->GetPlacementRect(censored); }

  bool IsParentEnabled() const override { return IsEnabled(); }
  bool IsParentInteractive() const override { return IsMouseInteractive(); }
  void GetParentObjectRect(RectT<float>& rect) const override { rect = GetPlacementRect(true); }

  // Null for a button without a caption, so test it before use.
  RefCounterPtr<TText> GetCaption() const { return m_caption; }
  e_TButtonState GetButtonState() const { return m_core->GetButtonState(); }
  float GetWidth() const { return m_core->GetWidth(); }
  float GetHeight() const { return m_core->GetHeight(); }
  float GetAlpha() const { return m_core->GetAlpha(); }
  void SetAlpha(float alpha);
  bool HitTest(const PointT<int>& windowPoint) const { return m_core->HitTest(windowPoint); }
  bool IsGrayed() const { return m_core->IsGrayed(); }
  void SetGrayed(bool grayed) { m_core->SetGrayed(grayed); }
  bool IsDepressed() const { return m_core->IsDepressed(); }
  void SetDepressed(bool depressed) { m_core->SetDepressed(depressed); }
  void SetMouseOver(bool forced) { m_core->SetMouseOver(forced); }
  void Disappear() { m_core->Dissapear(); }
  bool IsDisappeared() const { return m_core->IsDisappeared(); }
  impl::TButtonCore& GetCore() const { return *m_core; }

protected:
  // The sink is a protected base: outside code cannot pass the button off as a sink, while derived
  // classes can still override these callbacks.
  void OnButtonCoreStateChanged(impl::TButtonCore& core, e_TButtonState state) override;
  void OnButtonCoreClickEx(impl::TButtonCore& core, e_MouseButton button) override;
  void OnButtonCoreLongPress(impl::TButtonCore& core) override;

private:
  // Must fill m_core before any of the forwarding methods runs, as they dereference it without a
  // test.
  void ConstructCore(SettingsNode& node);
  void ConstructCaption(SettingsNode& captionNode);
  void LoadCaptionFonts(const SettingsNode& captionNode);
  void UpdateCaption(bool stateChanged);
  // Takes the look of the state: placement and font.
  static void CopyPlacement(Text& text, const RectPlacement& placement);

  // Declared ahead of the captions, so it is released after them, members being destroyed in
  // reverse order.
  RefCounterPtr<impl::TButtonCore> m_core;
  RefCounterPtr<TText> m_caption;
  RefCounterPtr<TText> m_fadeCaption;
  // Shares its index with m_captionFont: slot 2 here and slot 2 there belong to the same look.
  RectPlacement m_captionPlacement[4];
  RefCounterPtr<BitmapFont> m_captionFont[4];
};

} // namespace tsr
