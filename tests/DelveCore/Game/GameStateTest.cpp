/*
 * Checks how a game state finds and marks the way to the next level's location, and how it handles
 * the current location, restarts, saved games, flags and hints. Most tests write a small graph of
 * locations as data and then call MakeState, so the data has to be in place before the state is
 * built. SetNextLevel gives the target, Marked tells which passages of a location carry the
 * highlight, and some tests put the same question to FindPathToLocation directly. Event sinks are
 * removed from the state before they go out of scope. The resource loader and the parallax option
 * are reached through singletons, so a change to them outlasts a single state.
 */
#include "DelveCore/Game/GameStateTestSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Nucleus/Exception.h>

#include <cstdlib>
#include <functional>

using DelveCore::GameState;
using DelveCore::Location;
using statetest::LocationDesc;
using tsr::RefCounterPtr;

namespace {

// Records each event as a short text in order of arrival, so that one comparison checks kind,
// order and number together. An instance declared after the state is destroyed before it, which is
// why the tests call RemoveSink at their end.
class Events : public DelveCore::GameStateEventSink {
public:
  void OnGameRestarted(GameState&) override { events.push_back(L"restarted"); }
  void OnCurrentLocationChanged(GameState&, Location* location) override {
    events.push_back(L"current " + location->GetName());
  }
  void OnGameStateFlagChanged(GameState&, const std::wstring& flag) override {
    events.push_back(L"flag " + flag);
  }
  void OnHintTankWaterLevelChanged(GameState&) override { events.push_back(L"hint tank"); }
  std::vector<std::wstring> events;
};

// a reaches t over b or e in two passages, over c and d in three; pa1 leads
// nowhere.
const std::vector<LocationDesc> c_Graph = {
    {"a", {{"pa1", "nowhere"}, {"pa2", "b"}, {"pa3", "c"}, {"pa4", "e"}}},
    {"b", {{"pb1", "t"}}},
    {"c", {{"pc1", "d"}}},
    {"d", {{"pd1", "t"}}},
    {"e", {{"pe1", "t"}}},
    {"t", {{"pt1", "a"}}},
};

class GameStateTest : public statetest::GameStateFixture {
protected:
  // The passages marked by a highlight of the current location now.
  static std::vector<std::wstring> MarkedNow(GameState& state) {
    // The search has to run anew here: a change away from the current location moves no highlight
    // by itself, so Marked alone could report the marks of an earlier search.
    state.HighlightPassages(*state.GetCurrentLocation());
    return Marked(*state.GetCurrentLocation());
  }
};

TEST_F(GameStateTest, NewGameStandsAtTheStartLocationWithItsFirstLevel) {
  WriteLocations(c_Graph, "a");
  WriteLevels("a", {"a_1", "a_2"});
  const RefCounterPtr<GameState> state = MakeState();
  EXPECT_EQ(L"a", state->GetCurrentLocationName());
  EXPECT_EQ(L"a", state->GetCurrentLocation()->GetName());
  EXPECT_EQ(-1000.0, state->GetGameSaveTime());
  EXPECT_EQ(0.0, state->GetGameTime());
  EXPECT_EQ(1.0f, state->GetHintTankWaterLevel());
  EXPECT_FALSE(state->IsSaveDue());
  ASSERT_TRUE(state->GetCurrentLevel());
  EXPECT_EQ(L"a_1", state->GetCurrentLevel()->GetLevelName());
  // The list holds exactly one entry, so building the state resets the parts once and calls
  // nothing else on them that is recorded.
  EXPECT_EQ((std::vector<std::string>{"reset"}), parts->calls);
  // Passages start as their settings say.
  EXPECT_TRUE(Passage(*state, L"a", L"pa2").IsPassageOpen());
}

// Runs one state through a table of changes to the graph and compares the marked passage with the
// expected one, then checks that a direct search agrees on whether there is a way.
TEST_F(GameStateTest, NavigationHighlightMarksTheFirstPassageOfAShortestWay) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    std::wstring current;
    std::vector<std::wstring> marked;
  };
  // Returns a change to be run later, once the state has been restarted. The names are captured as
  // pointers, which is enough because the callers pass string literals.
  auto close = [](const wchar_t* location, const wchar_t* passage, bool advice) {
    return [=](GameState& s) {
      Passage(s, location, passage).SetPassageOpen(false, true);
      Passage(s, location, passage).ShowAdvice(advice);
    };
  };
  // From a, both pa2-pb1 and pa4-pe1 reach t in two hops, and pa2 wins because it is listed first.
  // With pb1 closed b is a dead end, so pa4 is marked; with pe1 closed as well only pa3-pc1-pd1
  // with three hops is left. Advice on a closed passage makes it count as usable again.
  const Case cases[] = {
      {"two ways of two hops: the first in object order", [](GameState&) {}, L"a", {L"pa2"}},
      {"a closed passage without advice does not count", close(L"b", L"pb1", false), L"a", {L"pa4"}},
      {"a closed passage with advice counts", close(L"b", L"pb1", true), L"a", {L"pa2"}},
      {"only the long way is left",
       [&](GameState& s) {
         close(L"b", L"pb1", false)(s);
         close(L"e", L"pe1", false)(s);
       },
       L"a",
       {L"pa3"}},
      {"no way at all",
       [&](GameState& s) {
         close(L"a", L"pa2", false)(s);
         close(L"a", L"pa3", false)(s);
         close(L"a", L"pa4", false)(s);
       },
       L"a",
       {}},
      {"in the target itself nothing is marked", [](GameState&) {}, L"t", {}},
      {"in the ghost world nothing is marked",
       [](GameState& s) { s.GetLocationManager().FindLocation(L"a")->GameState().SetGhostWorld(true); },
       L"a",
       {}},
  };
  for (const Case& c : cases) {
    // All cases share one state, so the restart has to undo the closed passages, the advice and
    // the ghost world of the case before. The change comes before SetNextLevel, whose highlight is
    // the one read below.
    state->RestartGame();
    c.change(*state);
    state->SetCurrentLocation(c.current);
    state->SetNextLevel(L"normal-world", L"t");
    EXPECT_EQ(c.marked, Marked(*state->GetCurrentLocation())) << c.what;
    unsigned hops = 0;
    RefCounterPtr<DelveCore::LocPassage> first;
    const bool found = DelveCore::FindPathToLocation(state->GetLocationManager(),
                                                     *state->GetCurrentLocation(), L"t", hops, first);
    // In the target itself the search succeeds with nothing to mark, so that case is taken out by
    // making both sides true. Elsewhere a way must be found exactly when a passage is marked; with
    // a in the ghost world, for example, the search from a must fail too.
    EXPECT_EQ(!c.marked.empty() || c.current == L"t", found || c.current == L"t") << c.what;
  }
}

