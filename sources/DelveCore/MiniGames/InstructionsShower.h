#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

// Shows and closes the instruction remark of a puzzle: the project text
// "Remarks/" followed by the id. The interface's remark controller serves it.
class InstructionsShower : public virtual tsr::RefCounter {
public:
  virtual void ShowRemark(const std::wstring& id) = 0;
  virtual void CloseRemark() = 0;
};

} // namespace DelveCore
