/*
 * Wraps recursive mutexes in three forms: functions on a caller's slot, a guard that can let go
 * early, and one global section. The slot functions return 0 even for an empty slot, where they
 * lock nothing.
 */
#include "CriticalSection.h"

namespace Loom {

int InitializeCriticalSection(HNMutex** slot) {
  if (slot && !*slot)
    *slot = new HNMutex;
  return 0;
}

int EnterCriticalSection(HNMutex** slot) {
  if (slot && *slot)
    (*slot)->acquire();
  return 0;
}

int LeaveCriticalSection(HNMutex** slot) {
  if (slot && *slot)
    (*slot)->release();
  return 0;
}

int DeleteCriticalSection(HNMutex** slot) {
  if (slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

CTBCritSec::CTBCritSec(HNMutex& mutex, int* counter) : mMutex(mutex), mpCounter(counter) {
  if (mpCounter)
    ++*mpCounter;
  mMutex.acquire();
}

CTBCritSec::~CTBCritSec() {
  Leave();
}

void CTBCritSec::Leave() {
  if (!mHeld)
    return;
  // Cleared so that the destructor, which also calls Leave, does not release the mutex or lower
  // the counter a second time.
  mHeld = false;
  mMutex.release();
  if (mpCounter)
    --*mpCounter;
}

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
