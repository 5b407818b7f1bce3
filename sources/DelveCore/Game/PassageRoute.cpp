#include <DelveCore/Game/PassageRoute.h>

#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>

#include <algorithm>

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

PassageGraph::PassageGraph(const LocationManager& locations) {
  const LocationManager::Locations& all = locations.GetLocations();
  for (std::size_t i = 0; i < all.size(); ++i) {
    m_index.emplace(all[i].Get(), static_cast<int>(i));
    m_byName.emplace(all[i]->GetName(), static_cast<int>(i)); // the first of a name, as look-ups find
  }
  m_nodes.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    Node& node = m_nodes[i];
    node.location = all[i].Get();
    node.master = m_index.at(&GetMasterLocation(*all[i]));
    node.scene = &all[i]->GameState().Data();
    std::vector<tsr::RefCounterPtr<LocPassage>> passages;
    GetLocationPassages(*all[i], passages);
    node.edgeBegin = static_cast<int>(m_edges.size());
    for (const tsr::RefCounterPtr<LocPassage>& passage : passages) {
      node.passages.push_back(passage.Get());
      const auto target = m_byName.find(passage->GetGotoLocation());
      // A passage to a location that does not exist is no way.
      if (target != m_byName.end())
        m_edges.push_back(Edge{passage.Get(), target->second, -1});
    }
    node.edgeEnd = static_cast<int>(m_edges.size());
  }
  for (Edge& edge : m_edges)
    edge.toMaster = m_nodes[static_cast<std::size_t>(edge.to)].master;
  m_first.resize(m_nodes.size());
  m_queue.resize(m_nodes.size());
}

const std::vector<LocPassage*>* PassageGraph::GetPassages(const Location& location) const {
  const auto found = m_index.find(&location);
  return found == m_index.end() ? nullptr : &m_nodes[static_cast<std::size_t>(found->second)].passages;
}

bool PassageGraph::FindPathToLocation(const Location& from, const std::wstring& target, unsigned& hops,
                                      tsr::RefCounterPtr<LocPassage>& first) const {
  hops = 0;
  first = nullptr;
  const auto start = m_index.find(&from);
  if (start == m_index.end())
    return false;
  if (target != m_lastTarget) {
    const auto goal = m_byName.find(target);
    m_lastTarget = target;
    m_lastTargetIndex = goal == m_byName.end() ? -1 : goal->second;
  }
  const int targetIndex = m_lastTargetIndex;
  const Node& origin = m_nodes[static_cast<std::size_t>(start->second)];
  if (origin.master == targetIndex)
    return true;
  if (targetIndex < 0)
    return false;

  // Breadth first: the queue holds the locations in the order of their
  // distance, and within one distance in the order of their first passage,
  // so the first arrival is a shortest way with the earliest first passage.
  // Visits are marked per location, not per master: twins have passages of
  // their own. Each location enters the queue once, which bounds the search.
  // The scratch is read through local pointers, which no store can move.
  const int startIndex = start->second;
  const Edge* const edges = m_edges.data();
  int* const wayOf = m_first.data();
  int* const queue = m_queue.data();
  std::fill(m_first.begin(), m_first.end(), -1);
  // The start's first passage index is -2: "none yet".
  wayOf[static_cast<std::size_t>(startIndex)] = -2;
  queue[0] = startIndex;
  std::size_t tail = 1;
  unsigned distance = 0;
  std::size_t levelEnd = 1;
  for (std::size_t head = 0; head < tail; ++head) {
    if (head == levelEnd) {
      ++distance;
      levelEnd = tail;
    }
    const int at = queue[head];
    const Node& node = m_nodes[static_cast<std::size_t>(at)];
    const LocationGameStateData& scene = *node.scene;
    // Leaving the start, the way is the passage's own index; later, the way
    // that reached this location.
    const bool fromStart = at == startIndex;
    const int way = wayOf[static_cast<std::size_t>(at)];
    const int begin = node.edgeBegin, end = node.edgeEnd;
    for (int e = begin; e < end; ++e) {
      const Edge& edge = edges[e];
      const std::size_t to = static_cast<std::size_t>(edge.to);
      if (wayOf[to] != -1 || !edge.passage->IsPassageUsable(scene))
        continue;
      const int reached = fromStart ? e - begin : way;
      wayOf[to] = reached;
      if (edge.toMaster == targetIndex) {
        hops = distance + 1;
        first = edges[origin.edgeBegin + reached].passage;
        return true;
      }
      queue[tail++] = edge.to;
    }
  }
  return false;
}

bool FindPathToLocation(const LocationManager& locations, Location& from, const std::wstring& target,
                        unsigned& hops, tsr::RefCounterPtr<LocPassage>& first) {
  return PassageGraph(locations).FindPathToLocation(from, target, hops, first);
}

} // namespace DelveCore
