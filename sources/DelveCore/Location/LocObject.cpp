/*
 * Builds the kind of location object that a layer's type calls for and holds what the kinds share:
 * the link to the screen, the interface binding and the advice effects. Rendering set-up stores
 * the screen and then shows the script advice again if the state asks for it; the reset drops
 * these links. Each advice type has one effect slot, filled only while there is a screen and the
 * object exists. The free functions at the end match an object against the ids used by scripts.
 */
#include <DelveCore/Location/LocObject.h>

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectMultiPos.h>
#include <DelveCore/Location/LocObjectWithText.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocWarningList.h>

#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

void LocObject::CreateObject(LocLayer& layer, LocWarningList* warnings,
                             tsr::RefCounterPtr<LocObject>& object) {
  switch (layer.GetType()) {
  case e_LocLayerType_Background:
    object = new LocBackground(layer);
    return;
  case e_LocLayerType_SearchObject:
    object = new LocSearch(layer, warnings);
    return;
  case e_LocLayerType_Inventory:
    object = new LocInventory(layer, warnings);
    return;
  case e_LocLayerType_LocationPassage:
    object = new LocPassage(layer, warnings);
    return;
  case e_LocLayerType_GhostPortal:
    object = new LocPortal(layer, warnings);
    return;
  case e_LocLayerType_Animation:
    object = new LocAnimation(layer, warnings);
    return;
  case e_LocLayerType_Drag:
    object = new LocDrag(layer, warnings);
    return;
  case e_LocLayerType_Drop:
    object = new LocDrop(layer, warnings);
    return;
  // Folders and other types without a kind end here with an exception that names the layer.
  default:
    tsr::ExceptionStream() << L"Not a location object layer: " << layer.GetName(true) << L", type: "
                           << static_cast<int>(layer.GetType()) << L"." << tsr::ExceptionEnd;
  }
}

bool LocObject::IsObjectType(e_LocLayerType type) {
  // Relies on the order of the enum: object types lie after Folder, up to and including
  // GhostPortal. A new object type needs a value in this range and a case in CreateObject.
  return type > e_LocLayerType_Folder && type <= e_LocLayerType_GhostPortal;
}

LocObject::~LocObject() = default;

void LocObject::InitializeRendering(LocationInfoScreen& screen) {
  // Must come first, because ShowAdviceEffect starts nothing without a screen. Advice switched on
  // before there was a screen gets its effect here.
  m_screen = &screen;
  ShowAdviceEffect(State().IsAdviceShown(), e_AdviceType_Script);
}

void LocObject::ResetRendering() {
  m_screen = nullptr;
  m_uiBinding = nullptr;
  m_adviceEffects.clear();
  State().ResetObjectStateRendering();
}

bool LocObject::GetCursor(std::wstring& cursor, bool taskActive) {
  // On false the cursor string is left untouched.
  if (!State().IsAdviceShown() || taskActive)
    return false;
  cursor = L"CursorInteraction";
  return true;
}

void LocObject::SetUIBinding(UIBinding* binding) {
  // A found object stores null whatever is passed. IsObjectVanished depends on this, since it
  // reads a found object without a binding as vanished.
  m_uiBinding = State().IsObjectFound() ? nullptr : binding;
}

void LocObject::ShowAdviceEffect(bool show, e_AdviceType type) {
  const std::size_t index = static_cast<std::size_t>(type);
  // Slots grow on demand: type value 2 on an empty list makes three slots, the first two null.
  if (m_adviceEffects.size() <= index)
    m_adviceEffects.resize(index + 1);
  if (m_adviceEffects[index]) {
    // The local pointer keeps the effect alive while its slot is emptied, so code reached from
    // StopEffect already finds the slot free. A running effect is stopped even when show is true,
    // so a repeated call restarts it.
    const tsr::RefCounterPtr<LocStoppableEffect> running = m_adviceEffects[index];
    m_adviceEffects[index] = nullptr;
    running->StopEffect();
  }
  if (!show || !m_screen || !State().IsExisting())
    return;
  tsr::RefCounterPtr<LocStoppableEffect> effect;
  m_screen->StartAdviceEffect(*this, type, effect);
  m_adviceEffects[index] = effect;
  // The screen may hand back no effect; the slot then stays null and nothing is added to the list.
  if (effect)
    m_screen->Effects().AddEffect(*effect);
}

LocStoppableEffect* LocObject::GetAdviceEffect(e_AdviceType type) const {
  const std::size_t index = static_cast<std::size_t>(type);
  // Null covers both a type that never had a slot and one whose slot is empty.
  return index < m_adviceEffects.size() ? m_adviceEffects[index].Get() : nullptr;
}

std::wstring GetObjectTextId(const LocObject& object) {
  const LocObjectWithText* text = object.QueryObjectText();
  return text ? text->GetTextId() : std::wstring();
}

std::wstring FormatExtractId(int id) {
  return L"~" + std::to_wstring(id);
}

// Tries the ids in turn and stops at the first match; an object with extract id 12 answers to
// "~12".
bool IsObjectScriptId(const LocObject& object, const std::wstring& id) {
  if (object.Settings().GetScriptName() == id)
    return true;
  if (GetObjectTextId(object) == id)
    return true;
  if (FormatExtractId(object.Design().GetExtractId()) == id)
    return true;
  if (!object.QueryObjectMultiPos())
    return false;
  // This is the layer of the selected position, but attached layers must share the master's group,
  // so the answer does not depend on the selection.
  const LocLayer* layer = object.Design().GetLayer();
  return layer && layer->GetGroup() == id;
}

} // namespace DelveCore
