#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class HOCollector;
class HOTask;
class Inventory;
class Location;

class HOCollectorFactory {
public:
  // The collector of the task's kind in the location; null for a kind
  // without one. The caller must check.
  static tsr::RefCounterPtr<HOCollector> CreateHOCollector(Location& location, Inventory* inventory,
                                                           HOTask& task);
};

} // namespace DelveCore
