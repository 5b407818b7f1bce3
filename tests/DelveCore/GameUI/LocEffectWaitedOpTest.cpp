// A wait on a location effect: over at once for a finished effect, else at
// the effect's end, after which the effect is let go.
#include <DelveCore/GameUI/LocEffectWaitedOp.h>

#include <gtest/gtest.h>

namespace {

using tsr::RefCounterPtr;

class EffectDouble : public DelveCore::LocEffect {
public:
  explicit EffectDouble(bool over) : over(over) {}
  bool IsEffectOver() const override { return over; }
  void Finish() {
    over = true;
    SignalEffectOver();
  }
  bool over;
};

TEST(LocEffectWaitedOpTest, OverWithItsEffect) {
  RefCounterPtr<EffectDouble> finished = new EffectDouble(true);
  RefCounterPtr<DelveCore::LocEffectWaitedOp> op = new DelveCore::LocEffectWaitedOp(*finished, L"move_vase");
  EXPECT_TRUE(op->IsWaitedOpOver()) << "over from the start";
  EXPECT_EQ(nullptr, op->GetEffect());
  EXPECT_EQ(std::wstring(L"move_vase"), op->GetWaitedOpId());

  RefCounterPtr<EffectDouble> running = new EffectDouble(false);
  op = new DelveCore::LocEffectWaitedOp(*running, L"fade_vase");
  EXPECT_FALSE(op->IsWaitedOpOver());
  EXPECT_EQ(running.Get(), op->GetEffect());
  running->Finish();
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(nullptr, op->GetEffect()) << "the ended effect is let go";

  // A wait dropped before its effect ends no longer listens.
  RefCounterPtr<EffectDouble> endless = new EffectDouble(false);
  op = new DelveCore::LocEffectWaitedOp(*endless, L"sway_vase");
  op = nullptr;
  endless->Finish();
  EXPECT_TRUE(endless->IsEffectOver());
}

} // namespace
