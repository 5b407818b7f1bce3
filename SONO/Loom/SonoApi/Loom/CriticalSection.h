#pragma once
#include <mutex>

namespace Loom {

// A recursive mutex.
class HNMutex {
public:
  HNMutex() = default;
  HNMutex(const HNMutex&) = delete;
  HNMutex& operator=(const HNMutex&) = delete;
  void acquire() { mMutex.lock(); }
  void release() { mMutex.unlock(); }
  // True when the mutex was busy (and so not taken).
  bool tryAcquire() { return !mMutex.try_lock(); }

private:
  std::recursive_mutex mMutex;
};

// Create, lock, unlock and destroy the mutex in a section's slot.
int InitializeCriticalSection(HNMutex** slot);
int EnterCriticalSection(HNMutex** slot);
int LeaveCriticalSection(HNMutex** slot);
int DeleteCriticalSection(HNMutex** slot);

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
  bool mHeld = true;
};

// Recursive critical section; each enter is matched by one leave.
class cCriticalSection {
public:
  cCriticalSection() = default;
  virtual ~cCriticalSection() = default;
  cCriticalSection(const cCriticalSection&) = delete;
  cCriticalSection& operator=(const cCriticalSection&) = delete;
  int EnterCriticalSection();
  int LeaveCriticalSection();

private:
  friend class cAutoCriticalSection;
  std::recursive_mutex mMutex;
};

// Scope guard of a critical section.
class cAutoCriticalSection {
public:
  explicit cAutoCriticalSection(cCriticalSection* section) : mLock(section->mMutex) {}
  cAutoCriticalSection(const cAutoCriticalSection&) = delete;
  cAutoCriticalSection& operator=(const cAutoCriticalSection&) = delete;

private:
  std::lock_guard<std::recursive_mutex> mLock;
};

// The one global lock that serialises the library (the sound system's section).
cCriticalSection& GlobalCriticalSection();

} // namespace Loom