// Reads the marks with Marked and not with MarkedNow, because the open change itself has to move
// the highlight: closing pa2 moves it to pa4, and opening pa2 brings it back.
TEST_F(GameStateTest, OpenChangeOfACurrentPassageMovesTheHighlight) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  state->SetNextLevel(L"normal-world", L"t");
  ASSERT_EQ(std::vector<std::wstring>{L"pa2"}, Marked(*state->GetCurrentLocation()));
  Passage(*state, L"a", L"pa2").SetPassageOpen(false, false);
  EXPECT_EQ(std::vector<std::wstring>{L"pa4"}, Marked(*state->GetCurrentLocation()));
  Passage(*state, L"a", L"pa2").SetPassageOpen(true, false);
  EXPECT_EQ(std::vector<std::wstring>{L"pa2"}, Marked(*state->GetCurrentLocation()));
  EXPECT_TRUE(state->IsSaveDue());
}

// The game keeps one graph with the usable state of its passages: a change
// made after the graph was built, away from the current location (where no
// event moves the highlight), must reach the next search.
TEST_F(GameStateTest, TheHighlightFollowsChangesMadeAfterTheGraphWasBuilt) {
  WriteLocations(c_Graph, "a");
  WriteLevels("a", {"a_1"});
  const RefCounterPtr<GameState> state = MakeState();
  state->SetNextLevel(L"normal-world", L"t");
  // These references are used across the whole table, also after the restart step, so RestartGame
  // has to reset the existing passage and not replace it.
  DelveCore::LocPassage& pb1 = Passage(*state, L"b", L"pb1");
  DelveCore::LocationGameState& b = state->GetLocationManager().FindLocation(L"b")->GameState();
  DelveCore::LocationGameState& e = state->GetLocationManager().FindLocation(L"e")->GameState();
  // The steps build on each other: each starts from what the one before left behind, so their
  // order is part of the test.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::wstring marked;
  };
  // pb1 is the only exit of b, so whatever makes it unusable moves the mark from pa2 to pa4, and
  // undoing it moves the mark back. The third argument of SetLocationExitBlock names the location
  // the block still lets through: with t the way over b stays, with a it is lost.
  const Step steps[] = {
      {"as built", [] {}, L"pa2"},
      {"closed", [&] { pb1.SetPassageOpen(false, true); }, L"pa4"},
      {"closed with advice", [&] { pb1.ShowAdvice(true); }, L"pa2"},
      {"advice gone", [&] { pb1.ShowAdvice(false); }, L"pa4"},
      {"opened again", [&] { pb1.SetPassageOpen(true, true); }, L"pa2"},
      {"a task in b", [&] { b.SetHOTaskActive(true); }, L"pa4"},
      {"the task over", [&] { b.SetHOTaskActive(false); }, L"pa2"},
      {"b's exit blocked but toward t", [&] { b.SetLocationExitBlock(true, L"", L"t"); }, L"pa2"},
      {"b's exit blocked but toward a", [&] { b.SetLocationExitBlock(true, L"", L"a"); }, L"pa4"},
      {"b's exit free", [&] { b.SetLocationExitBlock(false, L"", L""); }, L"pa2"},
      {"b and e in the ghost world",
       [&] {
         // With both two-hop ways cut at b and e, the way over c and d is the only one left, hence
         // pa3.
         b.SetGhostWorld(true);
         e.SetGhostWorld(true);
       },
       L"pa3"},
      {"only e in the ghost world", [&] { b.SetGhostWorld(false); }, L"pa2"},
      {"a restart",
       [&] {
         pb1.SetPassageOpen(false, true);
         // e is still in the ghost world from the step before, so closing pb1 leaves only pa3;
         // this shows that the restart has something to undo. A failed ASSERT here leaves only the
         // lambda, and the loop over the steps goes on.
         ASSERT_EQ(std::vector<std::wstring>{L"pa3"}, MarkedNow(*state));
         state->RestartGame();
         state->SetNextLevel(L"normal-world", L"t");
       },
       L"pa2"},
      {"a saved game with b's passage closed",
       [&] {
         // The passage is saved closed and then opened, so only the load can bring the closed
         // state back. The target is not set again afterwards and so has to hold after the load.
         // The result pa4 also shows that the restart took e out of the ghost world.
         pb1.SetPassageOpen(false, true);
         state->SaveGameState();
         pb1.SetPassageOpen(true, true);
         ASSERT_EQ(std::vector<std::wstring>{L"pa2"}, MarkedNow(*state));
         state->LoadGameState();
       },
       L"pa4"},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(std::vector<std::wstring>{step.marked}, MarkedNow(*state)) << step.what;
  }
}

