// The location's pointer input: hit tests, press, release, mouse-over,
// cursor and the application of inventory items.
#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>

namespace DelveCore {

namespace {

std::wstring ReferenceName(const LocObject& object) {
  return object.Design().GetReferenceName(true);
}

void LogInfo(const std::wstring& text) {
  tsr::LogStream(tsr::e_LogRecord_Info) << text << std::endl;
}

// Collects a folder's objects under the pointer; found objects are skipped.
class HitCollector : public LocObjectOperation {
public:
  HitCollector(const Location& location, const tsr::PointT<int>& first, const tsr::PointT<int>& second,
               e_HitTestReason reason)
      : m_location(location), m_first(first), m_second(second), m_reason(reason) {}
  // A null hit test counts as a miss in HitTestObject. The second point is tried only if it
  // differs and the first one missed, so an object hit by both is still collected once.
  void DoLocObjectOperation(LocObject& object) override {
    if (object.State().IsObjectFound())
      return;
    LocObjectHitTest* hitTest = object.QueryObjectHitTest();
    if (m_location.HitTestObject(m_first, m_reason, object, hitTest) ||
        (m_second != m_first && m_location.HitTestObject(m_second, m_reason, object, hitTest)))
      hits.push_back(&object);
  }
  Location::HitList hits;

private:
  const Location& m_location;
  tsr::PointT<int> m_first;
  tsr::PointT<int> m_second;
  e_HitTestReason m_reason;
};

} // namespace

// The conversion depends on the object's parallax level, so one window point can be a different
// world point for each object. Callers that cannot be sure of a screen must check first, as
// HitTestObject does, or expect the exception.
tsr::CoordConv Location::GetCoordConv(const LocObject& object) const {
  if (!m_screen)
    throw tsr::Exception(L"The location " + m_name + L" has no screen to convert points.");
  return m_screen->GetLevelCoordConv(object.Design().GetParallaxLevel());
}

// Appends to hits, and the result tells whether the list is non-empty afterwards, so callers
// should pass an empty one.
bool Location::HitTest(const tsr::PointT<int>& first, const tsr::PointT<int>& second, HitList& hits,
                       e_HitTestReason reason) const {
  if (!m_screen)
    return false;
  // Folders and the objects collected in each are both taken in reverse. If folder A yields a1, a2
  // and the later folder B yields b1, b2, the hits are b2, b1, a2, a1. The click and cursor
  // handling below depends on this order.
  for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
    HitCollector collector(*this, first, second, reason);
    (*folder)->ForEachObject(collector);
    hits.insert(hits.end(), collector.hits.rbegin(), collector.hits.rend());
  }
  return !hits.empty();
}

bool Location::HitTestObject(const tsr::PointT<int>& point, e_HitTestReason reason, const LocObject& object,
                             LocObjectHitTest* hitTest) const {
  if (!hitTest || !m_screen)
    return false;
  return hitTest->HitTestLocObject(GetCoordConv(object).WindowToWorld(point), reason);
}

// Listeners hear of the press with all hits before an object is chosen. Only a drag object that
// can be taken now is returned; for anything else the result is null.
LocObject* Location::ClickDown(const tsr::PointT<int>& /*point*/, const HitList& hits) {
  LogInfo(L"BEGIN Location::ClickDown.");
  for (const tsr::RefCounterPtr<LocObject>& hit : hits)
    LogInfo(L"ClickedObject: " + ReferenceName(*hit));
  Signal(&LocationEventSink::OnObjectClickDown, *this, hits);
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    LocObjectPointerInput* input = hit->QueryObjectPointerInput();
    if (hit->GetType() == e_LocObjectType_Drag && input && input->CanBeTaken())
      return hit.Get();
  }
  return nullptr;
}

LocObject* Location::ClickUp(const tsr::PointT<int>& point, const HitList& hits) {
  LogInfo(L"BEGIN Location::ClickUp.");
  // Sent for every click, including one that hits nothing; the flag tells the two apart.
  Signal(&LocationEventSink::OnLocationClicked, *this, hits.empty());
  // Held here: a listener may drop the caller's last reference to a hit.
  const HitList clicked = hits;
  for (const tsr::RefCounterPtr<LocObject>& hit : clicked) {
    LogInfo(L"ClickedObject: " + ReferenceName(*hit));
    Signal(&LocationEventSink::OnObjectClicked, *this, hit.Get());
  }
  StartAnimations(point, clicked, e_AnimationStartCondition_OnClick);
  // The order sets the priority: a cover or findable object wins over a portal, and a portal over
  // a passage. The first step that returns an object ends the click, so the later ones do not see
  // it.
  if (LocObject* object = ClickSearchObject(clicked))
    return object;
  if (LocObject* object = ClickPortalObject(point, clicked))
    return object;
  return ClickPassageObject(point, clicked);
}

// Goes through the hits in order and stops at the first one that reacts. A background without an
// active cover, or an object that cannot be found now, lets the click through to the next hit. The
// casts rely on GetType matching the real class.
LocObject* Location::ClickSearchObject(const HitList& hits) {
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    switch (hit->GetType()) {
    case e_LocObjectType_Background: {
      LocBackground& background = static_cast<LocBackground&>(*hit);
      if (background.IsCoverActive()) {
        background.RemoveCover();
        return hit.Get();
      }
      break;
    }
    case e_LocObjectType_Search:
    case e_LocObjectType_Inventory:
      if (static_cast<LocSearch&>(*hit).CanBeFound()) {
        // From now on HitCollector skips the object, so later hit tests no longer return it.
        hit->State().SetObjectFound(true);
        return hit.Get();
      }
      break;
    default:
      break;
    }
  }
  return nullptr;
}

