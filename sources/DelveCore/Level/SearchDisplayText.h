#pragma once

#include <DelveCore/Location/SearchId.h>

#include <string>

namespace DelveCore {

class Location;

// The name of the first object of the id ("" without objects); with the
// prefix and more than one object left to find, "<count>x " before it.
std::wstring GetSearchDisplayText(const Location& location, const SearchId& id, bool countPrefix);

} // namespace DelveCore