// Hops count the passages taken: c to a goes over pc1, pd1 and pt1, which makes 3, and a location
// reaches itself with 0 hops and no first passage. The passage pa1 names "nowhere", but no such
// location exists, so that search fails.
TEST_F(GameStateTest, HopCountsOfTheSearch) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  struct Case {
    std::wstring from, target;
    bool found;
    unsigned hops;
    std::wstring first;
  };
  const Case cases[] = {
      {L"a", L"a", true, 0, L""},    {L"a", L"t", true, 2, L"pa2"},     {L"a", L"d", true, 2, L"pa3"},
      {L"c", L"a", true, 3, L"pc1"}, {L"a", L"nowhere", false, 0, L""},
  };
  for (const Case& c : cases) {
    // A start value that no case expects shows up a search that succeeds without setting the
    // count.
    unsigned hops = 99;
    RefCounterPtr<DelveCore::LocPassage> first;
    const bool found = DelveCore::FindPathToLocation(state->GetLocationManager(),
                                                     *state->GetLocationManager().FindLocation(c.from),
                                                     c.target, hops, first);
    EXPECT_EQ(c.found, found) << std::string(c.target.begin(), c.target.end());
    // After a failed search this test does not look at the hop count or the first passage, so the
    // 0 in that row is only a filler.
    if (!c.found)
      continue;
    EXPECT_EQ(c.hops, hops);
    EXPECT_EQ(c.first, first ? first->GetReferenceName(false) : std::wstring());
  }
}

