#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

// Where a load's progress goes: the loading screen's bar, or a wait indicator.
class ProgressIndicator : public RefCounter {
public:
  ~ProgressIndicator() override = default;
  // 0..1 of the whole load.
  virtual void SetProgress(float progress) = 0;
  virtual void SetProgressText(const std::wstring& /*text*/) {}
};

} // namespace tsr
