/*
 * Feeds MouseInput, its hit-test record and the event relay by hand, with no window involved, and
 * compares what the sinks received with expected text entries. MouseInput behaves as a state
 * machine: it remembers whether the pointer is inside, where it is and which buttons are held, and
 * drops calls that do not fit, so a test has to enter before it moves or presses. Events go to a
 * public source, which a filter can close, and to a protected one, which it cannot. A relay sits
 * in the public source and passes events on to sinks of its own.
 */
#include "WindowTestDoubles.h"

#include <Tessera/Window/MouseInput.h>

#include <gtest/gtest.h>

using namespace tsr;
using wintest::MouseLog;
using Log = std::vector<std::string>;

namespace {
// Buttons held at the moment of entering, indexed by button number: slot 0 set is what later shows
// as "down 0".
const bool c_NoButtons[3] = {false, false, false};
const bool c_LeftHeld[3] = {true, false, false};

struct MouseInputTest : ::testing::Test {
  MouseInputTest() { input.GetEventSource().AddSink(log); }
  // log is declared after input and so destroyed before it; the source has to let go of it while
  // both still exist.
  ~MouseInputTest() override { input.GetEventSource().RemoveSink(log); }
  MouseInput input;
  MouseLog log;
};
} // namespace

TEST_F(MouseInputTest, ButtonHeldOnEnterIsReportedBeforeTheEnterAtTheNewPlace) {
  input.FireMouseEnter(PointT<int>(10, 20), c_LeftHeld);
  EXPECT_EQ((Log{"down 0(10,20)", "enter(10,20)"}), log.log);
  EXPECT_TRUE(input.IsMouseButtonDown(e_MouseButton_Left));
  // The first delta is the whole position, as if the pointer had come from (0,0).
  EXPECT_EQ(PointT<int>(10, 20), input.GetMouseMoveDelta());
}

TEST_F(MouseInputTest, ButtonReleasedWhileAwayIsReportedOnEnter) {
  input.FireMouseEnter(PointT<int>(1, 1), c_LeftHeld);
  input.FireMouseLeave();
  // Leaving did not release the left button. The enter compares the remembered state with the
  // array, finds slot 0 cleared and reports the release at (5,6), ahead of the enter itself.
  input.FireMouseEnter(PointT<int>(5, 6), c_NoButtons);
  EXPECT_EQ((Log{"down 0(1,1)", "enter(1,1)", "leave", "up 0(5,6)", "enter(5,6)"}), log.log);
}

TEST_F(MouseInputTest, OutsideEverythingButEnterIsIgnored) {
  input.FireMouseButtonDown(e_MouseButton_Left); // pressed outside the window
  input.FireMouseMove(PointT<int>(3, 3));
  input.FireMouseLeave();
  input.FireMouseEnter(PointT<int>(4, 4), c_NoButtons);
  input.FireMouseButtonUp(e_MouseButton_Left); // released inside: was never held
  input.FireMouseLeave();
  input.FireMouseLeave();
  input.FireMouseMove(PointT<int>(9, 9));
  input.FireMouseButtonDown(e_MouseButton_Right);
  EXPECT_EQ((Log{"enter(4,4)", "leave"}), log.log);
  EXPECT_FALSE(input.IsAnyMouseButtonDown());
}

TEST_F(MouseInputTest, MovesKeepTheDeltaAndButtonsDoNotRepeat) {
  input.FireMouseEnter(PointT<int>(10, 10), c_NoButtons);
  input.FireMouseMove(PointT<int>(13, 8));
  // New position minus old one: 13 - 10 = 3 and 8 - 10 = -2.
  EXPECT_EQ(PointT<int>(3, -2), input.GetMouseMoveDelta());
  input.FireMouseButtonDown(e_MouseButton_Right);
  input.FireMouseButtonDown(e_MouseButton_Right);
  input.FireMouseButtonUp(e_MouseButton_Right);
  input.FireMouseButtonUp(e_MouseButton_Right);
  // One past the last of the three button slots; it has to be dropped, not used as an index.
  input.FireMouseButtonDown(static_cast<e_MouseButton>(3));
  EXPECT_EQ((Log{"enter(10,10)", "move(13,8)", "down 2(13,8)", "up 2(13,8)"}), log.log);
}

TEST_F(MouseInputTest, SetMousePositionFiresNothing) {
  input.FireMouseEnter(PointT<int>(10, 10), c_NoButtons);
  input.SetMousePosition(PointT<int>(50, 60));
  EXPECT_EQ(PointT<int>(50, 60), input.GetMousePosition());
  // Still the delta of the enter: setting the position to (50,60) does not count as a move of 40
  // and 50.
  EXPECT_EQ(PointT<int>(10, 10), input.GetMouseMoveDelta());
  EXPECT_EQ(1u, log.log.size());
}

