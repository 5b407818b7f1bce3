#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class Location;
class LocationManager;
class LocPassage;

// The passages of a location, in object order.
void GetLocationPassages(const Location& location, std::vector<tsr::RefCounterPtr<LocPassage>>& passages);

// Open, or closed with its advice showing.
bool IsPassageUsable(const LocPassage& passage);

// The fewest usable passages from the location to the target (a master
// location name) and the first passage of that way; among equally short
// ways the one whose first passage comes first in object order. Zero hops
// and no passage from the target itself. False when no way exists.
bool FindPathToLocation(const LocationManager& locations, Location& from, const std::wstring& target,
                        unsigned& hops, tsr::RefCounterPtr<LocPassage>& first);

} // namespace DelveCore
