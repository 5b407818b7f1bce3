/*
 * Turns a line-based script into steps and compares what they expect with a saved game's XML tree.
 * ParseSteps checks each line against tables of word counts and hangs every expectation on the
 * step before it. CheckSaved then looks the expected values up in the tree and words each mismatch
 * with the script's line number. It indexes an expectation's words without checking them, so
 * expectations must have the word counts that ParseSteps enforces.
 */
#include "Mirewood/Playthrough/StepList.h"

#include <Tessera/Nucleus/CharConv.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace playthrough {

namespace {

using tsr::RefCounterPtr;

// Words after the verb.
const std::map<std::string, size_t> c_Verbs = {
    {"start", 1},      {"wait-flag", 1}, {"wait-level", 1}, {"wait-location", 1}, {"wait-idle", 0},
    {"click", 1},      {"task", 0},      {"drag", 2},       {"combine", 2},       {"key", 1},
    {"puzzle", 2},     {"menu", 0},      {"story", 0},      {"remark", 0},        {"move", 2},
    {"wait-world", 1}, {"hint", 0},      {"wait-hint", 0},  {"wait-item", 1},     {"option", 2},
    {"switch", 1}};
// Words after the expectation's own name: "expect level hall hall_1" has two. CheckSaved needs a
// branch for each name here, as one without a branch would always fail.
const std::map<std::string, size_t> c_Expectations = {
    {"flag", 1},    {"no-flag", 1},  {"location", 1}, {"level", 2},    {"checkpoint", 3}, {"item", 1},
    {"no-item", 1}, {"minigame", 2}, {"trophy", 1},   {"hinttank", 1}, {"hint-used", 2},  {"no-game", 0}};

std::runtime_error Error(int line, const std::string& what) {
  return std::runtime_error("line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> Words(const std::string& text) {
  // Without a '#' find gives npos and substr keeps the whole line. A line of blanks or a comment
  // alone yields no words.
  std::istringstream in(text.substr(0, text.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// Gives the first direct child of that name, or null; deeper nodes are not searched.
RefCounterPtr<tsr::XmlNode> Child(const tsr::XmlNode& node, const std::string& name) {
  const std::wstring wide = tsr::CharConv::AToW(name);
  for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == wide)
      return child;
  }
  return nullptr;
}

// A null node or a missing child reads as empty text, so lookups can be chained without checks
// between them. The caller can't tell a missing value from an empty one.
std::string Text(const tsr::XmlNode* node, const std::string& name) {
  const RefCounterPtr<tsr::XmlNode> child = node ? Child(*node, name) : nullptr;
  return child ? tsr::CharConv::WToU8(child->GetString()) : std::string();
}

std::vector<std::string> List(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string name; std::getline(in, name, ',');) {
    // Spaces around a name are dropped, so "SharpEye, KeenEye" gives two clean names. A piece of
    // spaces alone is erased whole and then skipped.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty())
      names.push_back(name);
  }
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A value of the level's stored state, or "none" when the location keeps no state for it.
std::string LevelValue(const tsr::XmlNode* location, const std::string& level, const std::string& key) {
  // "none" means that the location, its states or the level's entry is missing. An entry that
  // lacks only the key gives empty text instead.
  const RefCounterPtr<tsr::XmlNode> levels = location ? Child(*location, "LevelStates") : nullptr;
  for (RefCounterPtr<tsr::XmlNode> child = levels ? levels->GetFirstChild() : nullptr; child;
       child = child->GetNextSibling()) {
    if (Text(child.Get(), "LevelName") == level)
      return Text(child.Get(), key);
  }
  return "none";
}

// "empty" for a tank ready to give a hint, "full" for one just used; the level otherwise.
std::string TankWord(const std::string& level) {
  if (level.empty())
    return "no level";
  try {
    const float value = std::stof(level);
    // The margins of 0.01 absorb rounding in the stored number: "0.995" is full, while "0.5" comes
    // back as "level 0.5" and matches neither word.
    return value <= 0.01f ? "empty" : value >= 0.99f ? "full" : "level " + level;
  } catch (const std::exception&) {
    return "level " + level;
  }
}

} // namespace

std::vector<StepLine> ParseSteps(const std::string& text, int defaultBound) {
  std::vector<StepLine> steps;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines are counted too, so that the numbers in messages agree with the
    // file.
    ++number;
    std::vector<std::string> words = Words(line);
    if (words.empty())
      continue;
    if (words[0] == "expect") {
      if (steps.empty())
        throw Error(number, "an expectation before any step");
      // The order matters: the size test guards words[1] and the subtraction, and the lookup
      // guards at(), which throws for an unknown name.
      if (words.size() < 2 || !c_Expectations.count(words[1]) ||
          c_Expectations.at(words[1]) != words.size() - 2)
        throw Error(number, "unknown expectation or wrong word count: " + line);
      // The count was checked above, so words[2] exists here.
      if (words[1] == "hinttank" && words[2] != "empty" && words[2] != "full")
        throw Error(number, "the hint tank is empty or full: " + line);
      steps.back().expectations.push_back({number, words[1], {words.begin() + 2, words.end()}});
      continue;
    }
    StepLine step;
    step.line = number;
    // The text keeps the line as written, "within" included, but without its comment and the
    // blanks before it.
    step.text = line.substr(0, line.find('#'));
    step.text.erase(step.text.find_last_not_of(" \t") + 1);
    step.bound = defaultBound;
    // "within N" ends a step that may take more (or fewer) frames.
    if (words.size() >= 3 && words[words.size() - 2] == "within") {
      try {
        // stoi throws both for a word that is no number and for one too large for an int; both
        // become the same message.
        step.bound = std::stoi(words.back());
      } catch (const std::exception&) {
        throw Error(number, "not a frame count: " + words.back());
      }
      if (step.bound <= 0)
        throw Error(number, "not a frame count: " + words.back());
      // The bound goes before the count is checked, so "puzzle Maze solve within 9000" is left
      // with the two words that puzzle takes.
      words.resize(words.size() - 2);
    }
    step.verb = words[0];
    step.args.assign(words.begin() + 1, words.end());
    const auto verb = c_Verbs.find(step.verb);
    if (verb == c_Verbs.end())
      throw Error(number, "unknown step: " + step.verb);
    if (verb->second != step.args.size())
      throw Error(number, step.verb + " takes " + std::to_string(verb->second) + " words");
    // Reached only with the right word count, so args[1] exists for both verbs checked here.
    if (step.verb == "puzzle" && step.args[1] != "solve" && step.args[1] != "skip")
      throw Error(number, "a puzzle is solved or skipped: " + step.args[1]);
    if (step.verb == "option" && step.args[1] != "on" && step.args[1] != "off")
      throw Error(number, "an option is set on or off: " + step.args[1]);
    steps.push_back(step);
  }
  return steps;
}

std::vector<StepLine> ReadSteps(const std::string& path, int defaultBound) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  // An empty file leaves the text empty and gives no steps, which is not an error.
  text << in.rdbuf();
  return ParseSteps(text.str(), defaultBound);
}

