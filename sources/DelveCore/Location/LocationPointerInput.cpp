// Hit tests and the press and release of the pointer over a location.
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

tsr::CoordConv Location::GetCoordConv(const LocObject& object) const {
  const LocationInfoScreen* screen = m_screen.Get();
  if (!screen)
    return tsr::CoordConv(tsr::RectT<float>(0, 0, 1, 1), tsr::RectT<float>(0, 0, 1, 1));
  return screen->GetLevelCoordConv(object.Design().GetParallaxLevel());
}

bool Location::HitTestObject(const tsr::PointT<int>& point, e_HitTestReason reason, LocObject& object,
                             LocObjectHitTest* hitTest) const {
  if (!hitTest)
    return false;
  return hitTest->HitTestLocObject(GetCoordConv(object).WindowToWorld(point), reason);
}

bool Location::HitTest(const tsr::PointT<int>& first, const tsr::PointT<int>& second, HitList& hits,
                       e_HitTestReason reason) const {
  if (!m_screen)
    return false;
  struct Collect : LocObjectOperation {
    Collect(const Location& location, const tsr::PointT<int>& a, const tsr::PointT<int>& b, e_HitTestReason r)
        : self(location), first(a), second(b), reason(r) {}
    void DoLocObjectOperation(LocObject& object) override {
      if (object.State().IsObjectFound())
        return;
      LocObjectHitTest* part = object.QueryObjectHitTest();
      if (self.HitTestObject(first, reason, object, part) ||
          (second != first && self.HitTestObject(second, reason, object, part)))
        found.push_back(&object);
    }
    const Location& self;
    tsr::PointT<int> first, second;
    e_HitTestReason reason;
    HitList found;
  };
  for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
    Collect collect(*this, first, second, reason);
    (*folder)->ForEachObject(collect);
    hits.insert(hits.end(), collect.found.rbegin(), collect.found.rend());
  }
  return !hits.empty();
}

LocDrag* Location::ClickDown(const tsr::PointT<int>& /*point*/, const HitList& hits) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"BEGIN Location::ClickDown." << std::endl;
  for (const tsr::RefCounterPtr<LocObject>& hit : hits)
    tsr::LogStream(tsr::e_LogRecord_Info)
        << L"ClickedObject: " << hit->Design().GetReferenceName(true) << std::endl;
  Signal(&LocationEventSink::OnObjectClickDown, *this, hits);
  return nullptr; // no drag objects yet
}

tsr::RefCounterPtr<LocObject> Location::ClickUp(const tsr::PointT<int>& /*point*/, const HitList& hits) {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"BEGIN Location::ClickUp." << std::endl;
  Signal(&LocationEventSink::OnLocationClicked, *this, hits.empty());
  for (const tsr::RefCounterPtr<LocObject>& hit : hits) {
    tsr::LogStream(tsr::e_LogRecord_Info)
        << L"ClickedObject: " << hit->Design().GetReferenceName(true) << std::endl;
    Signal(&LocationEventSink::OnObjectClicked, *this, hit.Get());
  }
  return nullptr;
}

void Location::Mouseover(const tsr::PointT<int>& /*point*/, const HitList& /*hits*/) {}

bool Location::GetCursor(const tsr::PointT<int>& /*point*/, const HitList& hits, std::wstring& cursor,
                         std::wstring& tooltip) {
  bool answered = false;
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    LocObjectHitTest* part = (*hit)->QueryObjectHitTest();
    if (!part)
      continue;
    std::wstring name;
    if (!part->GetCursor(name, false))
      continue;
    answered = true;
    cursor = name;
    part->GetTooltipText(tooltip);
    if (dynamic_cast<LocSearch*>(hit->Get()))
      return true;
  }
  return answered;
}

} // namespace DelveCore