// A twin has passages of its own: reaching "m-nop" first must not close the
// way through its master "m" (three folders, with parallax), the only one on
// to t. The twin's passage to itself ends no search.
TEST_F(GameStateTest, TheSearchVisitsTwinsAndTheirMastersApart) {
  // From a, pa1 enters the twin after one hop and gets no further, since pn1 leads back to the
  // twin. The way to t is pa2, pb1, pm1. If reaching the twin marked m as visited for every way, b
  // could not go on to m and no way would be found.
  WriteLocations({{"a", {{"pa1", "m-nop"}, {"pa2", "b"}}},
                  {"b", {{"pb1", "m"}}},
                  {"m", {{"pm1", "t"}}, 3},
                  {"m-nop", {{"pn1", "m-nop"}}},
                  {"t", {}}},
                 "a");
  const RefCounterPtr<GameState> state = MakeState();
  ASSERT_EQ(L"m",
            DelveCore::GetMasterLocation(*state->GetLocationManager().FindLocation(L"m-nop")).GetName());
  unsigned hops = 99;
  RefCounterPtr<DelveCore::LocPassage> first;
  ASSERT_TRUE(DelveCore::FindPathToLocation(
      state->GetLocationManager(), *state->GetLocationManager().FindLocation(L"a"), L"t", hops, first));
  EXPECT_EQ(3u, hops);
  ASSERT_TRUE(first);
  EXPECT_EQ(L"pa2", first->GetReferenceName(false));
  // Reaching a twin reaches its master, though the twin comes later in the list.
  ASSERT_TRUE(DelveCore::FindPathToLocation(
      state->GetLocationManager(), *state->GetLocationManager().FindLocation(L"a"), L"m", hops, first));
  // The twin stands for m as a target, so one hop over pa1 is enough, where the way over b to m
  // itself would take two.
  EXPECT_EQ(1u, hops);
  ASSERT_TRUE(first);
  EXPECT_EQ(L"pa1", first->GetReferenceName(false));
}

