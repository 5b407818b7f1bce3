/*
 * Checks a list that steps and draws effects held in slots, where an effect leaves by signalling
 * its end and its slot stays empty for the next one added. The test effects and the listener write
 * to one shared log, so the order of steps, draws and signals can be compared as a whole. The list
 * passes the effects' signals on to the listener. A static count of living effects shows whether
 * the list lets go of what it held.
 */
#include <DelveCore/Location/LocEffectList.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using DelveCore::LocEffect;
using DelveCore::LocEffectList;
using tsr::RefCounterPtr;

namespace {

using Log = std::vector<std::string>;

// Ends after its given number of steps; can run a hook inside a step.
class TestEffect : public LocEffect {
public:
  TestEffect(Log& log, std::string name, int steps) : m_log(log), m_name(std::move(name)), m_steps(steps) {
    ++alive;
  }
  ~TestEffect() override { --alive; }
  void CalcScene(float) override {
    m_log.push_back("calc " + m_name);
    // The hook runs after the log entry and before the step is counted, so it can change the list
    // while the list is walking.
    if (hook)
      hook();
    // Equality makes the end signal come once; a further step takes the count below zero and
    // signals nothing.
    if (--m_steps == 0)
      End();
  }
  void Render(DelveCore::e_RenderZOrder pass, int level) override {
    m_log.push_back("render " + m_name + " " + std::to_string(pass) + " " + std::to_string(level));
  }
  bool IsEffectOver() const override { return m_steps <= 0; }
  void End() {
    // Set before the signal, so a listener that asks finds the effect over. Nothing may use a
    // member after the signal, because the list can release the last reference to this effect.
    m_steps = 0;
    SignalEffectOver();
  }
  void BindToUI() {
    Signal(&DelveCore::LocEffectEventSink::OnLocEffectUIBinded, static_cast<LocEffect&>(*this));
  }

  std::function<void()> hook;
  // Shared by all the tests, so each one has to bring it back to zero.
  static int alive;

private:
  Log& m_log;
  std::string m_name;
  int m_steps;
};
int TestEffect::alive = 0;

class Listener : public DelveCore::LocEffectEventSink {
public:
  Listener(Log& log, const RefCounterPtr<LocEffectList>& list) : m_log(log), m_list(list) {}
  void OnLocEffectOver(LocEffect& effect) override {
    bool held = false;
    // Looks for the effect at the moment of the signal, to tell whether the list had already let
    // go of it.
    for (const auto& slot : m_list->GetSlots())
      held = held || slot.Get() == &effect;
    m_log.push_back(std::string("over, ") + (held ? "held" : "gone"));
  }
  void OnLocEffectUIBinded(LocEffect&) override { m_log.push_back("binded"); }

private:
  Log& m_log;
  // A reference to the fixture's pointer and not a copy: the listener is constructed before SetUp
  // creates the list.
  const RefCounterPtr<LocEffectList>& m_list;
};

class EffectListTest : public ::testing::Test {
protected:
  void SetUp() override {
    list = new LocEffectList;
    list->AddSink(listener);
  }
  RefCounterPtr<TestEffect> Make(const std::string& name, int steps) {
    return new TestEffect(log, name, steps);
  }
  // Empty slots appear as null, so the tests can check positions too.
  std::vector<LocEffect*> Slots() const {
    std::vector<LocEffect*> slots;
    for (const auto& slot : list->GetSlots())
      slots.push_back(slot.Get());
    return slots;
  }
  void TearDown() override {
    list = nullptr;
    // The test's own pointers are gone by now, so an effect still alive would have been leaked.
    EXPECT_EQ(0, TestEffect::alive);
  }

