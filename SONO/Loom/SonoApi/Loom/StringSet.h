#pragma once
#include <cstring>
#include <set>

#include "LoomString.h"

namespace Loom {

struct ltstr2 {
  bool operator()(const cString& a, const cString& b) const { return strcmp(a.c_str(), b.c_str()) < 0; }
};

// Ordered set of texts (byte-wise order).
class cStringSet : public std::set<cString, ltstr2> {
public:
  virtual ~cStringSet() = default;
};

} // namespace Loom
