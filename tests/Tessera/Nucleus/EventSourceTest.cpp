/*
 * Signals events through a source whose sinks come and go, throw, or destroy the owner while they
 * are being called. Recorder sinks append to one log per test, so a single list comparison checks
 * both who was called and in what order. A recorder's action runs from inside OnPing, which lets a
 * test change the source in the middle of a pass, meaning one run of Signal over the sinks.
 */
#include <Tessera/Nucleus/EventSource.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Needed ahead of the sink because its methods take an Owner&, while Owner's own base is built
// from the sink type.
struct Owner;

struct TestEventSink {
  virtual void OnPing(Owner&) {}
  virtual void OnValue(Owner&, const std::string&) {}
};

struct Owner : tsr::EventSourceT<TestEventSink> {};

// A sink that records its calls and runs an action on each.
struct Recorder : TestEventSink {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void OnPing(Owner& owner) override {
    // Logged before the action runs, so the call is on record even when the action throws or
    // destroys the owner.
    log.push_back(name);
    // Calling an empty std::function would throw std::bad_function_call, and most recorders have
    // no action.
    if (action)
      action(owner);
  }
  void OnValue(Owner&, const std::string& value) override { log.push_back(name + "=" + value); }
  // A reference to the test's vector, shared by its recorders; the vector must outlive them, so
  // tests declare it first.
  std::vector<std::string>& log;
  std::string name;
  std::function<void(Owner&)> action;
};

} // namespace

TEST(EventSource, RemovalDuringAPassSkipsTheSinkAndAdditionWaitsForTheNextPass) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
  owner.AddSink(a);
  owner.AddSink(b);
  owner.AddSink(c);
  // Runs while a is being called, before c has had its turn. c is therefore skipped in this very
  // pass, while d, though already added, is first called in the second one.
  a.action = [&](Owner& o) {
    o.RemoveSink(c);
    o.AddSink(d);
    a.action = nullptr;
  };
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
}

TEST(EventSource, FreeSlotIsReusedOnlyOutsideAPass) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), b(log, "b"), c(log, "c");
  owner.AddSink(a);
  owner.AddSink(b);
  owner.RemoveSink(a);
  owner.AddSink(c); // takes a's slot, so it is called first
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
}

TEST(EventSource, MovingASinkToTheEnd) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), b(log, "b"), c(log, "c");
  owner.AddSink(a);
  owner.AddSink(b);
  owner.AddSink(c);
  owner.MoveSinkToEnd(a); // outside a pass the others move up
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));

  // During a pass it leaves its slot and is called from the next pass on,
  // after the others.
  log.clear();
  // The order is b, c, a when this pass starts. b takes c out before its turn, leaving b, a; the
  // next pass finds c behind a.
  b.action = [&](Owner& o) {
    o.MoveSinkToEnd(c);
    b.action = nullptr;
  };
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  log.clear();
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(EventSource, DuplicateSinkIsCalledTwiceAndRemovedOnce) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a");
  owner.AddSink(a);
  owner.AddSink(a);
  owner.Signal(&TestEventSink::OnValue, owner, std::string("1"));
  // Takes out one of the two registrations, so the value "2" is logged once where "1" was logged
  // twice.
  owner.RemoveSink(a);
  owner.Signal(&TestEventSink::OnValue, owner, std::string("2"));
  EXPECT_EQ(log, (std::vector<std::string>{"a=1", "a=1", "a=2"}));
}

TEST(EventSource, BlockingAndTrapSink) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), trap(log, "trap"), other(log, "other");
  owner.AddSink(a);
  owner.SetTrapSink(&trap);
  owner.Signal(&TestEventSink::OnPing, owner);
  owner.SetBlocked(true); // blocked beats the trap
  owner.Signal(&TestEventSink::OnPing, owner);
  owner.SetBlocked(false);
  owner.ClearTrapSink(&other); // not the trap: stays
  owner.Signal(&TestEventSink::OnPing, owner);
  owner.ClearTrapSink(&trap);
  owner.Signal(&TestEventSink::OnPing, owner);
  // Four signals give three entries: the trap in place of a, nothing while blocked, the trap
  // again, and a once the trap is cleared.
  EXPECT_EQ(log, (std::vector<std::string>{"trap", "trap", "a"}));
}

TEST(EventSource, OwnerDestroyedInsideAHandlerLetsThePassFinish) {
  std::vector<std::string> log;
  auto owner = std::make_unique<Owner>();
  Recorder a(log, "a"), b(log, "b");
  owner->AddSink(a);
  owner->AddSink(b);
  a.action = [&](Owner&) { owner.reset(); };
  // Taken before the signal because the action empties the pointer halfway through. The reference
  // dangles once a has run, so nothing may use the owner through it afterwards; b only logs its
  // name.
  Owner& ref = *owner;
  ref.Signal(&TestEventSink::OnPing, ref);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(owner, nullptr);
}

TEST(EventSource, NestedSignalSeesAppendedSinks) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), b(log, "b");
  owner.AddSink(a);
  a.action = [&](Owner& o) {
    a.action = nullptr;
    o.AddSink(b);
    // Starts a second pass inside the first. It logs a and b, while the outer pass, begun when a
    // was the only sink, does not go on to b: hence a, a, b.
    o.Signal(&TestEventSink::OnPing, o);
    EXPECT_TRUE(o.IsSignalling());
  };
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_FALSE(owner.IsSignalling());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

TEST(EventSource, AThrowingHandlerLeavesTheSourceUsable) {
  std::vector<std::string> log;
  Owner owner;
  Recorder a(log, "a"), b(log, "b"), c(log, "c");
  owner.AddSink(a);
  owner.AddSink(b);
  a.action = [&](Owner&) {
    a.action = nullptr;
    throw std::runtime_error("boom");
  };
  // b is still called after a throws, which is why the log already holds a, b before the second
  // signal adds c, b.
  EXPECT_THROW(owner.Signal(&TestEventSink::OnPing, owner), std::runtime_error);
  EXPECT_FALSE(owner.IsSignalling());
  owner.RemoveSink(a);
  owner.AddSink(c); // outside a pass: reuses a's slot
  owner.Signal(&TestEventSink::OnPing, owner);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "b"}));
}

// Every sink hears the event whichever of them throws; the first failure
// leaves the pass in its own type and words once all were called.
TEST(EventSource, EverySinkIsCalledWhenOneThrows) {
  // Not derived from std::exception, so catching it below shows that the exception was not
  // replaced by another type on its way out.
  struct Failure {
    std::string words;
  };
  // Puts the first failure at the start, middle and end of the list. With thrower 0, a throws
  // Failure and c then throws runtime_error, yet Failure must come out.
  for (std::size_t thrower = 0; thrower < 3; ++thrower) {
    SCOPED_TRACE(thrower);
    std::vector<std::string> log;
    Owner owner;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    Recorder* sinks[] = {&a, &b, &c};
    for (Recorder* sink : sinks)
      owner.AddSink(*sink);
    sinks[thrower]->action = [&](Owner&) { throw Failure{sinks[thrower]->name + " failed"}; };
    // A later sink that fails too is not what leaves the pass.
    if (thrower < 2)
      sinks[2]->action = [](Owner&) { throw std::runtime_error("later"); };
    // A plain try block instead of EXPECT_THROW, because the words inside the exception are
    // compared too.
    try {
      owner.Signal(&TestEventSink::OnPing, owner);
      ADD_FAILURE() << "the failure leaves the pass";
    } catch (const Failure& failure) {
      EXPECT_EQ(sinks[thrower]->name + " failed", failure.words);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(owner.IsSignalling());
  }
}