  Log log;
  RefCounterPtr<LocEffectList> list;
  Listener listener{log, list};
};

TEST_F(EffectListTest, AnEffectEndingInAWalkLeavesItsSlotForTheNextOne) {
  RefCounterPtr<TestEffect> a = Make("a", 1);
  RefCounterPtr<TestEffect> b = Make("b", 3);
  list->AddEffect(*a);
  list->AddEffect(*b);
  // Kept only to print the address on failure; the effect is destroyed by the time it is printed.
  TestEffect* const first = a.Get();
  a = nullptr;
  list->CalcScene(0.1f);
  list->Render(DelveCore::e_RenderZOrder_LocationTop, 2);
  // Listeners heard of the end while the list still held the effect.
  EXPECT_EQ((Log{"calc a", "over, held", "calc b", "render b 3 2"}), log);
  // The slot is emptied and not erased, so b keeps its index.
  EXPECT_EQ((std::vector<LocEffect*>{nullptr, b.Get()}), Slots());
  EXPECT_EQ(1, TestEffect::alive) << first;
  const RefCounterPtr<TestEffect> c = Make("c", 5);
  list->AddEffect(*c);
  EXPECT_EQ((std::vector<LocEffect*>{c.Get(), b.Get()}), Slots());
}

TEST_F(EffectListTest, EffectsAddedDuringAWalkWaitForTheNextWalk) {
  const RefCounterPtr<TestEffect> gone = Make("gone", 9);
  const RefCounterPtr<TestEffect> a = Make("a", 9);
  const RefCounterPtr<TestEffect> b = Make("b", 9);
  const RefCounterPtr<TestEffect> late = Make("late", 9);
  list->AddEffect(*gone);
  list->AddEffect(*a);
  list->AddEffect(*b);
  list->RemoveEffect(gone);
  // Added into the emptied first slot and to the end while a is stepped.
  const RefCounterPtr<TestEffect> early = Make("early", 9);
  bool added = false;
  a->hook = [&] {
    // The hook runs at every step of a, and the second walk must not add the effects again.
    if (added)
      return;
    added = true;
    list->AddEffect(*early);
    list->AddEffect(*late);
    // Removed only after late was added. Otherwise late could take b's slot, and the test would no
    // longer cover growth at the end.
    list->RemoveEffect(b);
  };
  list->CalcScene(0.1f);
  // The walk skips b, which was removed before its turn, and does not reach late behind it.
  EXPECT_EQ((Log{"calc a"}), log);
  log.clear();
  list->CalcScene(0.1f);
  EXPECT_EQ((Log{"calc early", "calc a", "calc late"}), log);
}

TEST_F(EffectListTest, RemovingNullOrForeignEffectsChangesNothing) {
  const RefCounterPtr<TestEffect> held = Make("held", 9);
  const RefCounterPtr<TestEffect> foreign = Make("foreign", 9);
  list->AddEffect(*held);
  list->RemoveEffect(nullptr);
  list->RemoveEffect(foreign);
  EXPECT_EQ((std::vector<LocEffect*>{held.Get()}), Slots());
  // Repeated over events after the removal reach nobody twice.
  held->End();
  // The first End took the effect out of the list and ended the list's listening, so this one is
  // not logged.
  held->End();
  EXPECT_EQ((Log{"over, held"}), log);
  held->BindToUI();
  EXPECT_EQ((Log{"over, held"}), log);
}

TEST_F(EffectListTest, UIBindedIsPassedOnAndTheEffectStays) {
  const RefCounterPtr<TestEffect> a = Make("a", 9);
  list->AddEffect(*a);
  a->BindToUI();
  EXPECT_EQ((Log{"binded"}), log);
  EXPECT_EQ((std::vector<LocEffect*>{a.Get()}), Slots());
}

TEST_F(EffectListTest, ClearDetachesEveryEffect) {
  const RefCounterPtr<TestEffect> a = Make("a", 9);
  const RefCounterPtr<TestEffect> b = Make("b", 9);
  list->AddEffect(*a);
  list->AddEffect(*b);
  list->Clear();
  // Clear drops the slots themselves; it does not leave them behind as null entries.
  EXPECT_TRUE(Slots().empty());
  a->End();
  b->BindToUI();
  EXPECT_TRUE(log.empty());
}

TEST_F(EffectListTest, HasEffectsWhileAnySlotIsFilled) {
  const RefCounterPtr<TestEffect> a = Make("a", 1);
  const RefCounterPtr<TestEffect> b = Make("b", 9);
  const RefCounterPtr<TestEffect> foreign = Make("foreign", 9);
  EXPECT_FALSE(list->HasEffects());
  list->AddEffect(*a);
  list->AddEffect(*b);
  list->RemoveEffect(foreign);
  list->RemoveEffect(nullptr);
  list->CalcScene(0.1f); // a ends
  EXPECT_TRUE(list->HasEffects());
  list->RemoveEffect(b);
  // Repeated on purpose, like the foreign and null removals above: none of them may upset the
  // answer of HasEffects.
  list->RemoveEffect(b);
  EXPECT_FALSE(list->HasEffects());
  log.clear();
  // Walking over slots that are all empty calls nothing.
  list->CalcScene(0.1f);
  list->Render(DelveCore::e_RenderZOrder_Layer, 0);
  EXPECT_TRUE(log.empty());
  list->AddEffect(*b);
  EXPECT_TRUE(list->HasEffects());
  list->Render(DelveCore::e_RenderZOrder_Layer, 0);
  EXPECT_EQ((Log{"render b 0 0"}), log);
  list->Clear();
  EXPECT_FALSE(list->HasEffects());
}

TEST_F(EffectListTest, AnEffectOnlyTheListHeldSurvivesItsOwnOverSignal) {
  RefCounterPtr<TestEffect> a = Make("a", 9);
  list->AddEffect(*a);
  TestEffect* const raw = a.Get();
  a = nullptr;
  // The list releases the last reference while the effect is still inside its own signal, so the
  // effect has to live until that call returns. After this line raw points to a destroyed object.
  raw->End();
  EXPECT_EQ(0, TestEffect::alive);
  EXPECT_EQ((Log{"over, held"}), log);
}

} // namespace
