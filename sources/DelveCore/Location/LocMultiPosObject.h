/*
 * Joins the object base with the multi-position interface and answers queries from one of two
 * members. What is on display, such as position, layer, image and parallax level, comes from the
 * selected member. What identifies the object, its reference name and layer, comes from the master
 * at index 0 and so does not change with the selection.
 */
#pragma once

#include <DelveCore/Location/LocMultiPosMember.h>
#include <DelveCore/Location/LocObjectImpl.h>
#include <DelveCore/Location/LocObjectMultiPos.h>

#include <vector>

namespace DelveCore {

class LocImage;

// An object that the designer drew at several places; one of them, the
// selected position, shows while the object exists and is not hidden.
class LocMultiPosObject : public LocObjectImpl, public LocObjectMultiPos {
public:
  // The factory belongs to the kind, which deletes it.
  LocMultiPosObject(LocLayer& layer, LocWarningList* warnings, LocMultiPosMemberFactory& factory);
  ~LocMultiPosObject() override;

  LocMultiPosMemberFactory& GetMemberFactory() const { return m_factory; }
  // Has no bounds check. The index stays in range because selecting falls back to 0, attaching
  // uses a remainder by the count, and members are only ever appended.
  LocMultiPosMember& GetSelectedPosition() const { return *m_members[m_selected]; }
  // The caller must pass an index below the count; GetMultiPositionLayer is the checked way to
  // reach a layer.
  LocMultiPosMember& GetPositionMember(unsigned long index) const { return *m_members[index]; }
  LocLayer& GetMasterLayer() const { return m_members[0]->GetLayer(); }

  // The multi-position part.
  bool AttachToMultiGroup(LocLayer& layer) override;
  unsigned long GetMultiPositionCount() const override {
    return static_cast<unsigned long>(m_members.size());
  }
  LocLayer* GetMultiPositionLayer(unsigned long index) const override;
  LocAttributeList& MultiPosAttributes(unsigned long index) override;
  const LocAttributeList& MultiPosAttributes(unsigned long index) const override;
  void SelectMultiPosition(unsigned long index) override;
  unsigned long GetSelectedMultiPosition() const override { return m_selected; }
  void SetAllPositionsVisible() override;

  // The object.
  void InitializeLocation(LocObjectHost& location) override;
  void InitializeRendering(LocationInfoScreen& screen) override;
  void ResetRendering() override;
  LocGraphic* GetImage() const override;
  // A non-null answer marks the object as multi-position; IsObjectScriptId needs it before it
  // accepts a group word.
  LocObjectMultiPos* QueryObjectMultiPos() override { return this; }
  const LocObjectMultiPos* QueryObjectMultiPos() const override { return this; }
  LocObjectHitTest* QueryObjectHitTest() override { return this; }
  // The selected position's picture mask, while the object exists.
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;

  // The design part.
  LocLayer* GetLayer() const override { return &GetSelectedPosition().GetLayer(); }
  // Taken from the master, so the name stays the same whichever position is picked.
  std::wstring GetReferenceName(bool full) const override { return GetMasterLayer().GetName(full); }
  LocLayer* GetReferenceLayer() const override { return &GetMasterLayer(); }
  tsr::RectT<float> GetPosition() const override { return GetSelectedPosition().GetPosition(); }
  // Read from the selected layer, so positions may lie on different parallax levels.
  int GetParallaxLevel() const override { return GetSelectedPosition().GetLayer().GetParallaxLevel(); }
  int GetExtractId() const override;

  // The state part.
  void SetExisting(bool existing) override;
  bool IsExisting() const override { return m_existing; }
  // Keeps the existing flag as it is, so unhiding brings back the selected position only if the
  // object still exists.
  void SetHidden(bool hidden) override;
  bool IsHidden() const override { return m_hidden; }
  void ResetGameState() override;
  void SaveGameState(tsr::XmlNode& node) const override;
  void LoadGameState(const tsr::SettingsNode& node) override;

private:
  // A reference that later attaches use again, so the factory must still be alive at that time.
  LocMultiPosMemberFactory& m_factory;
  std::vector<tsr::RefCounterPtr<LocMultiPosMember>> m_members;
  // Index into m_members; a change shows only once SetExisting has run.
  unsigned long m_selected = 0;
  bool m_existing = false;
  bool m_hidden = false;
};

} // namespace DelveCore
