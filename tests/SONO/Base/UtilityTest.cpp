/*
 * Exercises the small building blocks of the Loom library: update lists, locks, the callback
 * timer, log reports, random numbers, time, formats, strings, owning pointers and assert messages.
 * Callbacks derive from cIUpdate and leave a trace, a log or an atomic counter, which the test
 * compares with the calls it expects. The timer tests run those callbacks on a second thread, so
 * the objects they touch have to outlive it. The log sink, the environment variable and the ignore
 * list are state of the whole process and carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AutoPtr.h"
#include "CallbackTimer.h"
#include "CriticalSection.h"
#include "LoomOpenAl.h"
#include "LoomStatus.h"
#include "LoomString.h"
#include "UpdateList.h"
#include "Utility.h"
#include "WaveFormat.h"

namespace {

// Logs its id before it runs the action, so the log shows pass order even when the action changes
// the list. The log is borrowed and must outlive the recorder.
struct Recorder : Loom::cIUpdate {
  explicit Recorder(std::vector<int>* log, int id) : log(log), id(id) {}
  int Update() override {
    log->push_back(id);
    if (action)
      action();
    return 0;
  }
  std::vector<int>* log;
  int id;
  std::function<void()> action;
};

TEST(UpdateList, ChangesDuringAPassApplyAfterIt) {
  std::vector<int> log;
  Loom::cUpdateList list;
  Recorder a(&log, 1), b(&log, 2), c(&log, 3);
  list.Add(&a);
  list.Add(&b);
  list.Add(&a); // once only
  a.action = [&] {
    list.Add(&c);
    list.Add(&c);
    list.Remove(&b);
  };
  list.Update();
  EXPECT_EQ(log, (std::vector<int>{1, 2})); // b still updated in this pass, c not yet
  // Recorder skips an empty action, so the second pass changes nothing and shows just what the
  // first one left behind: a and c, with c entered once although it was added twice.
  a.action = nullptr;
  log.clear();
  list.Update();
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Live().size(), 2u);
  EXPECT_NE(list.Find(&c), list.end());
  EXPECT_EQ(list.Find(&b), list.end());
  list.Clear();
  EXPECT_TRUE(list.Live().empty());
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  Loom::cCriticalSection section;
  section.EnterCriticalSection();
  section.EnterCriticalSection();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    Loom::cAutoCriticalSection guard(&section);
    entered = true;
  });
  // Gives the other thread time to reach the guard. If it starts late the check still passes, so a
  // slow machine cannot fail the test.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  section.LeaveCriticalSection();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered); // still held once
  section.LeaveCriticalSection();
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(&Loom::GlobalCriticalSection(), &Loom::GlobalCriticalSection());
}

TEST(CriticalSection, ScopeGuardOverMutexCountsUsers) {
  Loom::HNMutex mutex;
  int users = 0;
  {
    Loom::CTBCritSec guard(mutex, &users);
    EXPECT_EQ(users, 1);
    guard.Leave();
    EXPECT_EQ(users, 0);
  }
  // Still 0 and not -1: after an explicit Leave the destructor must not count the user down again.
  EXPECT_EQ(users, 0);
  EXPECT_FALSE(mutex.tryAcquire());
  mutex.release();
  // These functions take the address of the pointer, since Initialize fills the slot and Delete
  // sets it back to null.
  Loom::HNMutex* slot = nullptr;
  Loom::InitializeCriticalSection(&slot);
  ASSERT_NE(nullptr, slot);
  Loom::EnterCriticalSection(&slot);
  Loom::LeaveCriticalSection(&slot);
  Loom::DeleteCriticalSection(&slot);
  EXPECT_EQ(nullptr, slot);
}

struct Counter : Loom::cIUpdate {
  int Update() override {
    ++count;
    return 0;
  }
  std::atomic<int> count{0};
};

TEST(CallbackTimer, CallsPeriodicallyAndStopJoins) {
  // Declared before the timer and so destroyed after it: when an ASSERT returns early, the
  // callback target is still alive while the timer stops.
  Counter counter;
  Loom::cCallbackTimer timer;
  EXPECT_EQ(timer.SetCallbackFunction(&counter, 5, 10), 0);
  ASSERT_EQ(timer.Start(), 0);
  // Waits for three calls, not for a fixed time: at most 400 sleeps of 5 ms, about two seconds.
  for (int i = 0; i < 400 && counter.count < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(counter.count, 3);
  EXPECT_EQ(timer.Stop(), 0);
  EXPECT_FALSE(timer.IsRunning());
  int after = counter.count;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(counter.count, after);
}

TEST(CallbackTimer, StopIsPromptDuringALongPeriod) {
  Counter counter;
  auto timer = std::make_unique<Loom::cCallbackTimer>();
  timer->SetCallbackFunction(&counter, 60000, 0);
  ASSERT_EQ(timer->Start(), 0);
  auto start = std::chrono::steady_clock::now();
  timer.reset(); // the destructor stops and joins
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(counter.count, 0);
}

// Stops its timer from the callback; the timer is destroyed before the callback returns, by the
// callback itself or by another thread.
class SelfStopper : public Loom::cIUpdate {
public:
  int Update() override {
    if (calls++ > 0)
      return 0;
    timer->Stop();
    // Set before the wait below, because the owner deletes the timer only after seeing it. Set
    // later, each thread would wait for the other.
    stopped = true;
    if (destroyHere)
      delete timer;
    else
      while (!destroyed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The last access to this object: the test may let it go out of scope once it sees the flag.
    returned = true;
    return 0;
  }
  Loom::cCallbackTimer* timer = nullptr;
  bool destroyHere = false;
  std::atomic<int> calls{0};
  std::atomic<bool> stopped{false}, destroyed{false}, returned{false};
};

TEST(CallbackTimer, StopAndDestroyAreSafeFromTheCallbacksOwnThread) {
  for (const bool destroyHere : {false, true}) {
    SelfStopper stopper;
    stopper.destroyHere = destroyHere;
    stopper.timer = new Loom::cCallbackTimer;
    stopper.timer->SetCallbackFunction(&stopper, 1, 0);
    ASSERT_EQ(stopper.timer->Start(), 0);
    if (!destroyHere) {
      // Once the callback has stopped its timer: an owner that destroys a
      // running timer waits for its callback.
      while (!stopper.stopped)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      delete stopper.timer; // while its callback still runs
      // Set once delete has returned. A delete that waited for the running callback would hang
      // here, as the callback waits for this flag.
      stopper.destroyed = true;
    }
    while (!stopper.returned)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the thread ends on its own
    EXPECT_EQ(stopper.calls, 1) << "destroyed by the callback: " << destroyHere;
  }
}

std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}

// The output library reads its configuration once: no other test of this program opens a device.
TEST(Reports, NoDeviceIsReportedOnceAndReturnedAsItsStatus) {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  Loom::SetLogSink([](const char* text) { Reports().push_back(text); });
  // Both rounds must fail with the same status, yet one report is expected in total: the second
  // failure stays silent even after a Shutdown.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Loom::cLoomOpenAl::Init(), Loom::kNoDevice);
    Loom::cLoomOpenAl::Shutdown();
  }
  Loom::SetLogSink(nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("no audio output device"), std::string::npos) << Reports()[0];
}

TEST(Utility, RandAndTime) {
  EXPECT_DOUBLE_EQ(Loom::Rand(2.0, 2.0), 2.0);
  srand(7);
  // Separate declarators fix the order of the three draws; inside one expression the order of the
  // calls would be unspecified.
  uint32_t a = static_cast<uint32_t>(rand()), b = static_cast<uint32_t>(rand()),
           c = static_cast<uint32_t>(rand());
  srand(7);
  // The shift by 30 keeps just the two lowest bits of a: 5 << 30 leaves 0x40000000 in 32 bits.
  EXPECT_EQ(Loom::Rand(), (a << 30) | (b << 15) | c);
  for (int i = 0; i < 100; ++i) {
    double r = Loom::Rand(-1.0, 3.0);
    EXPECT_GE(r, -1.0);
    EXPECT_LE(r, 3.0);
  }
  uint32_t t0 = Loom::cTime::SystemTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The unsigned difference survives a wrap of the clock: from 4294967290 to 44 it gives 50.
  uint32_t elapsed = Loom::cTime::SystemTime() - t0; // modulo 2^32
  EXPECT_GE(elapsed, 45u);
  EXPECT_LT(elapsed, 5000u);
}

TEST(Utility, WaveFormatAndStrings) {
  Loom::tWaveFormat def;
  EXPECT_EQ(def.mChannels, 2);
  EXPECT_EQ(def.mAvgBytesPerSec, 176400u);
  Loom::tWaveFormat mono(1, 22050, 16);
  EXPECT_EQ(mono.mBlockAlign, 2);
  EXPECT_EQ(mono.mAvgBytesPerSec, 44100u);
  EXPECT_EQ(mono.mFormatTag, 1);
  Loom::cString s;
  s.Sprintf("%s-%d", "ab", 42);
  EXPECT_EQ(s.str(), "ab-42");
  std::string longText(5000, 'x');
  s.Sprintf("%s", longText.c_str());
  EXPECT_EQ(s.length(), 2047u);
}

TEST(Utility, AutoPtrDeletesOnReassign) {
  // Static because a local class cannot use automatic variables of its enclosing function.
  static int alive = 0;
  struct Tracked {
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
  };
  {
    Loom::cAutoPtr<Tracked> p(new Tracked);
    p = new Tracked;
    EXPECT_EQ(alive, 1);
    p.SafeRelease();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(p);
    p = new Tracked;
  }
  EXPECT_EQ(alive, 0);
}

TEST(Utility, AssertMessageHonoursIgnoreList) {
  testing::internal::CaptureStderr();
  Loom::AssertFailMessage("boom", "file.cpp", 12);
  Loom::IgnoreListAdd("file.cpp", 13);
  Loom::AssertFailMessage("quiet", "file.cpp", 13);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "boom\nFile: file.cpp\nLine: 12\n");
  EXPECT_TRUE(Loom::IgnoreListHas("file.cpp", 13));
  EXPECT_FALSE(Loom::IgnoreListHas("file.cpp", 12));
}

} // namespace
