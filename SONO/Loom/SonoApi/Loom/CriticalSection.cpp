#include "CriticalSection.h"

namespace Loom {

int cCriticalSection::EnterCriticalSection() {
  mMutex.lock();
  return 0;
}

int cCriticalSection::LeaveCriticalSection() {
  mMutex.unlock();
  return 0;
}

cCriticalSection& GlobalCriticalSection() {
  // Lives as long as the loaded library.
  static cCriticalSection* section = new cCriticalSection;
  return *section;
}

} // namespace Loom
