#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

enum e_RemarkPriority {
  e_RemarkPriority_Normal = 0,
  e_RemarkPriority_High = 1,
};

// The character's remarks in the interface: the project text "Remarks/" + id.
class Remark {
public:
  // Blocked by a shown remark of higher priority, or of equal priority shown
  // with the flag while the new one has it clear.
  virtual tsr::RefCounterPtr<GameWaitedOp> ShowRemark(const std::wstring& id, bool flag,
                                                      e_RemarkPriority priority) = 0;
  virtual void CloseRemark() = 0;

protected:
  ~Remark() = default;
};

} // namespace DelveCore