// Visits count by master: a way never leaves a twin for its master, nor
// reaches the master after the twin, but may enter the twin after the
// master. Once with passages into the twin, once with none (where the twin
// can only be the start). A twin pairs with a master listed before it.
TEST_F(GameStateTest, ATwinClosesItsMasterForTheRestOfTheWay) {
  // One search and its expected result. Rows leave out the last field when a way exists; the only
  // row that sets it to false expects 0 hops and no first passage.
  struct Case {
    std::wstring from, target;
    unsigned hops;
    std::wstring first;
    bool found = true;
  };
  // A graph with its searches. The first case has to be the one from the twin to t, because the
  // check of the marked passage below takes its expected value from there.
  struct Graph {
    std::vector<LocationDesc> locations;
    std::vector<Case> cases;
  };
  // In the first graph the twin could reach t over m in 2 hops or over b and m in 3, but both pass
  // the master after the twin, so pn3-pd1-pe1-pf1 with 4 is right. From a, going through the twin
  // costs 5, while pa2-pc1-pb1-pm1 costs 4. Location b is reached over the twin and over c after
  // two hops each, so a single visited mark on b would lose the second way, the only one that may
  // go on to m.
  const Graph graphs[] = {
      {{{"a", {{"pa1", "m-nop"}, {"pa2", "c"}}},
        {"m", {{"pm1", "t"}, {"pm2", "m-nop"}}, 3},
        {"m-nop", {{"pn1", "m"}, {"pn2", "b"}, {"pn3", "d"}}},
        {"b", {{"pb1", "m"}}},
        {"c", {{"pc1", "b"}}},
        {"d", {{"pd1", "e"}}},
        {"e", {{"pe1", "f"}}},
        {"f", {{"pf1", "t"}}},
        {"t", {}}},
       {// Not to m at all from the twin, nor over b after it.
        {L"m-nop", L"t", 4, L"pn3"},
        // b is reached first after the twin, and then without it.
        {L"a", L"t", 4, L"pa2"},
        {L"m", L"d", 2, L"pm2"},
        {L"a", L"m", 1, L"pa1"}}},
      {{{"m", {{"pm1", "t"}}, 3},
        {"m-nop", {{"pn1", "m"}, {"pn2", "b"}, {"pn3", "d"}}},
        {"b", {{"pb1", "m"}}},
        {"d", {{"pd1", "e"}}},
        {"e", {{"pe1", "t"}}},
        {"t", {}}},
       {{L"m-nop", L"t", 3, L"pn3"}, {L"b", L"t", 2, L"pb1"}}},
      // Back into the twin and on to its master: no way at all, where a
      // search that re-entered the twin and forgot its master would go on.
      {{{"m", {{"pm1", "t"}}, 3},
        {"m-nop", {{"pn1", "x"}}},
        {"x", {{"px1", "m-nop"}, {"px2", "m"}}},
        {"t", {}}},
       {{L"m-nop", L"t", 0, L"", false}, {L"x", L"t", 2, L"px2"}}},
  };
  for (const Graph& graph : graphs) {
    WriteLocations(graph.locations, "m");
    // Each round writes its locations anew, so anything the loader kept from the graph before has
    // to go before MakeState reads the data.
    tsr::ResourceLoader::Instance().ClearCache();
    const RefCounterPtr<GameState> state = MakeState();
    for (const Case& c : graph.cases) {
      const std::string what(c.from.begin(), c.from.end());
      unsigned hops = 99;
      RefCounterPtr<DelveCore::LocPassage> first;
      // An ASSERT, because the hop count and first passage compared below mean nothing if the
      // search ended differently than expected.
      ASSERT_EQ(c.found, DelveCore::FindPathToLocation(state->GetLocationManager(),
                                                       *state->GetLocationManager().FindLocation(c.from),
                                                       c.target, hops, first))
          << what;
      // Unlike the hop count test, this also checks failed searches: the count has to be set to 0
      // and the first passage left null, although the count started at 99.
      EXPECT_EQ(c.hops, hops) << what;
      EXPECT_EQ(c.first, first ? first->GetReferenceName(false) : std::wstring()) << what;
    }
    // The game's own search marks the same passage in the twin.
    DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(false);
    // With parallax off, asking for m makes its twin current, which puts the start of the
    // highlight search at m-nop.
    state->SetCurrentLocation(L"m");
    ASSERT_EQ(L"m-nop", state->GetCurrentLocation()->GetName());
    state->SetNextLevel(L"normal-world", L"t");
    const std::wstring& marked = graph.cases.front().first;
    EXPECT_EQ(marked.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{marked},
              Marked(*state->GetCurrentLocation()));
    // The option belongs to a singleton, so it is put back for the next graph and for later tests.
    DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  }
}

// The name asked for and the location in use can differ: with parallax off GetCurrentLocationName
// still gives g, while GetCurrentLocation gives g-nop.
TEST_F(GameStateTest, ATwinBecomesCurrentWhenTheParallaxOptionDiffers) {
  WriteLocations({{"g", {}, 3}, {"g-nop", {}, 1}}, "g");
  const RefCounterPtr<GameState> state = MakeState();
  Events events;
  state->AddSink(events);
  DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(false);
  state->SetCurrentLocation(L"g");
  EXPECT_EQ(L"g", state->GetCurrentLocationName());
  EXPECT_EQ(L"g-nop", state->GetCurrentLocation()->GetName());
  DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  // The state is told of the new option by this call, which swaps the twin for its master without
  // another SetCurrentLocation.
  state->OnSettingsChanged();
  EXPECT_EQ(L"g", state->GetCurrentLocation()->GetName());
  // Nothing has changed since the last call, so this one must not add a third event.
  state->OnSettingsChanged();
  EXPECT_EQ((std::vector<std::wstring>{L"current g-nop", L"current g"}), events.events);
  state->RemoveSink(events);
}

