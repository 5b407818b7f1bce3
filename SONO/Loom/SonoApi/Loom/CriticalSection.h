#pragma once
#include <pthread.h>

namespace Loom {

// A recursive POSIX mutex.
class HNMutex {
public:
  HNMutex();
  ~HNMutex();
  HNMutex(const HNMutex&) = delete;
  HNMutex& operator=(const HNMutex&) = delete;
  void acquire();
  void release();
  // True when the mutex was busy (and so not taken).
  bool tryAcquire();

private:
  pthread_mutex_t mMutex;
};

int InitializeCriticalSection(HNMutex** slot);
int EnterCriticalSection(HNMutex** slot);
int LeaveCriticalSection(HNMutex** slot);
int DeleteCriticalSection(HNMutex** slot);

// Recursive critical section; each enter is matched by one leave.
class cCriticalSection {
public:
  cCriticalSection();
  virtual ~cCriticalSection();
  cCriticalSection(const cCriticalSection&) = delete;
  cCriticalSection& operator=(const cCriticalSection&) = delete;
  int EnterCriticalSection();
  int LeaveCriticalSection();

private:
  HNMutex* mpMutex = nullptr;
};

// Scope guard of a critical section.
class cAutoCriticalSection {
public:
  explicit cAutoCriticalSection(cCriticalSection* section) : mpSection(section) {
    if (mpSection)
      mpSection->EnterCriticalSection();
  }
  ~cAutoCriticalSection() {
    if (mpSection)
      mpSection->LeaveCriticalSection();
  }
  cAutoCriticalSection(const cAutoCriticalSection&) = delete;
  cAutoCriticalSection& operator=(const cAutoCriticalSection&) = delete;

private:
  cCriticalSection* mpSection;
};

// Scope guard over a mutex with an optional usage counter.
class CTBCritSec {
public:
  explicit CTBCritSec(HNMutex& mutex, int* counter = nullptr);
  ~CTBCritSec();
  CTBCritSec(const CTBCritSec&) = delete;
  CTBCritSec& operator=(const CTBCritSec&) = delete;
  void Leave();

private:
  HNMutex& mMutex;
  int* mpCounter;
  bool mHeld;
};

// The one global lock that serialises the library (the sound system's section).
cCriticalSection& GlobalCriticalSection();

} // namespace Loom
