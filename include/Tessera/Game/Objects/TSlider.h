#pragma once

#include <Tessera/Game/Objects/TButtonAnimation.h>
#include <Tessera/Game/Objects/TControlMask.h>
#include <Tessera/Game/Objects/TSliderEventSink.h>
#include <Tessera/Game/TControl.h>

namespace tsr {

extern const wchar_t* const c_Xml_TSliderOrientation;

// A track with a knob the player drags along it; the value runs from 0 to 1.
// The knob has the state images of a button and a button mask.
class TSlider : public TControl, public Graphic, public EventSourceT<TSliderEventSink> {
public:
  TSlider(Screen& screen, SettingsNode& node);
  ~TSlider() override;

  void UpdateLocalizedResources() override {}
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return static_cast<Graphic*>(this); }
  RectT<float> GetPlacementRect(bool censored) const override;

  float GetValue() const { return m_value; }
  // Clamped to [0, 1]; signals only a change; not-a-number is ignored.
  void SetValue(float value);
  float GetWidth() const { return m_width; }
  void SetWidth(float width) { m_width = width; }
  float GetHeight() const { return m_height; }
  void SetHeight(float height) { m_height = height; }
  bool IsHorizontal() const { return m_horizontal; }
  bool IsDragging() const { return m_dragging; }
  bool IsGrayed() const { return m_knob->GetActiveState() == e_TButtonState_Grayed; }
  void SetGrayed(bool grayed);
  const impl::TButtonAnimation& GetKnob() const { return *m_knob; }

  // The knob's hit rectangle in track coordinates.
  RectT<float> GetMaskRect() const;
  PointT<float> MousePoint2Client(const PointT<int>& windowPoint) const;
  // 0 off the track, 1 on the track, 2 on the knob.
  int HitTest(const PointT<int>& windowPoint) const;

protected:
  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseLeave(MouseInput& input) override;
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;
  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesCancelled(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) override;

private:
  void PressAt(const PointT<int>& point);
  void MoveAt(const PointT<int>& point);
  void ReleaseAt(const PointT<int>& point);
  void ClaimHit(MouseHitTestInfo* info) const;

  float m_value = 0.0f;
  float m_width;
  float m_height;
  RefCounterPtr<impl::TButtonAnimation> m_knob;
  RefCounterPtr<impl::TControlMask> m_knobMask;
  bool m_horizontal;
  bool m_dragging = false;
  float m_dragStartValue = 0.0f;
  PointT<float> m_dragStartPoint;
};

namespace impl {
// "Width{os}" and "Height{os}", 0 each by default.
void LoadSliderSize(const SettingsNode& node, float& width, float& height);

} // namespace impl

} // namespace tsr
