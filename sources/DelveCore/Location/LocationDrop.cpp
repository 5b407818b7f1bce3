// The location's drop of a dragged object on its drop targets.
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Spacing, in window pixels, of the points that the overlap test samples: an overlap from x 100 to
// 125 is probed at 100, 110 and 120.
const int c_OverlapGrid = 10;

void LogInfo(const std::wstring& text) {
  tsr::LogStream(tsr::e_LogRecord_Info) << text << std::endl;
}

// The selected position's rectangle moved by its picture's translation, level coordinates.
tsr::RectT<float> DraggedRect(const LocMultiPosObject& object) {
  const LocMultiPosMember& position = object.GetSelectedPosition();
  tsr::RectT<float> rect = position.GetPosition();
  const tsr::PointT<float> shift = position.GetImage()->Placement().GetTranslation();
  return tsr::RectT<float>(rect.left + shift.x, rect.top + shift.y, rect.right + shift.x,
                           rect.bottom + shift.y);
}

// Collects the objects of one folder that the drag hits, in the order the folder visits them. It
// needs a location with a screen, because the constructor asks for the drag's conversion.
class DropCollector : public LocObjectOperation {
public:
  DropCollector(const Location& location, const tsr::PointT<int>& point, LocDrag& drag)
      : m_location(location), m_point(point), m_drag(drag), m_dragConv(location.GetCoordConv(drag)),
        m_dragWindowRect(m_dragConv.WorldToWindowFloat(DraggedRect(drag))) {}

  void DoLocObjectOperation(LocObject& object) override {
    if (m_location.HitTestObject(m_point, e_HitTestReason_Pointer, object, object.QueryObjectHitTest()) ||
        IsOverlappedTarget(object))
      hits.push_back(&object);
  }
  Location::HitList hits;

private:
  // Tests the drag's picture against a target of the same family. The two may sit on different
  // parallax levels, so the drag's rectangle goes through window coordinates into the target's
  // level before they are compared.
  bool IsOverlappedTarget(LocObject& object) const {
    LocDrop* drop = dynamic_cast<LocDrop*>(&object);
    if (!drop || drop->GetFamily() != m_drag.GetFamily())
      return false;
    LocObjectHitTest* hitTest = object.QueryObjectHitTest();
    if (!hitTest)
      return false;
    const tsr::CoordConv dropConv = m_location.GetCoordConv(object);
    const tsr::RectT<float> dragRect = dropConv.WindowFloatToWorld(m_dragWindowRect);
    tsr::RectT<float> overlap;
    if (!dragRect.Intersects(DraggedRect(*drop), &overlap))
      return false;
    const tsr::RectT<int> window = dropConv.WorldToWindow(overlap);
    const LocMultiPosMember& dragPosition = m_drag.GetSelectedPosition();
    for (int x = window.left; x <= window.right; x += c_OverlapGrid) {
      for (int y = window.top; y <= window.bottom; y += c_OverlapGrid) {
        const tsr::PointT<int> sample(x, y);
        // A sample counts only when it hits both objects, each asked in its own level's
        // coordinates; one such sample is enough.
        if (dragPosition.HitTest(m_dragConv.WindowToWorld(sample)) &&
            hitTest->HitTestLocObject(dropConv.WindowToWorld(sample), e_HitTestReason_Pointer))
          return true;
      }
    }
    return false;
  }

  const Location& m_location;
  tsr::PointT<int> m_point;
  LocDrag& m_drag;
  // Must stay declared before m_dragWindowRect, whose initializer uses it: members are initialized
  // in declaration order.
  tsr::CoordConv m_dragConv;
  tsr::RectT<float> m_dragWindowRect;
};

} // namespace

bool Location::HitTestDrag(const tsr::PointT<int>& point, LocDrag& drag, HitList& hits) const {
  if (!m_screen)
    return false;
  for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
    DropCollector collector(*this, point, drag);
    (*folder)->ForEachObject(collector);
    // Folders and their objects are both walked backwards to put the front object first: folders
    // {a1, a2} and {b1, b2} give b2, b1, a2, a1. Hits already in the list stay ahead.
    hits.insert(hits.end(), collector.hits.rbegin(), collector.hits.rend());
  }
  return !hits.empty();
}

bool Location::Drop(const tsr::PointT<int>& point, LocDrag& drag) {
  // Keeps the drag alive while targets and listeners run, even if one of them releases it.
  const tsr::RefCounterPtr<LocDrag> hold(&drag);
  HitList hits;
  // Without a screen the list stays empty, and the drop goes straight to the wrong-drop signal.
  HitTestDrag(point, drag, hits);
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    if (LocDrop* drop = dynamic_cast<LocDrop*>(hit.Get())) {
      if (drop->Drop(drag))
        return true;
    }
  }
  // The dragged object itself can lie under the point, so it is taken out before listeners see
  // what was hit.
  hits.erase(std::remove(hits.begin(), hits.end(), tsr::RefCounterPtr<LocObject>(&drag)), hits.end());
  LogInfo(L"SIGNAL OnDragObjectDroppedWrong: " + drag.GetReferenceName(true));
  for (const tsr::RefCounterPtr<LocObject>& hit : hits)
    LogInfo(L"HitObject: " + hit->Design().GetReferenceName(true));
  LocationEventSink::DroppedWrongEvent event;
  event.drag = &drag;
  event.hitObjects = hits;
  Signal(&LocationEventSink::OnDragObjectDroppedWrong, *this, &event);
  return event.handled;
}

} // namespace DelveCore
