#include <DelveCore/Game/PassageRoute.h>

#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>

#include <deque>
#include <set>

namespace DelveCore {

void GetLocationPassages(const Location& location, std::vector<tsr::RefCounterPtr<LocPassage>>& passages) {
  struct Collect : LocObjectOperation {
    explicit Collect(std::vector<tsr::RefCounterPtr<LocPassage>>& out) : out(out) {}
    void DoLocObjectOperation(LocObject& object) override {
      if (object.GetType() == e_LocObjectType_Passage)
        out.push_back(static_cast<LocPassage*>(&object));
    }
    std::vector<tsr::RefCounterPtr<LocPassage>>& out;
  } collect(passages);
  location.ForEachObject(collect);
}

bool IsPassageUsable(const LocPassage& passage) {
  return passage.IsPassageOpen() || passage.IsAdviceShown();
}

bool FindPathToLocation(const LocationManager& locations, Location& from, const std::wstring& target,
                        unsigned& hops, tsr::RefCounterPtr<LocPassage>& first) {
  hops = 0;
  first = nullptr;
  if (GetMasterLocation(from).GetName() == target)
    return true;

  // Breadth first: the queue holds the locations in the order of their
  // distance, and within one distance in the order of their first passage,
  // so the first arrival is a shortest way with the earliest first passage.
  struct Step {
    Location* location;
    unsigned hops;
    LocPassage* first;
  };
  std::set<std::wstring> visited{GetMasterLocation(from).GetName()};
  std::set<std::wstring> queued{from.GetName()};
  std::deque<Step> queue{Step{&from, 0, nullptr}};
  std::vector<tsr::RefCounterPtr<LocPassage>> passages;
  while (!queue.empty()) {
    const Step step = queue.front();
    queue.pop_front();
    passages.clear();
    GetLocationPassages(*step.location, passages);
    for (const tsr::RefCounterPtr<LocPassage>& passage : passages) {
      if (!IsPassageUsable(*passage))
        continue;
      const tsr::RefCounterPtr<Location> next = locations.FindLocation(passage->GetGotoLocation());
      // Each location enters the queue once, which bounds the search.
      if (!next || visited.count(next->GetName()) || !queued.insert(next->GetName()).second)
        continue;
      LocPassage* const way = step.first ? step.first : passage.Get();
      const std::wstring master = GetMasterLocation(*next).GetName();
      if (master == target) {
        hops = step.hops + 1;
        first = way;
        return true;
      }
      visited.insert(master);
      queue.push_back(Step{next.Get(), step.hops + 1, way});
    }
  }
  return false;
}

} // namespace DelveCore
