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
// the loaded locations (targets are fixed while the game runs). Whether each
// passage can be used is kept beside them and taken again from the passages
// and their scenes when the passage state generation has moved.
class PassageGraph {
public:
  explicit PassageGraph(const LocationManager& locations);

  // The fewest usable passages from the location to the target (a master
  // location name) and the first passage of that way; among equally short
  // ways the one whose first passage comes first in object order. Zero hops
  // and no passage from the target itself (or its twin). False when no way
  // exists. A way never enters a location that is the master of one it has
  // passed: it never leaves a twin for its master, nor reaches the master
  // after the twin. It may enter a twin after its master. A location is
  // entered at most once a way, and a master stays closed until the way that
  // closed it is given up. These rules decide whether a way exists, not only
  // which: from a twin whose only way to the target passes its own master
  // (after a detour, say back through the twin) there is none, where a search
  // that re-entered the twin and forgot its master on the way back would
  // find one.
  bool FindPathToLocation(const Location& from, const std::wstring& target, unsigned& hops,
                          tsr::RefCounterPtr<LocPassage>& first) const;
  // The passages of a location of the graph, in object order; null for another.
  const std::vector<LocPassage*>* GetPassages(const Location& location) const;

private:
  int FindNode(const Location& location) const;
  // Takes every edge's usable state again when the passage state moved.
  void RefreshUsable() const;
  // The search where passages lead to twins: which masters are closed
  // depends on the twins passed on the way.
  bool FindPathOverTwins(int start, int target, unsigned& hops, tsr::RefCounterPtr<LocPassage>& first) const;

  // The search follows edges in blocks of four.
  static const int c_Block = 4;
  // Node i's edges are m_edgeBegin[i] .. m_edgeBegin[i + 1] - 1.
  std::vector<int> m_edgeBegin;
  std::vector<int> m_masters;
  // Whether any passage leads to a location that is not its own master.
  bool m_twinTargets = false;
  // The master's scene state of each node, which its passages are used against.
  std::vector<const LocationGameStateData*> m_scenes;
  std::vector<std::vector<LocPassage*>> m_passages;
  // Every node's edges in node order: the target location, the passage.
  std::vector<int> m_targets;
  std::vector<LocPassage*> m_edgePassages;
  // The target of each usable edge; for an edge that cannot be used or only
  // pads a block, the extra node past the last, which every search counts as
  // visited. So the search reads one index an edge and no passage.
  mutable std::vector<int> m_usableTargets;
  mutable unsigned m_usableGeneration = 0;
  mutable bool m_usableValid = false;
  std::unordered_map<const Location*, int> m_index;
  std::unordered_map<std::wstring, int> m_byName;
  // The last location and target asked for: both change seldom.
  mutable const Location* m_lastFrom = nullptr;
  mutable int m_lastFromIndex = -1;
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