TEST_F(GameStateTest, AnUnknownLocationLeavesNoneCurrent) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  Events events;
  state->AddSink(events);
  // Setting an unknown name neither throws nor signals; the error comes only when the location is
  // asked for, and its text gives the name that was set.
  state->SetCurrentLocation(L"zzz");
  EXPECT_FALSE(state->HasCurrentLocation());
  EXPECT_TRUE(events.events.empty());
  try {
    state->GetCurrentLocation();
    // Reached only if the call above returned, which would mean that a missing location went
    // unnoticed.
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& error) {
    EXPECT_EQ(L"There is no location with name: 'zzz'.", error.GetText());
  }
  state->RemoveSink(events);
}

TEST_F(GameStateTest, FlagsAndHintTankSignalOnlyRealChanges) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  Events events;
  state->AddSink(events);
  // Setting door to true signals once and its repetition does not. An unset flag reads as false,
  // so setting lamp to false is no change, while door going back to false is the second signal.
  state->SetStateFlag(L"door", true);
  state->SetStateFlag(L"door", true);
  state->SetStateFlag(L"lamp", false);
  state->SetStateFlag(L"door", false);
  // Both calls change the level, first from 1 to 0.5 and then to 0.25, but only the one with true
  // as its second argument signals.
  state->SetHintTankWaterLevel(0.5f, false);
  state->SetHintTankWaterLevel(0.25f, true);
  EXPECT_EQ((std::vector<std::wstring>{L"flag door", L"flag door", L"hint tank"}), events.events);
  EXPECT_FALSE(state->GetStateFlag(L"door"));
  EXPECT_EQ(0.25f, state->GetHintTankWaterLevel());
  EXPECT_FALSE(state->IsSaveDue());
  state->RemoveSink(events);
}

TEST_F(GameStateTest, TheRelayCarriesTheEventsOfWhicheverLocationIsCurrent) {
  WriteLocations(c_Graph, "a");
  const RefCounterPtr<GameState> state = MakeState();
  // Keeps the name of the location that raised each event, so the test can tell whose events came
  // through.
  struct Listener : DelveCore::LocationEventSink {
    void OnPassageOpenChanged(Location& location, DelveCore::LocPassage*) override {
      heard.push_back(location.GetName());
    }
    std::vector<std::wstring> heard;
  } listener;
  // The sink is added once and not moved when the current location changes; the relay has to do
  // the switching. Of the four changes below, the first is heard while a is current and the last
  // while b is, and the two in between come from the location that is not current.
  state->GetLocationEvents().AddSink(listener);
  Passage(*state, L"a", L"pa2").SetPassageOpen(false, false);
  Passage(*state, L"b", L"pb1").SetPassageOpen(false, false);
  state->SetCurrentLocation(L"b");
  Passage(*state, L"a", L"pa2").SetPassageOpen(true, false);
  Passage(*state, L"b", L"pb1").SetPassageOpen(true, false);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), listener.heard);
  state->GetLocationEvents().RemoveSink(listener);
}

