#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Screen;

namespace impl {

// Whether a screen still exists, for objects that may outlive it (a control
// someone still holds after its screen went).
struct ScreenLife : RefCounter {
  bool alive = true;
};

// The same token for every caller while the screen lives.
RefCounterPtr<ScreenLife> GetScreenLife(const Screen& screen);
// Called by the screen's destructor: every token says it is gone.
void EndScreenLife(const Screen& screen);

} // namespace impl
} // namespace tsr
