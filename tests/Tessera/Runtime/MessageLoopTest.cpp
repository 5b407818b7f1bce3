/*
 * Drives the message loop with real SDL user events and records which codes reach the dispatcher,
 * and in what order. Push puts events into SDL's queue, ProcessMessages takes them out, and the
 * dispatcher set through SetSystemEventDispatcher receives them. SDL must be initialised first,
 * except in the last test, which checks the loop without it.
 */
#include <Tessera/Nucleus/MessageLoop.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

// SDL is reached through the library's own copy: the tests do not link it.
template <class F> F SdlFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

class RecordingDispatcher : public tsr::impl::SystemEventDispatcher {
public:
  void DispatchSystemEvent(const SDL_Event& event) override {
    codes.push_back(event.user.code);
    // Wait mode is switched off from inside a dispatch, because a waiting loop gives the test no
    // other chance to do it.
    if (loop && event.user.code == stopWaitingAt)
      loop->SetWaitMode(false);
  }
  std::vector<int> codes;
  tsr::MessageLoop* loop = nullptr;
  int stopWaitingAt = -1;
};

class MessageLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_init && m_quit && m_push) << "SDL is not loaded";
    ASSERT_EQ(0, m_init(SDL_INIT_EVENTS));
    alarm(60); // a loop that waits for ever ends the test program
  }
  void TearDown() override {
    alarm(0);
    // The dispatcher is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    tsr::impl::SetSystemEventDispatcher(nullptr);
    m_quit();
  }
  void Push(int code) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    ASSERT_EQ(1, m_push(&event));
  }

  int (*m_init)(Uint32) = SdlFunction<int (*)(Uint32)>("SDL_Init");
  void (*m_quit)() = SdlFunction<void (*)()>("SDL_Quit");
  int (*m_push)(SDL_Event*) = SdlFunction<int (*)(SDL_Event*)>("SDL_PushEvent");
  RecordingDispatcher m_dispatcher;
};

TEST_F(MessageLoopTest, WithoutWaitingTakesThePendingEventsInOrder) {
  tsr::impl::SetSystemEventDispatcher(&m_dispatcher);
  tsr::MessageLoop loop(true);
  for (int code : {1, 2, 3})
    Push(code);
  loop.ProcessMessages(false); // never blocks, whatever the wait mode
  EXPECT_EQ((std::vector<int>{1, 2, 3}), m_dispatcher.codes);
  loop.ProcessMessages(false);
  EXPECT_EQ(3u, m_dispatcher.codes.size());
}

TEST_F(MessageLoopTest, WaitingEndsWithThePendingEventsOnceWaitModeIsOff) {
  tsr::impl::SetSystemEventDispatcher(&m_dispatcher);
  tsr::MessageLoop loop(true);
  m_dispatcher.loop = &loop;
  m_dispatcher.stopWaitingAt = 1;
  for (int code : {1, 2, 3})
    Push(code);
  // Event 1 turns waiting off, yet 2 and 3 are already queued and must still be delivered before
  // the call returns.
  loop.ProcessMessages(true);
  EXPECT_FALSE(loop.GetWaitMode());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), m_dispatcher.codes);
}

TEST_F(MessageLoopTest, EventsWithoutDispatcherAreDropped) {
  tsr::MessageLoop loop(false);
  Push(1);
  Push(2);
  loop.ProcessMessages(true);
  tsr::impl::SetSystemEventDispatcher(&m_dispatcher);
  // If the first pass had left the events queued, this one would hand them to the dispatcher. An
  // empty list shows they were removed.
  loop.ProcessMessages(true);
  EXPECT_TRUE(m_dispatcher.codes.empty());
}

TEST(MessageLoopWithoutSdl, ReturnsAtOnce) {
  RecordingDispatcher dispatcher;
  tsr::impl::SetSystemEventDispatcher(&dispatcher);
  // Wait mode is on and the call asks to wait, but with SDL not initialised there is nothing to
  // wait for. No alarm guards this test.
  tsr::MessageLoop loop(true);
  loop.ProcessMessages(true);
  tsr::impl::SetSystemEventDispatcher(nullptr);
  EXPECT_TRUE(dispatcher.codes.empty());
}

} // namespace
