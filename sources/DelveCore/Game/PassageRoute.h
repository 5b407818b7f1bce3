#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace DelveCore {

class Location;
class LocationManager;
class LocPassage;
struct LocationGameStateData;

// The passages of a location, in object order.
void GetLocationPassages(const Location& location, std::vector<tsr::RefCounterPtr<LocPassage>>& passages);

// Every location's passages with the locations they lead to, taken once from
// the loaded locations (targets are fixed while the game runs); whether a
// passage can be used is asked at every search.
class PassageGraph {
public:
  explicit PassageGraph(const LocationManager& locations);

  // The fewest usable passages from the location to the target (a master
  // location name) and the first passage of that way; among equally short
  // ways the one whose first passage comes first in object order. Zero hops
  // and no passage from the target itself. False when no way exists.
  bool FindPathToLocation(const Location& from, const std::wstring& target, unsigned& hops,
                          tsr::RefCounterPtr<LocPassage>& first) const;
  // The passages of a location of the graph, in object order; null for another.
  const std::vector<LocPassage*>* GetPassages(const Location& location) const;

private:
  struct Edge {
    LocPassage* passage;
    int to;
    // The target's master, kept here so that a search reads no other node.
    int toMaster;
  };
  struct Node {
    const Location* location;
    int master;
    // The master's scene state, which the passages are used against.
    const LocationGameStateData* scene = nullptr;
    // The node's edges: m_edges[edgeBegin] .. m_edges[edgeEnd - 1].
    int edgeBegin = 0;
    int edgeEnd = 0;
    std::vector<LocPassage*> passages;
  };

  std::vector<Node> m_nodes;
  // Every node's edges in node order, so that a search reads one list.
  std::vector<Edge> m_edges;
  std::unordered_map<const Location*, int> m_index;
  std::unordered_map<std::wstring, int> m_byName;
  // The last target's index: the goal changes seldom.
  mutable std::wstring m_lastTarget;
  mutable int m_lastTargetIndex = -1;
  // Scratch of the search; each location enters the queue at most once.
  mutable std::vector<int> m_queue;
  mutable std::vector<int> m_first;
};

// The same search without keeping a graph.
bool FindPathToLocation(const LocationManager& locations, Location& from, const std::wstring& target,
                        unsigned& hops, tsr::RefCounterPtr<LocPassage>& first);

} // namespace DelveCore
