#include "CallbackTimer.h"

#include <chrono>
#include <system_error>

namespace Loom {

cCallbackTimer::~cCallbackTimer() {
  Stop();
}

bool cCallbackTimer::IsRunning() const {
  std::lock_guard<std::mutex> lock(mThreadMutex);
  return mThread.joinable();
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
  std::lock_guard<std::mutex> threadLock(mThreadMutex);
  if (mThread.joinable())
    return 0;
  {
    // A thread stopped from its callback may still run on the old state: the new one gets its own.
    const std::shared_ptr<tShared> old = mShared;
    std::lock_guard<std::mutex> lock(old->mMutex);
    if (old->mStopRequested) {
      mShared = std::make_shared<tShared>();
      mShared->mPeriodMs = old->mPeriodMs;
      mShared->mpTarget = old->mpTarget;
    }
  }
  // The thread waits for this lock, so a callback that stops the timer sees the handle set.
  std::lock_guard<std::mutex> lock(mShared->mMutex);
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
  // Taken out under the lock, so the owner and the callback never both end the same thread.
  std::thread thread;
  {
    std::lock_guard<std::mutex> threadLock(mThreadMutex);
    thread = std::move(mThread);
  }
  if (!thread.joinable())
    return 0;
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach(); // stopped from its own callback: the thread ends after it, on state it shares
  else
    thread.join();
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
