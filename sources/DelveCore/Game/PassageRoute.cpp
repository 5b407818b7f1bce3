#include <DelveCore/Game/PassageRoute.h>

#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/PassageStateGeneration.h>

#include <Tessera/Nucleus/DebugLog.h>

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
  // The extra node's master is none.
  m_masters.assign(all.size() + 1, -1);
  m_scenes.resize(all.size());
  m_passages.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    m_masters[i] = m_index.at(&GetMasterLocation(*all[i]));
    m_scenes[i] = &all[i]->GameState().Data();
    std::vector<tsr::RefCounterPtr<LocPassage>> passages;
    GetLocationPassages(*all[i], passages);
    m_edgeBegin.push_back(static_cast<int>(m_targets.size()));
    for (const tsr::RefCounterPtr<LocPassage>& passage : passages) {
      m_passages[i].push_back(passage.Get());
      const auto target = m_byName.find(passage->GetGotoLocation());
      // A passage to a location that does not exist is no way.
      if (target != m_byName.end()) {
        m_targets.push_back(target->second);
        m_edgePassages.push_back(passage.Get());
      }
    }
    // Padded to whole blocks of c_Block with edges to no location.
    while (m_targets.size() % c_Block != 0) {
      m_targets.push_back(static_cast<int>(all.size()));
      m_edgePassages.push_back(nullptr);
    }
  }
  m_edgeBegin.push_back(static_cast<int>(m_targets.size()));
  for (const int target : m_targets) {
    if (target < static_cast<int>(all.size()) && m_masters[static_cast<std::size_t>(target)] != target)
      m_twinTargets = true;
  }
  m_usableTargets.resize(m_targets.size());
  // The extra node past the last one.
  m_first.resize(all.size() + 1);
  m_queue.resize(all.size());
}

int PassageGraph::FindNode(const Location& location) const {
  if (&location == m_lastFrom)
    return m_lastFromIndex;
  const auto found = m_index.find(&location);
  if (found == m_index.end())
    return -1;
  m_lastFrom = &location;
  m_lastFromIndex = found->second;
  return found->second;
}

const std::vector<LocPassage*>* PassageGraph::GetPassages(const Location& location) const {
  const int index = FindNode(location);
  return index < 0 ? nullptr : &m_passages[static_cast<std::size_t>(index)];
}

void PassageGraph::RefreshUsable() const {
  const unsigned generation = GetPassageStateGeneration();
  if (m_usableValid && generation == m_usableGeneration)
    return;
  const int none = static_cast<int>(m_scenes.size());
  for (std::size_t node = 0; node < m_scenes.size(); ++node) {
    const LocationGameStateData& scene = *m_scenes[node];
    const std::size_t end = static_cast<std::size_t>(m_edgeBegin[node + 1]);
    for (std::size_t e = static_cast<std::size_t>(m_edgeBegin[node]); e < end; ++e)
      m_usableTargets[e] =
          m_edgePassages[e] && m_edgePassages[e]->IsPassageUsable(scene) ? m_targets[e] : none;
  }
  m_usableGeneration = generation;
  m_usableValid = true;
}

bool PassageGraph::FindPathToLocation(const Location& from, const std::wstring& target, unsigned& hops,
                                      tsr::RefCounterPtr<LocPassage>& first) const {
  hops = 0;
  first = nullptr;
  const int startIndex = FindNode(from);
  if (startIndex < 0)
    return false;
  if (target != m_lastTarget) {
    const auto goal = m_byName.find(target);
    m_lastTarget = target;
    m_lastTargetIndex = goal == m_byName.end() ? -1 : goal->second;
  }
  const int targetIndex = m_lastTargetIndex;
  if (m_masters[static_cast<std::size_t>(startIndex)] == targetIndex)
    return true;
  if (targetIndex < 0)
    return false;
  RefreshUsable();
  if (m_twinTargets)
    return FindPathOverTwins(startIndex, targetIndex, hops, first);

  // Breadth first: the queue holds the locations in the order of their
  // distance, and within one distance in the order of their first passage,
  // so the first arrival is a shortest way with the earliest first passage.
  // No passage leads to a twin, so the only master closed besides the ones
  // passed is the start's own. Each location enters the queue once, which
  // bounds the search.
  // The scratch is read through local pointers, which no store can move.
  const int* const edgeBegin = m_edgeBegin.data();
  const int* const targets = m_usableTargets.data();
  const int* const masters = m_masters.data();
  int* const wayOf = m_first.data();
  int* const queue = m_queue.data();
  const std::size_t count = m_scenes.size();
  std::fill(wayOf, wayOf + count, -1);
  // The extra node is never entered; its master is none.
  wayOf[count] = -3;
  // Leaving the start, the way is the passage's own index.
  const int startBegin = edgeBegin[startIndex];
  wayOf[startIndex] = -2;
  wayOf[masters[startIndex]] = -2;
  std::size_t tail = 0;
  for (int e = startBegin; e < edgeBegin[startIndex + 1]; ++e) {
    const int to = targets[e];
    if (wayOf[to] != -1)
      continue;
    wayOf[to] = e - startBegin;
    if (masters[to] == targetIndex) {
      hops = 1;
      first = m_edgePassages[static_cast<std::size_t>(e)];
      return true;
    }
    queue[tail++] = to;
  }
  // Later, the way that reached the location.
  unsigned distance = 1;
  std::size_t levelEnd = tail;
  for (std::size_t head = 0; head < tail; ++head) {
    if (head == levelEnd) {
      ++distance;
      levelEnd = tail;
    }
    const int at = queue[head];
    const int way = wayOf[at];
    // True when the edge reaches the target.
    const auto follow = [&](int to) {
      if (wayOf[to] != -1)
        return false;
      wayOf[to] = way;
      queue[tail++] = to;
      return masters[to] == targetIndex;
    };
    // A block at a time, each of its visit tests predicted on its own.
    static_assert(c_Block == 4, "a block is four edges");
    const int* const end = targets + edgeBegin[at + 1];
    for (const int* edge = targets + edgeBegin[at]; edge != end; edge += c_Block) {
      if (follow(edge[0]) || follow(edge[1]) || follow(edge[2]) || follow(edge[3])) {
        hops = distance + 1;
        first = m_edgePassages[static_cast<std::size_t>(startBegin + way)];
        return true;
      }
    }
  }
  return false;
}

