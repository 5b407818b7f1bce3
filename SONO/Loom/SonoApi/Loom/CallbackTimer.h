#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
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
  // Ends the thread and clears the target. From another thread it waits for a running callback;
  // from the callback itself the thread ends when the callback returns, even if the timer is gone by then.
  virtual int Stop();

  bool IsRunning() const;
  uint32_t Period() const;

private:
  // What the thread uses: it lives as long as the thread, not only as long as the timer.
  struct tShared {
    std::mutex mMutex;
    std::condition_variable mWake;
    uint32_t mPeriodMs = 100;
    cIUpdate* mpTarget = nullptr;
    bool mStopRequested = false;
  };
  static void Loop(std::shared_ptr<tShared> shared);

  std::shared_ptr<tShared> mShared = std::make_shared<tShared>();
  uint32_t mUnused = 20;
  mutable std::mutex mThreadMutex; // guards mThread
  std::thread mThread;
};

} // namespace Loom
