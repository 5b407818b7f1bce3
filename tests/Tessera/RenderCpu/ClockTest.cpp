/*
 * Drives the frame-timing classes with hand-picked frame times, so results can be checked to the
 * digit; just FixFrameTime is run on real time. The clock tests feed SetFrameTime and watch sinks,
 * and a timer is bound to a clock at construction, so its progress comes from that clock's frames.
 * A clock swallows its first frame, which is why the timer tests spend a zero-length frame before
 * they count.
 */
#include <Tessera/Graphics/FrameRateMeter.h>
#include <Tessera/Graphics/FrameTimeBalancer.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Graphics/RendererTimer.h>

#include <gtest/gtest.h>

using namespace tsr;

namespace {

TEST(FrameTimeBalancerTest, TakesTheMedianOfTheLastThreeFrames) {
  FrameTimeBalancer balancer(0);
  // The argument 0 gives a window of three. With one value the result is that value; with three,
  // 0.016, 0.017 and 0.5 sort to a middle of 0.017, so the 0.5 spike is dropped.
  EXPECT_FLOAT_EQ(0.016f, balancer.AddFrameTime(0.016f));
  EXPECT_FLOAT_EQ(0.5f, balancer.AddFrameTime(0.5f)); // the larger of two
  EXPECT_FLOAT_EQ(0.017f, balancer.AddFrameTime(0.017f));
  // The window moves on: 0.5, 0.017, 0.02, then 0.017, 0.02, 0.03.
  EXPECT_FLOAT_EQ(0.02f, balancer.AddFrameTime(0.02f));
  EXPECT_FLOAT_EQ(0.02f, balancer.AddFrameTime(0.03f));

  FrameTimeBalancer five(5);
  for (float dt : {1.f, 2.f, 3.f, 4.f, 5.f})
    five.AddFrameTime(dt);
  EXPECT_FLOAT_EQ(4.f, five.AddFrameTime(6.f)); // 2..6
}

TEST(FrameTimeBalancerTest, MeasuresRealTimeWithoutGoingNegative) {
  FrameTimeBalancer balancer(0);
  EXPECT_GE(balancer.FixFrameTime(), 0.0f);
}

struct TickCounter : RendererClockEventSink, RendererTimerEventSink {
  void OnRendererClockTick(RendererClock&) override { ++ticks; }
  void OnRendererTimer(RendererTimer&) override { ++fired; }
  int ticks = 0;
  int fired = 0;
};

TEST(RendererClockTest, SwallowsTheFirstFrameAfterCreationAndAfterPause) {
  RefCounterPtr<RendererClock> clock = new RendererClock;
  TickCounter counter;
  clock->AddSink(counter);
  // This frame is swallowed: no tick reaches the sink and the time stays 0.
  clock->SetFrameTime(0.02f);
  EXPECT_EQ(0, counter.ticks);
  EXPECT_FLOAT_EQ(0.0f, clock->GetTime());
  clock->SetFrameTime(0.02f);
  EXPECT_FLOAT_EQ(0.02f, clock->GetTime());
  EXPECT_FLOAT_EQ(0.02f, clock->GetTimeDelta());
  EXPECT_EQ(1, counter.ticks);

  // Pauses nest. Two calls need two resumes, so the clock is still paused after the first
  // ResumeTime and the 1.0 frame adds nothing.
  clock->PauseTime();
  clock->PauseTime();
  EXPECT_FLOAT_EQ(0.0f, clock->GetTimeDelta());
  clock->ResumeTime();
  EXPECT_TRUE(clock->IsTimePaused());
  clock->SetFrameTime(1.0f);
  clock->ResumeTime();
  clock->ResumeTime(); // never below zero
  EXPECT_FALSE(clock->IsTimePaused());
  clock->SetFrameTime(1.0f); // swallowed after the pause
  EXPECT_FLOAT_EQ(0.02f, clock->GetTime());
  EXPECT_FLOAT_EQ(0.0f, clock->GetTimeDelta());
  // 0.02 from before the pause plus 0.5 gives 0.52; both 1.0 frames left no trace in time or tick
  // count.
  clock->SetFrameTime(0.5f);
  EXPECT_FLOAT_EQ(0.52f, clock->GetTime());
  EXPECT_EQ(2, counter.ticks);
  clock->PauseTime();
  clock->ResumeTime();
  clock->ResumeTime();
  EXPECT_FALSE(clock->IsTimePaused());
  clock->RemoveSink(counter);
}

TEST(RendererTimerTest, FiresOncePerTimeoutAndStopsWithItsClock) {
  RefCounterPtr<RendererClock> clock = new RendererClock;
  clock->SetFrameTime(0); // the swallowed frame
  TickCounter counter;
  RefCounterPtr<RendererTimer> timer = new RendererTimer(*clock, 1.0f);
  timer->AddSink(counter);
  clock->SetFrameTime(0.4f);
  EXPECT_EQ(0, counter.fired); // not started
  timer->Start();
  // The sum passes 1.0 at tick 3 (1.2) and counting restarts from 0, so the next firing is tick 6.
  // Carrying the surplus 0.2 over would already reach the time-out at tick 5.
  const int expected[] = {0, 0, 1, 1, 1, 2};
  for (int i = 0; i < 6; ++i) {
    clock->SetFrameTime(0.4f);
    EXPECT_EQ(expected[i], counter.fired) << "tick " << i + 1;
  }
  // A paused clock stops its timers.
  clock->PauseTime();
  for (int i = 0; i < 5; ++i)
    clock->SetFrameTime(0.4f);
  EXPECT_EQ(2, counter.fired);
  clock->ResumeTime();

  // Stopped with elapsed time, started again from 0.
  clock->SetFrameTime(0.4f); // swallowed
  clock->SetFrameTime(0.4f);
  clock->SetFrameTime(0.4f);
  // 0.8 had elapsed here. Start counts from 0 again, so two more frames give 0.8 and the third, at
  // 1.2, fires; without the reset the first would have fired.
  timer->Stop();
  timer->Start();
  clock->SetFrameTime(0.4f);
  clock->SetFrameTime(0.4f);
  EXPECT_EQ(2, counter.fired);
  clock->SetFrameTime(0.4f);
  EXPECT_EQ(3, counter.fired);
  timer->RemoveSink(counter);
}

// Frame times that sum to the time-out exactly fire on the frame that reaches it.
TEST(RendererTimerTest, FiresWhenTheFramesReachTheTimeoutExactly) {
  // These values are exact in binary floating point, so the sums equal the time-out with no
  // rounding and test the boundary itself.
  const struct {
    float timeout, frame;
    int ticks;
  } cases[] = {{1.0f, 0.5f, 2}, {1.0f, 0.25f, 4}, {0.5f, 0.5f, 1}, {0.75f, 0.25f, 3}};
  for (const auto& c : cases) {
    RefCounterPtr<RendererClock> clock = new RendererClock;
    clock->SetFrameTime(0); // the swallowed frame
    TickCounter counter;
    RefCounterPtr<RendererTimer> timer = new RendererTimer(*clock, c.timeout);
    timer->AddSink(counter);
    timer->Start();
    for (int i = 1; i < c.ticks; ++i)
      clock->SetFrameTime(c.frame);
    EXPECT_EQ(0, counter.fired) << c.timeout << " " << c.frame;
    clock->SetFrameTime(c.frame);
    EXPECT_EQ(1, counter.fired) << c.timeout << " " << c.frame;
  }
}

TEST(FrameRateMeterTest, MeasuresOnEveryNthLongEnoughFrame) {
  FrameRateMeter meter(25);
  for (int i = 0; i < 24; ++i)
    meter.MeasureFrame(0.02);
  EXPECT_FLOAT_EQ(0.0f, meter.GetFrameRate());
  // This is the 25th call, yet no measurement is taken. The next long enough frame is measured at
  // once, from its own time: 1 / 0.02 = 50.
  meter.MeasureFrame(0.00005); // too short: the counter keeps running
  EXPECT_FLOAT_EQ(0.0f, meter.GetFrameRate());
  meter.MeasureFrame(0.02);
  EXPECT_FLOAT_EQ(50.0f, meter.GetFrameRate());
  for (int i = 0; i < 24; ++i)
    meter.MeasureFrame(0.04);
  EXPECT_FLOAT_EQ(50.0f, meter.GetFrameRate());
  meter.MeasureFrame(0.04);
  EXPECT_FLOAT_EQ(25.0f, meter.GetFrameRate());
}

} // namespace
