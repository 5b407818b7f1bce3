/*
 * Defines the callbacks through which a location reports clicks, finds, drops, modes and inventory
 * use. Each callback gets the location and at most one further value, so two values travel as a
 * pair and larger sets as an event struct. Structs passed by pointer also carry an answer back: a
 * listener writes into them and the sender reads the field after the signal. The empty bodies let
 * a listener override just what it needs.
 */
#pragma once

#include <DelveCore/Location/LocObject.h>

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <utility>
#include <vector>

namespace DelveCore {

class Location;
class LocAnimationCase;
class LocDrag;
class LocDrop;
class LocPassage;
class LocPortal;

// Smaller is better; listeners lower the result, which starts at wrong place.
enum e_InventoryApplyResult {
  // The numeric order is the ranking: with 4 as the start, a listener that knows the item may
  // lower the result to 3, and another that accepts it to 0.
  e_InventoryApplyResult_Accepted = 0,
  e_InventoryApplyResult_Failed = 1,
  e_InventoryApplyResult_FailedSilent = 2,
  e_InventoryApplyResult_WrongItem = 3,
  e_InventoryApplyResult_WrongPlace = 4,
};

// What a location tells its listeners.
class LocationEventSink {
public:
  using Objects = std::vector<tsr::RefCounterPtr<LocObject>>;

  // Holds copies of the item name, hit list and points. Listeners may change the result in
  // OnInventoryApplied, while OnInventoryApplyResult gets the event as const.
  struct ApplyInventoryEvent {
    ApplyInventoryEvent(const std::wstring& item, const Objects& hit, const tsr::PointT<int>& first,
                        const tsr::PointT<int>& second, e_InventoryApplyResult result)
        : itemName(item), hitObjects(hit), firstPoint(first), secondPoint(second), result(result) {}
    std::wstring itemName;
    Objects hitObjects;
    tsr::PointT<int> firstPoint;
    tsr::PointT<int> secondPoint;
    e_InventoryApplyResult result;
  };

  struct DroppedWrongEvent {
    // Not owned; Location::Drop holds a reference for as long as the signal runs.
    LocDrag* drag = nullptr;
    Objects hitObjects;
    // Becomes the return value of Location::Drop, so it stays false when no listener sets it.
    bool handled = false;
  };

  virtual void OnBeginLocationLoop(Location& /*location*/) {}
  virtual void OnEndLocationLoop(Location& /*location*/) {}
  virtual void OnLocationMode(Location& /*location*/, const std::pair<std::wstring, bool>& /*mode*/) {}
  virtual void OnObjectClickDown(Location& /*location*/, const Objects& /*objects*/) {}
  virtual void OnLocationClicked(Location& /*location*/, bool /*nothingHit*/) {}
  virtual void OnObjectClicked(Location& /*location*/, LocObject* /*object*/) {}
  virtual void OnObjectFound(Location& /*location*/, LocObject* /*object*/) {}
  virtual void OnObjectVanished(Location& /*location*/, LocObject* /*object*/) {}
  virtual void OnPassageClicked(Location& /*location*/,
                                const std::pair<LocPassage*, tsr::PointT<float>>& /*click*/) {}
  virtual void OnPassageEntered(Location& /*location*/, LocPassage* /*passage*/) {}
  virtual void OnPassageOpenChanged(Location& /*location*/, LocPassage* /*passage*/) {}
  virtual void OnPortalClicked(Location& /*location*/,
                               const std::pair<LocPortal*, tsr::PointT<float>>& /*click*/) {}
  virtual void OnPortalEntered(Location& /*location*/, LocPortal* /*portal*/) {}
  virtual void OnDragObjectDropped(Location& /*location*/, const std::pair<LocDrag*, LocDrop*>& /*drop*/) {}
  virtual void OnDragObjectDroppedWrong(Location& /*location*/, DroppedWrongEvent* /*event*/) {}
  virtual void OnInventoryApplied(Location& /*location*/, ApplyInventoryEvent* /*event*/) {}
  virtual void OnInventoryApplyResult(Location& /*location*/, const ApplyInventoryEvent& /*event*/) {}
  virtual void OnAnimationOver(Location& /*location*/, LocAnimationCase* /*animationCase*/) {}

protected:
  // Protected and not virtual, so a listener cannot be deleted through a sink pointer.
  ~LocationEventSink() = default;
};

} // namespace DelveCore
