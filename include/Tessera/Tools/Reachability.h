#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr {

// Whether the internet can be reached; always assumed on this platform.
class Reachability {
public:
  static Reachability& Instance();
  virtual bool IsConnectedToInternet() = 0;

protected:
  ~Reachability() = default;
};

class ReachabilityDummyImpl : public Reachability, public FrameworkSingleton {
public:
  static ReachabilityDummyImpl& Instance();
  bool IsConnectedToInternet() override { return true; }
};

} // namespace tsr