std::vector<std::string> CheckSaved(const tsr::XmlNode& root, const std::vector<Expectation>& expectations) {
  std::vector<std::string> failures;
  const std::vector<std::string> flags = List(Text(&root, "StateFlags"));
  const RefCounterPtr<tsr::XmlNode> inventory = Child(root, "Inventory");
  // A save without an inventory gives a null node, which Text reads as no items.
  const std::vector<std::string> items = List(Text(inventory.Get(), "InventoryItems"));
  const RefCounterPtr<tsr::XmlNode> minigames = Child(root, "Minigames");
  for (const Expectation& e : expectations) {
    // no-game has no words, hence the empty fallback.
    const std::string& a = e.args.empty() ? std::string() : e.args[0];
    std::string found;
    bool ok = false;
    if (e.what == "flag" || e.what == "no-flag") {
      // Comparing the two truths serves both forms: no-flag holds when the flag is absent. Whole
      // names are compared, so "hall" is not found in "hall_searched".
      ok = Has(flags, a) == (e.what == "flag");
      found = "flags " + Text(&root, "StateFlags");
    } else if (e.what == "item" || e.what == "no-item") {
      ok = Has(items, a) == (e.what == "item");
      found = "items " + Text(inventory.Get(), "InventoryItems");
    } else if (e.what == "location") {
      found = Text(&root, "CurrentLocation");
      ok = found == a;
    } else if (e.what == "level") {
      const RefCounterPtr<tsr::XmlNode> location = Child(root, "Loc_" + a);
      // A location without a node gives empty text, which equals no level named in a script.
      found = Text(location.Get(), "CurrentLevel");
      ok = found == e.args[1];
    } else if (e.what == "checkpoint") {
      const RefCounterPtr<tsr::XmlNode> location = Child(root, "Loc_" + a);
      found = LevelValue(location.Get(), e.args[1], "ScriptCheckpoint");
      ok = found == e.args[2];
    } else if (e.what == "hint-used") {
      const RefCounterPtr<tsr::XmlNode> location = Child(root, "Loc_" + a);
      found = "HintWasUsed " + LevelValue(location.Get(), e.args[1], "HintWasUsed");
      // Only a stored "true" passes; "false", an empty value and "none" all fail.
      ok = found == "HintWasUsed true";
    } else if (e.what == "trophy") {
      const RefCounterPtr<tsr::XmlNode> trophies = Child(root, "Trophies");
      found = "trophies " + Text(trophies.Get(), "CollectedTrophies");
      ok = Has(List(Text(trophies.Get(), "CollectedTrophies")), a);
    } else if (e.what == "hinttank") {
      found = TankWord(Text(&root, "HintTankWaterLevel"));
      ok = found == a;
    } else if (e.what == "no-game") {
      // A saved document is itself a game, so this expectation always fails here.
      found = "a game";
    } else if (e.what == "minigame") {
      const RefCounterPtr<tsr::XmlNode> game = minigames ? Child(*minigames, a) : nullptr;
      found = game ? "Solved=" + Text(game.Get(), "Solved") : "no entry";
      // The entry must exist in either case. Only "solved" also looks at its value, so "minigame
      // Maze shown" holds with Solved=false.
      ok = game && (e.args[1] != "solved" || Text(game.Get(), "Solved") == "true");
    }
    if (!ok) {
      std::string args;
      for (const std::string& arg : e.args)
        args += " " + arg;
      failures.push_back("line " + std::to_string(e.line) + ": expected " + e.what + args + ", saved " +
                         found);
    }
  }
  return failures;
}

} // namespace playthrough
