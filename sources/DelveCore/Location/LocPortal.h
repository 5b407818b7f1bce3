#pragma once

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocObjectImpl.h>
#include <DelveCore/Location/LocObjectPointerInput.h>

#include <string>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocImage;

// The way into the ghost world: a particle effect from the location screen
// with a looping sound while it exists, hit inside a circle. It cannot be hidden.
class LocPortal : public LocObjectImpl, public LocLayerEventSink, public LocObjectPointerInput {
public:
  LocPortal(LocLayer& layer, LocWarningList* warnings);
  ~LocPortal() override;

  e_LocObjectType GetType() const override { return e_LocObjectType_Portal; }
  std::wstring GetTypeName() const override { return L"portal"; }

  // Design and hit test.
  LocGraphic* GetImage() const override;
  LocLayer* GetLayer() const override { return m_layer.Get(); }
  std::wstring GetReferenceName(bool full) const override { return m_layer->GetName(full); }
  // The layer's own rectangle.
  tsr::RectT<float> GetPosition() const override { return m_layer->GetPosition(); }
  int GetParallaxLevel() const override { return m_layer->GetParallaxLevel(); }
  int GetExtractId() const override { return m_layer->GetExtractId(); }
  bool IsAutoMaskNeeded() const override { return false; }
  LocObjectHitTest* QueryObjectHitTest() override { return this; }
  LocObjectPointerInput* QueryObjectPointerInput() override { return this; }
  LocPortal* GetPortal() override { return this; }
  // Inside the circle of the diameter around the rectangle's centre.
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;
  // Always a cursor, even an empty name.
  bool GetCursor(std::wstring& cursor, bool taskActive) override;
  float GetDiameter() const { return m_diameter; }

  // Object state.
  void SetExisting(bool existing) override;
  bool IsExisting() const override { return m_existing; }
  void SetHidden(bool /*hidden*/) override {}
  bool IsHidden() const override { return false; }

  // Rendering: throws when the screen has no "GhostPortal_PC" emitter.
  void InitializeRendering(LocationInfoScreen& screen) override;
  void ResetRendering() override;
  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(e_RenderZOrder_OverlayTop); }
  tsr::TParticleEmitter* GetEmitter() const { return m_emitter.Get(); }

private:
  tsr::PointT<float> GetCenter() const;

  tsr::RefCounterPtr<LocLayer> m_layer;
  tsr::RefCounterPtr<LocImage> m_image;
  bool m_existing = false;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitter;
  float m_diameter;
  std::wstring m_cursorName;
};

} // namespace DelveCore
