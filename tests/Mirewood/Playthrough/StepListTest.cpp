// The step list's reading and the checks of the saved game against it.
#include "Mirewood/Playthrough/StepList.h"

#include <Tessera/Config/XmlFactory.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using playthrough::ParseSteps;

TEST(StepListTest, ReadsStepsWithTheirBoundsAndExpectations) {
  const auto steps = ParseSteps("# a comment\n"
                                "start Ann\n"
                                "\n"
                                "click well  # the well\n"
                                "expect flag garden_searched\n"
                                "expect checkpoint garden garden_1 -1\n"
                                "puzzle Maze solve within 9000\n"
                                "option ParallaxScroll off within 600\n",
                                100);
  // Eight lines give four steps: the comment and the blank line make none, and the two
  // expectations join the click.
  ASSERT_EQ(4u, steps.size());
  EXPECT_EQ(2, steps[0].line);
  // No "within" on the line, so the default passed to ParseSteps applies.
  EXPECT_EQ(100, steps[0].bound);
  EXPECT_EQ("click", steps[1].verb);
  // The trailing comment and the two spaces before it are gone.
  EXPECT_EQ("click well", steps[1].text);
  ASSERT_EQ(2u, steps[1].expectations.size());
  EXPECT_EQ(6, steps[1].expectations[1].line);
  // "-1" stays a word, as expectation arguments are kept as text.
  EXPECT_EQ((std::vector<std::string>{"garden", "garden_1", "-1"}), steps[1].expectations[1].args);
  EXPECT_EQ(9000, steps[2].bound);
  // "within 9000" has become the bound and is no longer among the words.
  EXPECT_EQ((std::vector<std::string>{"Maze", "solve"}), steps[2].args);
  EXPECT_EQ("option", steps[3].verb);
  EXPECT_EQ((std::vector<std::string>{"ParallaxScroll", "off"}), steps[3].args);
  EXPECT_EQ(600, steps[3].bound);
}

TEST(StepListTest, AMalformedLineFailsWithItsNumber) {
  // Each text holds one malformed line, and the message is only the start of what is expected.
  // "solve-given" has the right word count and so reaches the check of the choice, while "expect
  // hint-used hall" already fails on its count.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"start Ann\njump well\n", "line 2: unknown step"},
      {"start\n", "line 1: start takes 1 words"},
      {"expect flag x\n", "line 1: an expectation before any step"},
      {"start Ann\nexpect level garden\n", "line 2: unknown expectation"},
      {"start Ann\nexpect colour red\n", "line 2: unknown expectation"},
      {"start Ann\nclick well within soon\n", "line 2: not a frame count"},
      {"start Ann\nclick well within 0\n", "line 2: not a frame count"},
      {"start Ann\npuzzle Pivot solve-given\n", "line 2: a puzzle is solved or skipped"},
      {"start Ann\nhint well\n", "line 2: hint takes 0 words"},
      {"start Ann\nexpect hinttank half\n", "line 2: the hint tank is empty or full"},
      {"start Ann\nexpect hint-used hall\n", "line 2: unknown expectation"},
      {"start Ann\noption ParallaxScroll\n", "line 2: option takes 2 words"},
      {"start Ann\noption ParallaxScroll yes\n", "line 2: an option is set on or off"},
      {"start Ann\noption ParallaxScroll on off\n", "line 2: option takes 2 words"},
  };
  for (const auto& c : cases) {
    try {
      ParseSteps(c.text, 100);
      // Reached only when ParseSteps accepts the text, since it reports a malformed line by
      // throwing.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error& e) {
      // Finding the message at position 0 makes it a prefix, so the line number must come first
      // and the rest may vary.
      EXPECT_EQ(0u, std::string(e.what()).find(c.message)) << e.what();
    }
  }
}