bool PassageGraph::FindPathOverTwins(int start, int target, unsigned& hops,
                                     tsr::RefCounterPtr<LocPassage>& first) const {
  // Breadth first over a location and the masters closed on the way there:
  // those of the start and of every twin passed (a master passed is closed
  // too, but a way back to it is never the shortest). A state is dropped
  // when a state of its location came first with no more masters closed:
  // that one is as near, its first passage no later, and it can go
  // wherever this one can.
  struct State {
    int location;
    int way;
    std::vector<int> closed; // sorted
  };
  const int none = static_cast<int>(m_scenes.size());
  const std::size_t bound = 64 * m_scenes.size() + 64;
  std::vector<State> states;
  std::vector<std::vector<std::size_t>> statesAt(m_scenes.size());
  states.push_back({start, -1, {m_masters[static_cast<std::size_t>(start)]}});
  statesAt[static_cast<std::size_t>(start)].push_back(0);
  unsigned distance = 0;
  std::size_t levelEnd = 1;
  for (std::size_t head = 0; head < states.size(); ++head) {
    if (head == levelEnd) {
      ++distance;
      levelEnd = states.size();
    }
    // Copies: the states grow below.
    const int at = states[head].location;
    const int atWay = states[head].way;
    const std::vector<int> closed = states[head].closed;
    for (int e = m_edgeBegin[static_cast<std::size_t>(at)]; e < m_edgeBegin[static_cast<std::size_t>(at) + 1];
         ++e) {
      const int to = m_usableTargets[static_cast<std::size_t>(e)];
      if (to == none || std::binary_search(closed.begin(), closed.end(), to))
        continue;
      const int way = head == 0 ? e - m_edgeBegin[static_cast<std::size_t>(start)] : atWay;
      if (m_masters[static_cast<std::size_t>(to)] == target) {
        hops = distance + 1;
        first = m_edgePassages[static_cast<std::size_t>(m_edgeBegin[static_cast<std::size_t>(start)] + way)];
        return true;
      }
      std::vector<int> next = closed;
      const int master = m_masters[static_cast<std::size_t>(to)];
      if (master != to) {
        const auto place = std::lower_bound(next.begin(), next.end(), master);
        if (place == next.end() || *place != master)
          next.insert(place, master);
      }
      std::vector<std::size_t>& here = statesAt[static_cast<std::size_t>(to)];
      const bool covered = std::any_of(here.begin(), here.end(), [&](std::size_t earlier) {
        const std::vector<int>& seen = states[earlier].closed;
        return std::includes(next.begin(), next.end(), seen.begin(), seen.end());
      });
      if (covered)
        continue;
      if (states.size() >= bound) {
        tsr::LogStream(tsr::e_LogRecord_Warning)
            << L"The way to the next level is not searched further: over " << bound << L" steps.";
        return false;
      }
      here.push_back(states.size());
      states.push_back({to, way, std::move(next)});
    }
  }
  return false;
}

bool FindPathToLocation(const LocationManager& locations, Location& from, const std::wstring& target,
                        unsigned& hops, tsr::RefCounterPtr<LocPassage>& first) {
  return PassageGraph(locations).FindPathToLocation(from, target, hops, first);
}

} // namespace DelveCore
