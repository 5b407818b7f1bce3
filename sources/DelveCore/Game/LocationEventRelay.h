/*
 * Lets listeners subscribe once to a lasting source instead of to each location in turn. The relay
 * is itself a location listener: whoever owns it adds it to a location, and the events that arrive
 * are signalled again from its own event source. It neither registers itself nor remembers a
 * location, so moving it to another one leaves its listeners subscribed.
 */
#pragma once

#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Nucleus/EventSource.h>

namespace DelveCore {

// Passes every event of the location it listens to on to its own sinks.
class LocationEventRelay : public LocationEventSink {
public:
  // Listeners add and remove themselves here; the reference is valid only as long as the relay
  // exists.
  tsr::EventSourceT<LocationEventSink>& GetEvents() { return m_events; }

  // An event added to LocationEventSink needs an override here as well, or it will stop at the
  // relay.
  void OnBeginLocationLoop(Location& location) override;
  void OnEndLocationLoop(Location& location) override;
  void OnLocationMode(Location& location, const std::pair<std::wstring, bool>& mode) override;
  void OnObjectClickDown(Location& location, const Objects& objects) override;
  void OnLocationClicked(Location& location, bool nothingHit) override;
  void OnObjectClicked(Location& location, LocObject* object) override;
  void OnObjectFound(Location& location, LocObject* object) override;
  void OnObjectVanished(Location& location, LocObject* object) override;
  void OnPassageClicked(Location& location, const std::pair<LocPassage*, tsr::PointT<float>>& click) override;
  void OnPassageEntered(Location& location, LocPassage* passage) override;
  void OnPassageOpenChanged(Location& location, LocPassage* passage) override;
  void OnPortalClicked(Location& location, const std::pair<LocPortal*, tsr::PointT<float>>& click) override;
  void OnPortalEntered(Location& location, LocPortal* portal) override;
  void OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) override;
  void OnDragObjectDroppedWrong(Location& location, DroppedWrongEvent* event) override;
  void OnInventoryApplied(Location& location, ApplyInventoryEvent* event) override;
  void OnInventoryApplyResult(Location& location, const ApplyInventoryEvent& event) override;
  void OnAnimationOver(Location& location, LocAnimationCase* animationCase) override;

private:
  tsr::EventSourceT<LocationEventSink> m_events;
};

} // namespace DelveCore
