#pragma once

namespace Loom {

// Receives periodic updates.
class cIUpdate {
public:
  virtual ~cIUpdate() = default;
  virtual int Update() = 0;
};

} // namespace Loom