TEST_F(MouseInputTest, EveryEventCarriesAHitTestThatKeepsTheTopmostObject) {
  MouseLog upper;
  upper.claim = true;
  upper.claimZ = ObjectZPosition(1, 2, 5);
  upper.claimName = L"upper";
  log.claim = true;
  log.claimZ = ObjectZPosition(1, 2, 3);
  log.claimName = L"lower";
  input.GetProtectedEventSource().AddSink(upper);

  const MouseHitTestInfo info = input.HitTestImpl(PointT<int>(7, 7));
  EXPECT_EQ(ObjectZPosition(1, 2, 5), info.GetZPosition());
  EXPECT_EQ(L"upper", info.GetObjectName()); // the last claimant names the object
  EXPECT_EQ(ObjectZPosition(1, 2, 5), input.HitTest(PointT<int>(7, 7)));

  // The two direct hit tests above were counted as well, so the count starts afresh for the fired
  // events.
  log.hitTests = 0;
  input.FireMouseEnter(PointT<int>(1, 1), c_LeftHeld);
  input.FireMouseMove(PointT<int>(2, 2));
  input.FireMouseButtonUp(e_MouseButton_Left);
  input.FireMouseLeave(); // a leave has no hit test
  // One each for the press found on entering, the enter, the move and the release.
  EXPECT_EQ(4, log.hitTests);
  input.GetProtectedEventSource().RemoveSink(upper);
}

