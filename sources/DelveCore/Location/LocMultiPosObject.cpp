/*
 * Runs an object drawn at several places as a list of members, the master at index 0 and later
 * layers of the same type and group behind it. The existing flag, the hidden flag and the selected
 * index together decide what shows, and SetExisting applies them to the whole list. Image and hit
 * test go to the selected member, while set-up and reset calls reach every member. The selected
 * index is saved beside the base state, so a loaded game shows the object at the same place.
 */
#include <DelveCore/Location/LocMultiPosObject.h>

#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectMultiPosInfo.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

// The factory is called right here, so it must be fully built before this constructor runs; it
// cannot be a data member of a derived class.
LocMultiPosObject::LocMultiPosObject(LocLayer& layer, LocWarningList* /*warnings*/,
                                     LocMultiPosMemberFactory& factory)
    : m_factory(factory) {
  tsr::RefCounterPtr<LocMultiPosMember> master;
  m_factory.CreateMultiPosMember(layer, 0, master);
  // From here on the list is never empty, which GetMasterLayer and the default selection of 0 rely
  // on.
  m_members.push_back(master);
}

LocMultiPosObject::~LocMultiPosObject() = default;

bool LocMultiPosObject::AttachToMultiGroup(LocLayer& layer) {
  const LocLayer& master = GetMasterLayer();
  if (!master.IsMultiPosition() || !layer.IsMultiPosition())
    return false;
  // A refused layer leaves the list and the selection unchanged.
  if (master.GetType() != layer.GetType() || master.GetGroup() != layer.GetGroup())
    return false;
  tsr::RefCounterPtr<LocMultiPosMember> member;
  m_factory.CreateMultiPosMember(layer, GetMultiPositionCount(), member);
  m_members.push_back(member);
  // Drawn again after each attach so that the new member can be picked too. With three members a
  // random 7 selects 7 % 3 = 1, and the master keeps the divisor above 0.
  m_selected = static_cast<unsigned long>(tsr::GameRandom::Rand()) % GetMultiPositionCount();
  return true;
}

LocLayer* LocMultiPosObject::GetMultiPositionLayer(unsigned long index) const {
  // An index past the end gives null here, while MultiPosAttributes throws through at().
  return index < m_members.size() ? &m_members[index]->GetLayer() : nullptr;
}

LocAttributeList& LocMultiPosObject::MultiPosAttributes(unsigned long index) {
  return m_members.at(index)->Attributes();
}

const LocAttributeList& LocMultiPosObject::MultiPosAttributes(unsigned long index) const {
  return m_members.at(index)->Attributes();
}

void LocMultiPosObject::SelectMultiPosition(unsigned long index) {
  m_selected = index < m_members.size() ? index : 0;
  // Passing the unchanged flag hides the old position and shows the new one if the object may
  // show.
  SetExisting(m_existing);
}

// Bypasses the selection and both flags without changing them, so the next SetExisting call leaves
// at most the selected position visible.
void LocMultiPosObject::SetAllPositionsVisible() {
  for (const tsr::RefCounterPtr<LocMultiPosMember>& member : m_members)
    member->SetVisible(true);
}

void LocMultiPosObject::InitializeLocation(LocObjectHost& location) {
  for (const tsr::RefCounterPtr<LocMultiPosMember>& member : m_members)
    member->InitializeLocation(location);
}

void LocMultiPosObject::InitializeRendering(LocationInfoScreen& screen) {
  // The base stores the screen first; the members then get their own pivots.
  LocObject::InitializeRendering(screen);
  const LocObjectMultiPosInfo info(*this);
  for (std::size_t i = 0; i < m_members.size(); ++i)
    m_members[i]->InitializeRendering(screen, info.GetPivot(static_cast<long>(i)));
}

void LocMultiPosObject::ResetRendering() {
  for (const tsr::RefCounterPtr<LocMultiPosMember>& member : m_members)
    member->ResetRendering();
  LocObject::ResetRendering();
}

LocGraphic* LocMultiPosObject::GetImage() const {
  return GetSelectedPosition().GetImage();
}

bool LocMultiPosObject::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason /*reason*/) {
  return m_existing && GetSelectedPosition().HitTest(point);
}

int LocMultiPosObject::GetExtractId() const {
  for (const tsr::RefCounterPtr<LocMultiPosMember>& member : m_members) {
    // The first id other than 0 wins: ids 0, 12 and 15 give 12.
    if (member->GetLayer().GetExtractId() != 0)
      return member->GetLayer().GetExtractId();
  }
  return 0;
}

void LocMultiPosObject::SetExisting(bool existing) {
  m_existing = existing;
  // With three members and index 1 selected, only the middle one shows, and none does while the
  // object is hidden or not existing.
  for (std::size_t i = 0; i < m_members.size(); ++i)
    m_members[i]->SetVisible(existing && !m_hidden && i == m_selected);
}

void LocMultiPosObject::SetHidden(bool hidden) {
  m_hidden = hidden;
  SetExisting(m_existing);
}

void LocMultiPosObject::ResetGameState() {
  LocObjectGameState::ResetGameState();
  SelectRandomMultiPosition();
}

void LocMultiPosObject::SaveGameState(tsr::XmlNode& node) const {
  LocObjectGameState::SaveGameState(node);
  node.Set(L"SelectedMultiPosition", static_cast<int>(m_selected));
}

void LocMultiPosObject::LoadGameState(const tsr::SettingsNode& node) {
  // The base restores the existing and hidden flags first, so that selecting the position below
  // applies them to the right member. A missing entry keeps the current selection.
  LocObjectGameState::LoadGameState(node);
  // A negative or out-of-range index selects position 0.
  const int selected = node.Get<int>(L"SelectedMultiPosition", static_cast<int>(m_selected));
  SelectMultiPosition(selected < 0 ? 0 : static_cast<unsigned long>(selected));
}

} // namespace DelveCore
