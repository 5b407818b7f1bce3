#pragma once

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocLayerFilter.h>
#include <DelveCore/Location/LocObjectImpl.h>
#include <DelveCore/Location/LocObjectPointerInput.h>
#include <DelveCore/Location/LocPassageAnimation.h>
#include <DelveCore/Location/LocationGameState.h>

#include <string>

namespace tsr {
class TParticleEmitter;
}

namespace DelveCore {

class LocImage;
class LocObjectHost;

// Accepts exactly the layers of one type.
class LocLayerOneTypeFilter : public LocLayerFilter {
public:
  explicit LocLayerOneTypeFilter(e_LocLayerType type) : m_type(type) {}
  bool IsLayerProcessed(const LocLayer& layer) const override { return layer.GetType() == m_type; }

private:
  e_LocLayerType m_type;
};

// The display of a passage: closed, opening, open, closing.
enum e_PassageDisplay {
  e_PassageDisplay_Closed = 0,
  e_PassageDisplay_Opening = 1,
  e_PassageDisplay_Open = 2,
  e_PassageDisplay_Closing = 3,
};

// The highlight emitter's scale for a reference rectangle of w by h.
float GetPassageHighlightScale(float w, float h, float size, float maxScale);

// The way out of a location toward another one: open or closed, with a
// picture for each state, and a highlight while it leads toward the goal.
class LocPassage : public LocObjectImpl, public LocLayerEventSink, public LocObjectPointerInput {
public:
  LocPassage(LocLayer& layer, LocWarningList* warnings);
  ~LocPassage() override;

  e_LocObjectType GetType() const override { return e_LocObjectType_Passage; }
  std::wstring GetTypeName() const override { return L"passage"; }

  // Settings.
  void LoadSettings(const tsr::SettingsNode& node) override;
  bool IsAutoMaskNeeded() const override { return true; }
  const std::wstring& GetGotoLocation() const { return m_gotoLocation; }
  void SetGotoLocation(const std::wstring& location) { m_gotoLocation = location; }
  bool IsInitiallyOpen() const { return m_initiallyOpen; }
  const std::wstring& GetClosedSonoSound() const { return m_closedSound; }
  const std::wstring& GetEnterSonoSound() const { return m_enterSound; }
  const std::wstring& GetCursorName() const { return m_cursorName; }

  // Design and hit test.
  LocGraphic* GetImage() const override;
  LocLayer* GetLayer() const override { return m_layer.Get(); }
  LocLayer* GetReferenceLayer() const override;
  std::wstring GetReferenceName(bool full) const override;
  tsr::RectT<float> GetPosition() const override;
  int GetParallaxLevel() const override;
  int GetExtractId() const override;
  // The opening and then the closing animation, when they are location objects.
  void GetSubObjects(std::vector<tsr::RefCounterPtr<LocObject>>& objects) const override;
  LocObjectHitTest* QueryObjectHitTest() override { return this; }
  LocObjectPointerInput* QueryObjectPointerInput() override { return this; }
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;
  bool GetCursor(std::wstring& cursor, bool taskActive) override;
  void GetTooltipText(std::wstring& text) override;

  // Passage state.
  void SetPassageOpen(bool open, bool immediate);
  // Open and active.
  bool IsPassageOpen() const;
  // Not in the ghost world, during a task or with the way to the target blocked.
  bool IsPassageActive() const;
  // The same with the state of the passage's location at hand.
  bool IsPassageActive(const LocationGameStateData& data) const {
    return m_location && !data.ghostWorld && !data.hoTaskActive &&
           !(data.exitBlocked && m_gotoLocation != data.exitBlockedException);
  }
  // Open, or closed with its advice showing.
  bool IsPassageUsable(const LocationGameStateData& data) const {
    return (m_open && IsPassageActive(data)) || IsAdviceShown();
  }
  bool IsPassageOpenFlag() const { return m_open; }
  void SetShowClosedAsOpen(bool show);
  bool IsShowClosedAsOpen() const { return m_showClosedAsOpen; }
  void SetShowOpenAsClosed(bool show);
  bool IsShowOpenAsClosed() const { return m_showOpenAsClosed; }
  void SetPassageHighlighted(bool highlighted) { m_highlighted = highlighted; }
  bool IsPassageHighlighted() const { return m_highlighted; }
  void ClickPassage(const tsr::PointT<float>& point) override;
  e_PassageDisplay GetDisplayState() const { return m_display; }

  // Object state.
  void SetExisting(bool existing) override;
  bool IsExisting() const override { return m_existing; }
  void SetHidden(bool hidden) override;
  bool IsHidden() const override { return m_hidden; }
  void ResetGameState() override;
  void SaveGameState(tsr::XmlNode& node) const override;
  void LoadGameState(const tsr::SettingsNode& node) override;

  // Location and rendering.
  void InitializeLocation(LocObjectHost& location) override;
  void ReleaseLocation() override;
  void InitializeRendering(LocationInfoScreen& screen) override;
  void ResetRendering() override;
  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(e_RenderZOrder_LayerOver); }

  LocImage& GetOpenImage() const { return *m_openImage; }
  LocImage& GetClosedImage() const { return *m_closedImage; }
  LocPassageAnimation* GetOpenAnimation() const { return m_openAnimation.Get(); }
  LocPassageAnimation* GetClosedAnimation() const { return m_closedAnimation.Get(); }
  // Replaces the animations made from the layers.
  void SetAnimations(LocPassageAnimation* open, LocPassageAnimation* closed);
  LocLayer* GetEffectsLayer() const { return m_effectsLayer.Get(); }
  // The "EffectsLayer" setting as written.
  const std::wstring& GetEffectsLayerPath() const { return m_effectsLayerPath; }
  tsr::TParticleEmitter* GetHighlightEmitter() const { return m_emitter.Get(); }

private:
  void SetPassageStateImmediate();
  void CalcPassageState();
  void Show(LocImage& image);

  tsr::RefCounterPtr<LocLayer> m_layer;
  tsr::RefCounterPtr<LocLayer> m_openLayer;
  tsr::RefCounterPtr<LocLayer> m_effectsLayer;
  LocLayerOneTypeFilter m_filter{e_LocLayerType_Image};
  // What a route search reads of every passage lies together.
  LocObjectHost* m_location = nullptr;
  bool m_open = false;
  bool m_existing = false;
  bool m_hidden = false;
  bool m_showClosedAsOpen = false;
  bool m_showOpenAsClosed = false;
  bool m_highlighted = false;
  bool m_initiallyOpen = false;
  e_PassageDisplay m_display = e_PassageDisplay_Closed;
  std::wstring m_gotoLocation;
  std::wstring m_closedSound;
  std::wstring m_enterSound;
  std::wstring m_cursorName;
  std::wstring m_effectsLayerPath;
  tsr::RefCounterPtr<LocImage> m_openImage;
  tsr::RefCounterPtr<LocImage> m_closedImage;
  tsr::RefCounterPtr<LocPassageAnimation> m_openAnimation;
  tsr::RefCounterPtr<LocPassageAnimation> m_closedAnimation;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitter;
};

} // namespace DelveCore
