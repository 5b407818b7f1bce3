#pragma once

#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TControlListEventRelay.h>
#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TObjectListEventSink.h>
#include <Tessera/Game/TParentObjectLink.h>
#include <Tessera/Graphics/FillRect.h>

namespace tsr {

// A container control: its own rectangle, an optional background, and its
// own objects, which it places, enables, draws and whose control events it
// passes on. A click area also claims the empty spots of its rectangle.
class TPanel : public TControl,
               public Graphic,
               public TControlListEventRelay,
               public TParentObjectLink,
               public TObjectListEventSink,
               public impl::TObjectContainer {
public:
  TPanel(Screen& screen, SettingsNode& node, ProgressInfo progress);
  ~TPanel() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void Reset() override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return static_cast<Graphic*>(this); }

  // The non-const form counts as a move of the panel and its contents.
  RectPlacement& Placement() override;
  const RectPlacement& Placement() const override { return Graphic::Placement(); }
  RectT<float> GetPlacementRect(bool censored) const override;
  bool HitTest(const PointT<int>& windowPoint) const;

  bool IsParentEnabled() const override { return IsEnabled(); }
  bool IsParentInteractive() const override { return IsMouseInteractive(); }
  void GetParentObjectRect(RectT<float>& rect) const override { rect = GetPlacementRect(true); }

  void OnObjectListAdd(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;
  void OnObjectListRelease(TObjectList& list, const std::vector<RefCounterPtr<TObject>>& objects) override;

  const TObjectList& GetContainedObjects() const override { return *m_list; }
  TObjectList& GetObjectList() const { return *m_list; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  bool IsClickArea() const { return m_clickArea; }
  // Null without "BackgroundColor".
  const FillRect* GetBackground() const { return m_background.Get(); }

protected:
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;
  void OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) override;

private:
  void ClaimHit(MouseHitTestInfo* info) const;

  float m_width;
  float m_height;
  bool m_clickArea;
  RefCounterPtr<TObjectList> m_list;
  RefCounterPtr<FillRect> m_background;
};

namespace impl {
class TPanelFactory : public TObjectFactory {
public:
  std::wstring GetObjectTypeName() const override;
  void CreateTObject(Screen& screen, SettingsNode& node, ProgressInfo progress,
                     RefCounterPtr<TObject>& object) const override;
};
} // namespace impl

} // namespace tsr