TEST_F(GameStateTest, HintRemarkPrefersTheWaitedEquipment) {
  WriteLocations(c_Graph, "a");
  // The only remark is the one for the torch. It shows that a waited equipment is looked up as its
  // name followed by "Hint" under hints, and the text has to exist for it to be chosen.
  PutData("GameData/xml/text_project.xml",
          "<Texts><Remarks><hints><torchHint><EN>Use the torch</EN></torchHint></hints></Remarks></Texts>");
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  const RefCounterPtr<GameState> state = MakeState();
  std::wstring id;
  // No equipment is waited for and no hint is set, so there is nothing to tell.
  EXPECT_FALSE(state->GetHintRemark(id));
  state->SetNextLevelHint(L"hints/garden");
  EXPECT_TRUE(state->GetHintRemark(id));
  EXPECT_EQ(L"hints/garden", id);
  parts->waited = L"torch";
  EXPECT_TRUE(state->GetHintRemark(id));
  EXPECT_EQ(L"hints/torchHint", id);
  // There is no ropeHint among the texts, so the answer falls back to the hint of the next level.
  parts->waited = L"rope";
  EXPECT_TRUE(state->GetHintRemark(id));
  EXPECT_EQ(L"hints/garden", id);
  // The hint set on the way to one level tells nothing on the way to the next.
  state->SetNextLevel(L"normal-world", L"a");
  // The rope is still waited for but has no remark of its own, so with the level's hint cleared
  // nothing is left to fall back on.
  EXPECT_FALSE(state->GetHintRemark(id));
  EXPECT_EQ(L"", state->GetNextLevelHint());
  state->SetNextLevelHint(L"hints/hall");
  EXPECT_TRUE(state->GetHintRemark(id));
  EXPECT_EQ(L"hints/hall", id);
}

} // namespace

namespace {

// The demo data: garden and hall joined by passages once the story opens
// them; the hall's way to the cellar leads nowhere while the cellar is missing.
TEST_F(GameStateTest, DemoPassagesLeadBetweenGardenAndHall) {
  // The demo data is looked for under the directory named in the environment, or under the working
  // directory if the variable is not set; a null result must not reach std::string.
  const char* binary = std::getenv("MW_BINARY_DIR");
  tsr::ResourceLoader::Instance().SetDataDirectory(
      tsr::CharConv::AToW(std::string(binary ? binary : ".") + "/data"));
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  const RefCounterPtr<GameState> state = MakeState();
  EXPECT_EQ(L"garden", state->GetCurrentLocationName());
  state->SetNextLevel(L"normal-world", L"hall");
  EXPECT_TRUE(Marked(*state->GetCurrentLocation()).empty()) << "the doors are closed in a new game";
  // Takes the name from the current location and not from the literal "garden", because a twin
  // with passages of its own may stand in for it.
  Passage(*state, state->GetCurrentLocation()->GetName(), L"to hall").SetPassageOpen(true, true);
  Passage(*state, L"hall", L"to garden").SetPassageOpen(true, true);
  // Opened here so that the check for the cellar further down fails to find a way because the
  // location is missing and not because the passage is closed.
  Passage(*state, L"hall", L"to cellar").SetPassageOpen(true, true);
  // The target was set while the doors were closed; opening a passage of the current location is
  // enough to bring up the mark.
  EXPECT_EQ(std::vector<std::wstring>{L"to hall"}, Marked(*state->GetCurrentLocation()));
  DelveCore::LocPassage& toHall = Passage(*state, state->GetCurrentLocation()->GetName(), L"to hall");
  std::wstring tooltip;
  toHall.GetTooltipText(tooltip);
  EXPECT_EQ(L"Hall", tooltip);
  // Ties the passage to its picture: the layer of the open image has to lie in a parent with the
  // same name as the passage.
  EXPECT_EQ(L"to hall", toHall.GetOpenImage().GetLayer().GetParent()->GetName(false));

  state->SetCurrentLocation(L"hall");
  state->SetNextLevel(L"normal-world", L"garden");
  EXPECT_EQ(std::vector<std::wstring>{L"to garden"}, Marked(*state->GetCurrentLocation()));
  // The tooltip has to give the name of the cellar even if no such location can be found.
  Passage(*state, L"hall", L"to cellar").GetTooltipText(tooltip);
  EXPECT_EQ(L"Cellar", tooltip);
  // Runs only while the data has no cellar, since with one the passage could rightly be marked.
  if (!state->GetLocationManager().FindLocation(L"cellar")) {
    state->SetNextLevel(L"normal-world", L"cellar");
    EXPECT_TRUE(Marked(*state->GetCurrentLocation()).empty());
  }
}

} // namespace
