/*
 * Repeats each location event to the relay's own listeners by signalling the LocationEventSink
 * method of the same name with the arguments it received. Nothing is filtered, stored or delayed,
 * so listeners are called while the location's own call is still running. Each handler must name
 * its matching sink method, since several share a signature and a mix-up between them would still
 * compile.
 */
#include <DelveCore/Game/LocationEventRelay.h>

namespace DelveCore {

void LocationEventRelay::OnBeginLocationLoop(Location& location) {
  m_events.Signal(&LocationEventSink::OnBeginLocationLoop, location);
}

void LocationEventRelay::OnEndLocationLoop(Location& location) {
  m_events.Signal(&LocationEventSink::OnEndLocationLoop, location);
}

// The pair carries the mode's name and its new state, and is handed on whole.
void LocationEventRelay::OnLocationMode(Location& location, const std::pair<std::wstring, bool>& mode) {
  m_events.Signal(&LocationEventSink::OnLocationMode, location, mode);
}

void LocationEventRelay::OnObjectClickDown(Location& location, const Objects& objects) {
  m_events.Signal(&LocationEventSink::OnObjectClickDown, location, objects);
}

void LocationEventRelay::OnLocationClicked(Location& location, bool nothingHit) {
  m_events.Signal(&LocationEventSink::OnLocationClicked, location, nothingHit);
}

// The object pointer is passed on unchecked, here and in the handlers below, so a listener has to
// deal with null itself, as InventorySupervisor does for vanished objects.
void LocationEventRelay::OnObjectClicked(Location& location, LocObject* object) {
  m_events.Signal(&LocationEventSink::OnObjectClicked, location, object);
}

void LocationEventRelay::OnObjectFound(Location& location, LocObject* object) {
  m_events.Signal(&LocationEventSink::OnObjectFound, location, object);
}

void LocationEventRelay::OnObjectVanished(Location& location, LocObject* object) {
  m_events.Signal(&LocationEventSink::OnObjectVanished, location, object);
}

// The passage and the click point travel together as one pair, because the event has a single
// argument besides the location.
void LocationEventRelay::OnPassageClicked(Location& location,
                                          const std::pair<LocPassage*, tsr::PointT<float>>& click) {
  m_events.Signal(&LocationEventSink::OnPassageClicked, location, click);
}

void LocationEventRelay::OnPassageEntered(Location& location, LocPassage* passage) {
  m_events.Signal(&LocationEventSink::OnPassageEntered, location, passage);
}

void LocationEventRelay::OnPassageOpenChanged(Location& location, LocPassage* passage) {
  m_events.Signal(&LocationEventSink::OnPassageOpenChanged, location, passage);
}

void LocationEventRelay::OnPortalClicked(Location& location,
                                         const std::pair<LocPortal*, tsr::PointT<float>>& click) {
  m_events.Signal(&LocationEventSink::OnPortalClicked, location, click);
}

void LocationEventRelay::OnPortalEntered(Location& location, LocPortal* portal) {
  m_events.Signal(&LocationEventSink::OnPortalEntered, location, portal);
}

void LocationEventRelay::OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) {
  m_events.Signal(&LocationEventSink::OnDragObjectDropped, location, drop);
}

// The event is passed by pointer and not const, so the listeners work on the sender's own object
// and what they write in it is there for the sender afterwards.
void LocationEventRelay::OnDragObjectDroppedWrong(Location& location, DroppedWrongEvent* event) {
  m_events.Signal(&LocationEventSink::OnDragObjectDroppedWrong, location, event);
}

// As with a wrong drop, listeners can write to the event here; OnInventoryApplyResult then gives
// it as const, for reading only.
void LocationEventRelay::OnInventoryApplied(Location& location, ApplyInventoryEvent* event) {
  m_events.Signal(&LocationEventSink::OnInventoryApplied, location, event);
}

void LocationEventRelay::OnInventoryApplyResult(Location& location, const ApplyInventoryEvent& event) {
  m_events.Signal(&LocationEventSink::OnInventoryApplyResult, location, event);
}

// The animation case is passed as a plain pointer, and the relay takes no hold on it.
void LocationEventRelay::OnAnimationOver(Location& location, LocAnimationCase* animationCase) {
  m_events.Signal(&LocationEventSink::OnAnimationOver, location, animationCase);
}

} // namespace DelveCore
