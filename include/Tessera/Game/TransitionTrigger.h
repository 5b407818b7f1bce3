#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {
namespace impl {

// An outside condition that a chained transition waits for.
class TransitionTrigger : public RefCounter {
public:
  ~TransitionTrigger() override = default;
  virtual bool IsTransitionStarted() const = 0;
};

} // namespace impl
} // namespace tsr
