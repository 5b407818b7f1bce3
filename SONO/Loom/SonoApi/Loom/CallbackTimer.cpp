#include "CallbackTimer.h"

#include <chrono>
#include <system_error>

namespace Loom {

cCallbackTimer::~cCallbackTimer() {
  Stop();
}

uint32_t cCallbackTimer::Period() const {
  std::lock_guard<std::mutex> lock(mShared->mMutex);
  return mShared->mPeriodMs;
}

int cCallbackTimer::SetCallbackFunction(cIUpdate* target, uint32_t periodMs, uint32_t unused) {
  std::lock_guard<std::mutex> lock(mShared->mMutex);
  mShared->mpTarget = target;
  mShared->mPeriodMs = periodMs;
  mUnused = unused;
  return 0;
}

int cCallbackTimer::Start() {
  if (mThread.joinable())
    return 0;
  {
    std::lock_guard<std::mutex> lock(mShared->mMutex);
    mShared->mStopRequested = false;
  }
  try {
    mThread = std::thread(&cCallbackTimer::Loop, mShared);
  } catch (const std::system_error&) {
    return 1;
  }
  return 0;
}

int cCallbackTimer::Stop() {
  std::shared_ptr<tShared> shared = mShared;
  {
    std::lock_guard<std::mutex> lock(shared->mMutex);
    shared->mStopRequested = true;
    shared->mpTarget = nullptr;
  }
  shared->mWake.notify_all();
  if (!mThread.joinable())
    return 0;
  if (mThread.get_id() == std::this_thread::get_id()) {
    // Stopped from its own callback: the thread ends after it, on state it owns a share of. A later
    // start runs on fresh state, so this thread's stop request stays.
    mThread.detach();
    std::lock_guard<std::mutex> lock(shared->mMutex);
    auto fresh = std::make_shared<tShared>();
    fresh->mPeriodMs = shared->mPeriodMs;
    mShared = fresh;
  } else {
    mThread.join();
  }
  return 0;
}

void cCallbackTimer::Loop(std::shared_ptr<tShared> shared) {
  std::unique_lock<std::mutex> lock(shared->mMutex);
  for (;;) {
    // Steady-clock wait; a stop request wakes it at once.
    shared->mWake.wait_for(lock, std::chrono::milliseconds(shared->mPeriodMs),
                           [&shared] { return shared->mStopRequested; });
    if (shared->mStopRequested || !shared->mpTarget)
      return;
    cIUpdate* target = shared->mpTarget;
    lock.unlock();
    target->Update();
    lock.lock();
  }
}

} // namespace Loom
