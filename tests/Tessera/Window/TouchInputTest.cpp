/*
 * Checks how TouchInput passes lists of touches to its sinks, and how AccelerometerInput starts
 * and delivers samples. A TouchInput is built on a MouseInput: beginning and moving touches set
 * the mouse position without firing mouse events, while the hit tests go to the sinks of the touch
 * input itself. The list fired last stays readable as the current touches, and whether a touch is
 * down is judged from the phases in it.
 */
#include "WindowTestDoubles.h"

#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/TouchInput.h>

#include <gtest/gtest.h>

using namespace tsr;
using Log = std::vector<std::string>;

namespace {
struct TouchLog : TouchInputEventSink {
  void OnTouchesBegan(TouchInput&, const TouchInfoList& t) override { Add("began", t); }
  void OnTouchesEnded(TouchInput&, const TouchInfoList& t) override { Add("ended", t); }
  void OnTouchesMoved(TouchInput&, const TouchInfoList& t) override { Add("moved", t); }
  void OnTouchesCancelled(TouchInput&, const TouchInfoList& t) override { Add("cancelled", t); }
  void OnTouchHitTest(TouchInput&, MouseHitTestInfo* info) override {
    // The x of the touch becomes its object number, which Add prints, so "began 10 30" proves that
    // each touch was tested at its own point.
    info->SetHitTest(ObjectZPosition(1, 0, info->GetMousePosition().x), L"obj", L"type");
  }
  void Add(const std::string& what, const TouchInfoList& touches) {
    std::string entry = what;
    for (const TouchInfo& t : touches)
      entry += " " + std::to_string(t.GetHitTestInfo().GetZPosition().object);
    log.push_back(entry);
  }
  Log log;
};

TouchInfoList Touches(std::initializer_list<std::pair<int, e_TouchPhase>> list) {
  // y is twice x, so a touch given as 10 lies at (10,20) and swapped coordinates would show.
  TouchInfoList touches;
  for (const auto& t : list)
    touches.emplace_back(PointT<int>(t.first, t.first * 2), t.second);
  return touches;
}
} // namespace

TEST(TouchInput, EachTouchIsHitTestedAndMovesTheMouseWithoutMouseEvents) {
  MouseInput mouse;
  wintest::MouseLog mouseLog;
  mouse.GetEventSource().AddSink(mouseLog);
  TouchInput touch(mouse);
  TouchLog log;
  touch.GetProtectedEventSource().AddSink(log);

  touch.FireTouchesBegan(Touches({{10, e_TouchPhase_Began}, {30, e_TouchPhase_Began}}));
  // Both touches began, and the later one in the list decides the position.
  EXPECT_EQ(PointT<int>(30, 60), mouse.GetMousePosition());
  touch.FireTouchesMoved(Touches({{40, e_TouchPhase_Moved}, {50, e_TouchPhase_Stationary}}));
  // The touch at 50 comes later but is stationary, so the one that moved, at 40, sets the mouse.
  EXPECT_EQ(PointT<int>(40, 80), mouse.GetMousePosition());
  touch.FireTouchesEnded(Touches({{60, e_TouchPhase_Began}}));
  EXPECT_EQ(PointT<int>(40, 80), mouse.GetMousePosition()); // ended touches leave the mouse alone
  // An empty list sends no event and does not replace the current touches: the one at 60 remains.
  touch.FireTouchesCancelled({});
  EXPECT_EQ(1u, touch.GetTouchesInfo().size());

  EXPECT_EQ((Log{"began 10 30", "moved 40 50", "ended 60"}), log.log);
  EXPECT_EQ(60, touch.GetTouchesInfo()[0].GetHitTestInfo().GetZPosition().object);
  EXPECT_TRUE(mouseLog.log.empty());
  EXPECT_EQ(0, mouseLog.hitTests);
  EXPECT_EQ(ObjectZPosition(1, 0, 5), touch.HitTest(PointT<int>(5, 5)));
}

TEST(TouchInput, TouchIsDownUnlessEndedOrCancelled) {
  MouseInput mouse;
  TouchInput touch(mouse);
  EXPECT_FALSE(touch.IsTouchDown());
  touch.FireTouchesEnded(Touches({{1, e_TouchPhase_Ended}, {2, e_TouchPhase_Cancelled}}));
  EXPECT_FALSE(touch.IsTouchDown());
  // The phases count, not the method called: one ended touch and one resting touch still mean that
  // a finger is down.
  touch.FireTouchesMoved(Touches({{1, e_TouchPhase_Ended}, {2, e_TouchPhase_Stationary}}));
  EXPECT_TRUE(touch.IsTouchDown());
  EXPECT_TRUE(TouchInPhase(e_TouchPhase_Stationary)(touch.GetTouchesInfo()[1]));
  EXPECT_FALSE(TouchInPhase(e_TouchPhase_Stationary)(touch.GetTouchesInfo()[0]));
}

TEST(TouchInput, FilterStopsOnlyThePublicSide) {
  MouseInput mouse;
  TouchInput touch(mouse);
  struct NoBegan : TouchInputEventFilter {
    bool AdmitTouchesBegan(TouchInput&, const TouchInfoList&) override { return false; }
  } filter;
  TouchLog publicLog;
  TouchLog protectedLog;
  touch.GetEventSource().AddSink(publicLog);
  touch.GetProtectedEventSource().AddSink(protectedLog);
  touch.SetTouchEventFilter(&filter);
  touch.FireTouchesBegan(Touches({{1, e_TouchPhase_Began}}));
  touch.FireTouchesEnded(Touches({{1, e_TouchPhase_Ended}}));
  EXPECT_EQ((Log{"ended 1"}), publicLog.log);
  EXPECT_EQ((Log{"began 1", "ended 1"}), protectedLog.log);
}

TEST(AccelerometerInput, StartsAtRestAndIgnoresTheInterval) {
  AccelerometerInput input;
  // The flag picks the first or second triple of readings; both start with 1 on the z axis.
  for (bool second : {false, true}) {
    EXPECT_EQ(0.0f, input.GetCurrentAcceleration().GetX(second));
    EXPECT_EQ(0.0f, input.GetCurrentAcceleration().GetY(second));
    EXPECT_EQ(1.0f, input.GetCurrentAcceleration().GetZ(second));
  }
  input.SetUpdateInterval(0.5);
  // The 0.5 set above is not taken over.
  EXPECT_EQ(1.0, input.GetUpdateInterval());

  struct Sink : AccelerometerInputEventSink {
    void OnAccelerate(AccelerometerInput&, const AccelerationData& d) override { seen = d.GetY(true); }
    float seen = 0;
  } sink;
  input.GetEventSource().AddSink(sink);
  input.FireAccelerate(AccelerationData(1, 2, 3, 4, 5, 6));
  // Of the six values, 4, 5 and 6 form the second triple, so its y is 5.
  EXPECT_EQ(5.0f, sink.seen);
  EXPECT_EQ(4.0f, input.GetCurrentAcceleration().GetX(true));
}