// A saved game as the game writes it, small.
tsr::RefCounterPtr<tsr::XmlNode> Saved() {
  // AddChild sets the pointer it is given to the new child. The variables are reused, so each must
  // be filled before the next AddChild moves it on.
  tsr::RefCounterPtr<tsr::XmlNode> root, node, levels, level, game;
  tsr::XmlFactory::CreateNewRoot(L"DelveGame", root);
  root->SetString(L"CurrentLocation", L"hall", false);
  root->SetString(L"StateFlags", L"garden_searched,hall_searched", false);
  root->AddChild(L"Inventory", node);
  node->SetString(L"InventoryItems", L"rope,hook", false);
  root->AddChild(L"Loc_hall", node);
  node->SetString(L"CurrentLevel", L"hall_1", false);
  node->AddChild(L"LevelStates", levels);
  levels->AddChild(L"Level", level);
  level->SetString(L"LevelName", L"hall_1", false);
  level->SetString(L"ScriptCheckpoint", L"1", false);
  level->SetString(L"HintWasUsed", L"true", false);
  // The second level has no ScriptCheckpoint, so "checkpoint hall hall_2 0" must fail: a missing
  // value is not zero.
  levels->AddChild(L"Level", level);
  level->SetString(L"LevelName", L"hall_2", false);
  level->SetString(L"HintWasUsed", L"false", false);
  root->AddChild(L"Trophies", node);
  // The space after the comma checks that names are trimmed, as KeenEye must still be found.
  node->SetString(L"CollectedTrophies", L"SharpEye, KeenEye", false);
  root->SetString(L"HintTankWaterLevel", L"1", false);
  root->AddChild(L"Minigames", node);
  node->AddChild(L"Maze", game);
  // Shown but not solved, which tells the two minigame expectations apart.
  game->SetString(L"Solved", L"false", false);
  return root;
}

TEST(StepListTest, SavedGameChecksReportWhatIsMissing) {
  const tsr::RefCounterPtr<tsr::XmlNode> saved = Saved();
  // Most expectations appear both holding and failing. Some failures are near misses, such as "ho"
  // against "hook" and "Keen" against "KeenEye", which a search for part of a name would let
  // through.
  const struct {
    const char* line;
    bool holds;
  } cases[] = {
      {"expect flag hall_searched", true},
      {"expect flag hall", false},
      {"expect no-flag grapple_made", true},
      {"expect no-flag garden_searched", false},
      {"expect item hook", true},
      {"expect item ho", false},
      {"expect no-item grapple", true},
      {"expect no-item rope", false},
      {"expect location hall", true},
      {"expect location garden", false},
      {"expect level hall hall_1", true},
      {"expect level hall hall_2", false},
      {"expect level cellar hall_1", false},
      {"expect checkpoint hall hall_1 1", true},
      {"expect checkpoint hall hall_1 2", false},
      {"expect checkpoint hall hall_2 0", false},
      {"expect minigame Maze shown", true},
      {"expect minigame Maze solved", false},
      {"expect minigame Way shown", false},
      {"expect trophy SharpEye", true},
      {"expect trophy KeenEye", true},
      {"expect trophy Keen", false},
      {"expect trophy QuickEye", false},
      {"expect hint-used hall hall_1", true},
      {"expect hint-used hall hall_2", false},
      {"expect hint-used hall hall_3", false},
      {"expect hint-used garden garden_1", false},
      {"expect hinttank full", true},
      {"expect hinttank empty", false},
      {"expect no-game", false},
  };
  for (const auto& c : cases) {
    const auto steps = ParseSteps(std::string("start Ann\n") + c.line + "\n", 100);
    const std::vector<std::string> failures = playthrough::CheckSaved(*saved, steps[0].expectations);
    EXPECT_EQ(c.holds, failures.empty()) << c.line;
    if (!failures.empty()) {
      // The message must carry the script's line number, not a position in the list of
      // expectations.
      EXPECT_EQ(0u, failures[0].find("line 2: expected ")) << failures[0];
    }
  }
}

TEST(StepListTest, TheHintTankReadsEmptyOnlyWhenAHintIsReady) {
  // Both expectations hang on the one step, empty first and full second, and are picked by index
  // below.
  const auto steps = ParseSteps("start Ann\nexpect hinttank empty\nexpect hinttank full\n", 100);
  const struct {
    const wchar_t* level;
    bool empty, full;
  } cases[] = {{L"0", true, false}, {L"1", false, true}, {L"0.5", false, false}, {L"", false, false}};
  // 0.5 lies between the margins and satisfies neither word.
  for (const auto& c : cases) {
    tsr::RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::CreateNewRoot(L"DelveGame", root);
    // For the empty level the value is left out of the save altogether, and a missing level must
    // not pass as an empty tank.
    if (*c.level)
      root->SetString(L"HintTankWaterLevel", c.level, false);
    // Each expectation is checked in a list of its own, so that a failure of one doesn't hide the
    // result of the other.
    EXPECT_EQ(c.empty, playthrough::CheckSaved(*root, {steps[0].expectations[0]}).empty()) << c.level;
    EXPECT_EQ(c.full, playthrough::CheckSaved(*root, {steps[0].expectations[1]}).empty()) << c.level;
  }
}

} // namespace
