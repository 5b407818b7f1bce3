#include "CallbackTimer.h"

#include <chrono>
#include <system_error>

namespace Loom {

cCallbackTimer::~cCallbackTimer() { Stop(); }

int cCallbackTimer::SetCallbackFunction(cIUpdate* target, uint32_t periodMs, uint32_t unused) {
  std::lock_guard<std::mutex> lock(mMutex);
  mpTarget = target;
  mPeriodMs = periodMs;
  mUnused = unused;
  return 0;
}

int cCallbackTimer::Start() {
  if (mThread.joinable())
    return 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopRequested = false;
  }
  try {
    mThread = std::thread(&cCallbackTimer::Loop, this);
  } catch (const std::system_error&) {
    return 1;
  }
  return 0;
}

int cCallbackTimer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopRequested = true;
    mpTarget = nullptr;
  }
  mWake.notify_all();
  if (mThread.joinable()) {
    if (mThread.get_id() == std::this_thread::get_id())
      mThread.detach(); // stopped from its own callback: the loop ends after it
    else
      mThread.join();
  }
  return 0;
}

void cCallbackTimer::Loop() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    // Steady-clock wait; a stop request wakes it at once.
    mWake.wait_for(lock, std::chrono::milliseconds(mPeriodMs), [this] { return mStopRequested; });
    if (mStopRequested || !mpTarget)
      return;
    cIUpdate* target = mpTarget;
    lock.unlock();
    target->Update();
    lock.lock();
  }
}

} // namespace Loom