TEST(MouseHitTestInfo, KeepsTheGreaterPosition) {
  const struct {
    // Positions compare field by field from the left, so {2,0,0} beats {1,5,9}; kept is the
    // greater of the two whichever came first.
    ObjectZPosition first, second, kept;
  } cases[] = {
      {{1, 2, 5}, {1, 2, 3}, {1, 2, 5}},
      {{1, 5, 9}, {2, 0, 0}, {2, 0, 0}},
      {{3, 1, 4}, {3, 2, 0}, {3, 2, 0}},
      {{0, 0, 0}, {-1, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    MouseHitTestInfo info(PointT<int>(0, 0));
    EXPECT_EQ(ObjectZPosition(0, 0, 0), info.GetZPosition());
    info.SetHitTest(c.first, L"a", L"ta");
    info.SetHitTest(c.second, L"b", L"tb");
    EXPECT_EQ(c.kept, info.GetZPosition());
    // Position and name are settled separately: in the first row the 5 of the first claim stays,
    // yet the second claim names the object.
    EXPECT_EQ(L"b", info.GetObjectName());
    EXPECT_EQ(L"tb", info.GetObjectType());
  }
}

// Held names and copied strings, in either order: the last claim names the
// hit, and a copy of the info outlives the claimant's names.
TEST(MouseHitTestInfo, HeldAndCopiedNamesFollowTheLastClaim) {
  // Declared outside the block so that it is still there when names and info are gone.
  MouseHitTestInfo copy(PointT<int>(0, 0));
  {
    const RefCounterPtr<const MouseHitTestNames> names(new MouseHitTestNames(L"held", L"theld"));
    MouseHitTestInfo info(PointT<int>(0, 0));
    info.SetHitTest(ObjectZPosition(1, 0, 0), L"a", L"ta");
    info.SetHitTest(ObjectZPosition(1, 0, 2), *names);
    EXPECT_EQ(L"held", info.GetObjectName());
    EXPECT_EQ(L"theld", info.GetObjectType());
    EXPECT_EQ(ObjectZPosition(1, 0, 2), info.GetZPosition());
    copy = info;
    // A lower position with new strings: info takes the name "b" but keeps (1,0,2), and the copy
    // made just before must not change with it.
    info.SetHitTest(ObjectZPosition(1, 0, 1), L"b", L"tb");
    EXPECT_EQ(L"b", info.GetObjectName());
    EXPECT_EQ(L"tb", info.GetObjectType());
    info.SetHitTest(ObjectZPosition(1, 0, 1), *names);
    EXPECT_EQ(L"held", info.GetObjectName());
    EXPECT_EQ(ObjectZPosition(1, 0, 2), info.GetZPosition());
  }
  EXPECT_EQ(L"held", copy.GetObjectName());
  EXPECT_EQ(L"theld", copy.GetObjectType());

  // Names only the info holds, given back to it as strings.
  MouseHitTestInfo sole(PointT<int>(0, 0));
  // The temporary pointer dies with this statement, which leaves sole as the last holder of the
  // names.
  sole.SetHitTest(ObjectZPosition(1, 0, 0),
                  *RefCounterPtr<const MouseHitTestNames>(new MouseHitTestNames(L"only one", L"only type")));
  // The arguments may refer to text inside the names that sole holds, so dropping those names
  // before the strings are copied would destroy the input.
  sole.SetHitTest(ObjectZPosition(1, 0, 0), sole.GetObjectName(), sole.GetObjectType());
  EXPECT_EQ(L"only one", sole.GetObjectName());
  EXPECT_EQ(L"only type", sole.GetObjectType());
}

TEST_F(MouseInputTest, FilterOnlyStopsThePublicSide) {
  struct NoMoves : MouseInputEventFilter {
    bool AdmitMouseMove(MouseInput&, const MouseHitTestInfo&) override { return false; }
  } filter, otherFilter;
  MouseLog protectedLog;
  input.GetProtectedEventSource().AddSink(protectedLog);
  input.SetMouseEventFilter(&filter);
  // Removal goes by pointer: a filter that is not installed leaves the installed one working,
  // which is why move(2,2) stays out of the public log.
  input.RemoveMouseEventFilter(&otherFilter); // not the installed one
  input.FireMouseEnter(PointT<int>(1, 1), c_NoButtons);
  input.FireMouseMove(PointT<int>(2, 2));
  input.RemoveMouseEventFilter(&filter);
  input.FireMouseMove(PointT<int>(3, 3));
  EXPECT_EQ((Log{"enter(1,1)", "move(3,3)"}), log.log);
  EXPECT_EQ((Log{"enter(1,1)", "move(2,2)", "move(3,3)"}), protectedLog.log);
  // protectedLog ends with this test body, before the fixture's input does.
  input.GetProtectedEventSource().RemoveSink(protectedLog);
}

// A relay whose sinks took a press passes the release on to them whatever
// happened to the relay since (a screen deactivated, a control no longer
// interactive, a trap set elsewhere); the moves in between, and a release
// whose press it did not pass, follow the relay's state as before.
TEST(MouseInputEventRelay, TheReleaseReachesTheSinksThePressReached) {
  struct Switch : MouseInputEventFilter {
    bool AdmitAnyMouseEvent() const override { return open; }
    bool open = true;
  };
  // What a sink sees if it took the press, missed the move while the relay was closed or trapped,
  // and still got the release.
  const Log downUp = {"down 0(1,1)", "up 0(1,1)"};
  const Log moveUp = {"move(1,1)", "up 0(1,1)"};
  const struct {
    const char* change;
    // A trap takes over the moves, but the release goes both to it and to the sink that took the
    // press. A removed sink gets nothing more, not even its release.
    Log took;  // the sink that took the press
    Log other; // the trap, or a sink added after the press
  } cases[] = {
      {"blocked", downUp, {}},
      {"filtered", downUp, {}},
      {"trapped", downUp, moveUp},
      {"removed", {"down 0(1,1)"}, moveUp},
      {"unchanged", {"down 0(1,1)", "move(1,1)", "up 0(1,1)"}, moveUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    MouseInput input;
    Switch filter;
    MouseInputEventRelay relay(&filter);
    input.GetEventSource().AddSink(relay);
    MouseLog took, other;
    // Fired before took joins the relay, so its log starts with the press.
    input.FireMouseEnter(PointT<int>(1, 1), c_NoButtons);
    relay.AddSink(took);
    input.FireMouseButtonDown(e_MouseButton_Left);
    const std::string change = c.change;
    if (change == "blocked")
      relay.SetBlocked(true);
    else if (change == "filtered")
      filter.open = false;
    else if (change == "trapped")
      relay.SetTrapSink(&other);
    else if (change == "removed")
      relay.RemoveSink(took);
    // In the trapped case other already listens as the trap and is not added a second time.
    if (change != "trapped")
      relay.AddSink(other);
    input.FireMouseMove(PointT<int>(1, 1));
    input.FireMouseButtonUp(e_MouseButton_Left);
    EXPECT_EQ(c.took, took.log);
    EXPECT_EQ(c.other, other.log);
    // relay is destroyed before input at the end of the round, so it must leave the source first.
    input.GetEventSource().RemoveSink(relay);
  }
  // A press the relay did not pass leaves its release to the relay's state.
  MouseInput input;
  MouseInputEventRelay relay;
  input.GetEventSource().AddSink(relay);
  MouseLog sink;
  relay.AddSink(sink);
  input.FireMouseEnter(PointT<int>(2, 2), c_NoButtons);
  // Press and release both fall into the blocked time. Since no sink took the press, the release
  // is not forced through and the sink sees neither.
  relay.SetBlocked(true);
  input.FireMouseButtonDown(e_MouseButton_Right);
  input.FireMouseButtonUp(e_MouseButton_Right);
  relay.SetBlocked(false);
  input.FireMouseButtonDown(e_MouseButton_Left);
  input.FireMouseButtonUp(e_MouseButton_Left);
  input.FireMouseButtonUp(e_MouseButton_Left); // not held: no second release
  EXPECT_EQ((Log{"enter(2,2)", "down 0(2,2)", "up 0(2,2)"}), sink.log);
  input.GetEventSource().RemoveSink(relay);
}

TEST(MouseInput, ButtonNames) {
  EXPECT_EQ(L"Left", MouseInput::GetButtonName(e_MouseButton_Left));
  EXPECT_EQ(L"Middle", MouseInput::GetButtonName(e_MouseButton_Middle));
  EXPECT_EQ(L"Right", MouseInput::GetButtonName(e_MouseButton_Right));
  EXPECT_EQ(L"", MouseInput::GetButtonName(static_cast<e_MouseButton>(3)));
}
