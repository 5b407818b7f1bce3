#pragma once

#include <DelveCore/Location/LocActiveSearchImpl.h>
#include <DelveCore/Location/LocMultiPosFactoryHolder.h>
#include <DelveCore/Location/LocMultiPosObject.h>

#include <string>

namespace DelveCore {

// An object the player carries to a drop target of its family. Its group
// word gives the family (leading digits, else the whole word) and the member.
class LocDrag : private impl::LocMultiPosFactoryHolder<LocMultiPosMemberImplFactory>,
                public LocMultiPosObject,
                public LocLayerEventSink,
                public LocObjectPointerInput {
public:
  // Warns when the family is empty.
  LocDrag(LocLayer& layer, LocWarningList* warnings);
  ~LocDrag() override;

  bool IsDragging() const { return m_dragging; }
  // The point is in the object's level coordinates.
  void DragStart(const tsr::PointT<float>& point);
  void Drag(const tsr::PointT<float>& point);
  // Back to its place and its own pass.
  void DragOver();

  void ActivateForSearch() { m_activeSearch.SetActiveForSearch(true); }
  bool IsActiveForSearch() const { return m_activeSearch.IsActiveForSearch(); }
  // Exists, active and not covered.
  bool CanBeFound() const;

  std::wstring GetFamily() const;
  std::wstring GetFamilyMember() const;
  // Played when a target accepts the object.
  const std::wstring& GetDropSonoSound() const { return m_dropSonoSound; }

  e_LocObjectType GetType() const override { return e_LocObjectType_Drag; }
  std::wstring GetTypeName() const override { return L"drag"; }
  bool IsAutoMaskNeeded() const override { return true; }
  void LoadSettings(const tsr::SettingsNode& node) override;
  void ResetGameState() override;
  LocObjectPointerInput* QueryObjectPointerInput() override { return this; }
  bool CanBeTaken() override { return CanBeFound(); }
  void OnCalcScene(LocLayer& layer, float elapsed) override;
  unsigned GetSignals() const override { return c_CalcSignal; }

private:
  tsr::PointT<float> m_dragStart;
  bool m_dragging = false;
  LocLayer* m_listened = nullptr;
  std::wstring m_dropSonoSound;
  LocActiveSearchImpl m_activeSearch;
};

} // namespace DelveCore
