#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Update.h"

namespace Loom {

// Calls its target's Update on a thread of its own, once per period.
class cCallbackTimer {
public:
  cCallbackTimer() = default;
  virtual ~cCallbackTimer();
  cCallbackTimer(const cCallbackTimer&) = delete;
  cCallbackTimer& operator=(const cCallbackTimer&) = delete;

  // The third value is stored and not used.
  virtual int SetCallbackFunction(cIUpdate* target, uint32_t periodMs, uint32_t unused);
  // Starts the thread; non-zero when it could not be created.
  virtual int Start();
  // Ends the thread (waits for a running callback to finish) and clears the target.
  virtual int Stop();

  bool IsRunning() const { return mThread.joinable(); }
  uint32_t Period() const { return mPeriodMs; }

private:
  void Loop();

  uint32_t mPeriodMs = 100;
  uint32_t mUnused = 20;
  cIUpdate* mpTarget = nullptr;
  std::thread mThread;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopRequested = false;
};

} // namespace Loom