LocObject* Location::ClickPortalObject(const tsr::PointT<int>& point, const HitList& hits) {
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    if (hit->GetType() != e_LocObjectType_Portal)
      continue;
    LocObjectPointerInput* input = hit->QueryObjectPointerInput();
    const tsr::PointT<float> world = GetCoordConv(*hit).WindowToWorld(point);
    // Only the first portal hit is reported. Without pointer input the event carries a null
    // portal, yet the click still counts as handled.
    Signal(&LocationEventSink::OnPortalClicked, *this,
           std::make_pair(input ? input->GetPortal() : nullptr, world));
    return hit.Get();
  }
  return nullptr;
}

// Unlike portals, every passage hit is clicked, each with the point converted for its own parallax
// level. The last one is returned, even if it has no pointer input.
LocObject* Location::ClickPassageObject(const tsr::PointT<int>& point, const HitList& hits) {
  LocObject* last = nullptr;
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    if (hit->GetType() != e_LocObjectType_Passage)
      continue;
    if (LocObjectPointerInput* input = hit->QueryObjectPointerInput())
      input->ClickPassage(GetCoordConv(*hit).WindowToWorld(point));
    last = hit.Get();
  }
  return last;
}

void Location::Mouseover(const tsr::PointT<int>& point, const HitList& hits) {
  StartAnimations(point, hits, e_AnimationStartCondition_OnMouseover);
}

void Location::StartAnimations(const tsr::PointT<int>& /*point*/, const HitList& hits,
                               e_AnimationStartCondition condition) {
  if (hits.empty())
    return;
  // Offers the script name of every hit to every animation object of the location, so three
  // animations and two hits make six calls. The inputs are collected first, so that no animation
  // starts in the middle of the ForEachObject walk. They are plain pointers and need their objects
  // to stay alive until the loop ends.
  struct Animations : LocObjectOperation {
    void DoLocObjectOperation(LocObject& object) override {
      LocObjectPointerInput* input = object.QueryObjectPointerInput();
      if (object.GetType() == e_LocObjectType_Animation && input)
        inputs.push_back(input);
    }
    std::vector<LocObjectPointerInput*> inputs;
  } animations;
  ForEachObject(animations);
  for (LocObjectPointerInput* input : animations.inputs) {
    for (const tsr::RefCounterPtr<LocObject>& hit : hits)
      input->StartAnimations(condition, hit->Settings().GetScriptName());
  }
}

bool Location::GetCursor(const tsr::PointT<int>& /*point*/, const HitList& hits, std::wstring& cursor,
                         std::wstring& tooltip) {
  bool answered = false;
  // Walks from the last hit to the first, and each answer replaces the cursor of the one before,
  // so the earliest hit that answers wins. A search or inventory object ends the walk at once. If
  // a, b and c all answer, a wins; if b is a search object, b wins and a is not asked.
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    LocObjectHitTest* hitTest = (*hit)->QueryObjectHitTest();
    if (!hitTest)
      continue;
    // A local name keeps cursor unchanged when the object declines.
    std::wstring name;
    if (!hitTest->GetCursor(name, m_gameState.IsHOTaskActive()))
      continue;
    answered = true;
    cursor = name;
    hitTest->GetTooltipText(tooltip);
    const e_LocObjectType type = (*hit)->GetType();
    if (type == e_LocObjectType_Search || type == e_LocObjectType_Inventory)
      return true;
  }
  return answered;
}

e_InventoryApplyResult Location::ApplyInventory(const tsr::PointT<int>& first, const tsr::PointT<int>& second,
                                                const std::wstring& item) {
  HitList hits;
  // Two single-point tests rather than one with both points, so that all hits of the first point
  // come before those found only at the second. Objects already in the list are not added again.
  HitTest(first, first, hits, e_HitTestReason_InventoryApplied);
  if (second != first) {
    HitList more;
    HitTest(second, second, more, e_HitTestReason_InventoryApplied);
    for (const tsr::RefCounterPtr<LocObject>& object : more) {
      if (std::find(hits.begin(), hits.end(), object) == hits.end())
        hits.push_back(object);
    }
  }
  LogInfo(L"SIGNAL OnInventoryApplied: " + item);
  for (const tsr::RefCounterPtr<LocObject>& hit : hits)
    LogInfo(L"HitObject: " + ReferenceName(*hit));
  // The result starts as wrong place and stays so unless a listener changes it through the
  // pointer. The second signal is sent only after the first has gone out, so its listeners get the
  // settled result, which is also returned.
  LocationEventSink::ApplyInventoryEvent event(item, hits, first, second, e_InventoryApplyResult_WrongPlace);
  Signal(&LocationEventSink::OnInventoryApplied, *this, &event);
  Signal(&LocationEventSink::OnInventoryApplyResult, *this, event);
  LogInfo(L"RESULT LocationEventSink::OnInventoryApplyResult: " +
          std::to_wstring(static_cast<int>(event.result)));
  return event.result;
}

} // namespace DelveCore
