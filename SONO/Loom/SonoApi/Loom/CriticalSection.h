#pragma once
#include <mutex>

namespace Loom {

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
