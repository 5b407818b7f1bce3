#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// Something a level script waits for. An empty id matches no named wait.
class GameWaitedOp : public tsr::RefCounter {
public:
  virtual const wchar_t* GetWaitedOpId() const { return L""; }
  virtual bool IsWaitedOpOver() = 0;
};

} // namespace DelveCore
