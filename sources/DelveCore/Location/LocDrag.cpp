/*
 * Moves an object with the pointer and puts it back. DragStart stores the grip point, lifts the
 * picture to the location's top pass and listens to the layer of the selected position; Drag then
 * sets the offset, and DragOver undoes all of this. During a drag the layer's calc signal keeps
 * the hand cursor set.
 */
#include <DelveCore/Location/LocDrag.h>

#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/GameContext.h>

namespace DelveCore {

// The factory holder is the first base class, so the factory exists by the time LocMultiPosObject
// takes it.
LocDrag::LocDrag(LocLayer& layer, LocWarningList* warnings)
    : LocMultiPosFactoryHolder(true, nullptr, warnings), LocMultiPosObject(layer, warnings, *factory),
      m_activeSearch(*this) {
  if (warnings && GetFamily().empty())
    warnings->AddWarning(&layer, L"Drag-drop family is not specified.");
}

LocDrag::~LocDrag() {
  // An object destroyed in the middle of a drag must still leave the layer's sinks.
  if (m_listened)
    m_listened->GetEvents().RemoveSink(*this);
}

void LocDrag::DragStart(const tsr::PointT<float>& point) {
  m_dragStart = point;
  m_dragging = true;
  LocMultiPosMember& position = GetSelectedPosition();
  position.GetImage()->SetRenderZOrder(e_RenderZOrder_LocationTop);
  // Starting again on the same layer adds no second sink; a position on another layer moves the
  // listening there.
  if (m_listened != &position.GetLayer()) {
    if (m_listened)
      m_listened->GetEvents().RemoveSink(*this);
    m_listened = &position.GetLayer();
    m_listened->GetEvents().AddSink(*this);
  }
}

void LocDrag::Drag(const tsr::PointT<float>& point) {
  // Measured from the grip point, not from the last call, so steps do not add up: grip (100, 50)
  // and pointer (130, 45) give (30, -5).
  GetSelectedPosition().GetImage()->Placement().SetTranslation(point.x - m_dragStart.x,
                                                               point.y - m_dragStart.y);
}

void LocDrag::DragOver() {
  m_dragging = false;
  if (m_listened)
    m_listened->GetEvents().RemoveSink(*this);
  m_listened = nullptr;
  LocImage& image = *GetSelectedPosition().GetImage();
  image.Placement().SetTranslation(0, 0);
  image.SetRenderZOrder(e_RenderZOrder_Layer);
}

bool LocDrag::CanBeFound() const {
  return IsExisting() && m_activeSearch.CanBeFound();
}

std::wstring LocDrag::GetFamily() const {
  std::wstring family;
  ParseDragDropGroup(GetMasterLayer().GetGroup(), &family, nullptr);
  return family;
}

std::wstring LocDrag::GetFamilyMember() const {
  std::wstring member;
  ParseDragDropGroup(GetMasterLayer().GetGroup(), nullptr, &member);
  return member;
}

void LocDrag::LoadSettings(const tsr::SettingsNode& node) {
  LocMultiPosObject::LoadSettings(node);
  m_dropSonoSound = node.GetString(L"DropSonoSound", std::wstring());
}

void LocDrag::ResetGameState() {
  LocMultiPosObject::ResetGameState();
  // After a reset the object has to be activated anew before it can be found.
  m_activeSearch.SetActiveForSearch(false);
}

void LocDrag::OnCalcScene(LocLayer& /*layer*/, float /*elapsed*/) {
  if (!m_dragging)
    return;
  if (LocationInfoScreen* screen = GetScreen())
    screen->GetContext().GetCursorManager().SetCursor(tsr::e_Cursor_ByName, L"CursorHand");
}

} // namespace DelveCore
