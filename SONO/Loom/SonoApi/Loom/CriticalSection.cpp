#include "CriticalSection.h"

namespace Loom {

HNMutex::HNMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mMutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

HNMutex::~HNMutex() {
  pthread_mutex_destroy(&mMutex);
}
void HNMutex::acquire() {
  pthread_mutex_lock(&mMutex);
}
void HNMutex::release() {
  pthread_mutex_unlock(&mMutex);
}
bool HNMutex::tryAcquire() {
  return pthread_mutex_trylock(&mMutex) != 0;
}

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

cCriticalSection::cCriticalSection() {
  Loom::InitializeCriticalSection(&mpMutex);
}
cCriticalSection::~cCriticalSection() {
  Loom::DeleteCriticalSection(&mpMutex);
}
int cCriticalSection::EnterCriticalSection() {
  return Loom::EnterCriticalSection(&mpMutex);
}
int cCriticalSection::LeaveCriticalSection() {
  return Loom::LeaveCriticalSection(&mpMutex);
}

CTBCritSec::CTBCritSec(HNMutex& mutex, int* counter) : mMutex(mutex), mpCounter(counter), mHeld(true) {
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
  mHeld = false;
  mMutex.release();
  if (mpCounter)
    --*mpCounter;
}

cCriticalSection& GlobalCriticalSection() {
  // Lives as long as the loaded library.
  static cCriticalSection* section = new cCriticalSection;
  return *section;
}

} // namespace Loom
