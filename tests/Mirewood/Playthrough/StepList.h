#pragma once
// The playthrough's step list: one step a line, a verb and its words, with
// the "expect" lines after a step checked in the game saved after it.
#include <Tessera/Config/XmlNode.h>

#include <string>
#include <vector>

namespace playthrough {

struct Expectation {
  int line = 0;
  std::string what;
  std::vector<std::string> args;
};

struct StepLine {
  int line = 0;
  std::string text;
  std::string verb;
  std::vector<std::string> args;
  // Frames the step may take to reach its condition.
  int bound = 0;
  std::vector<Expectation> expectations;
};

// Throws std::runtime_error naming the line of the first malformed one.
std::vector<StepLine> ParseSteps(const std::string& text, int defaultBound);
std::vector<StepLine> ReadSteps(const std::string& path, int defaultBound);

// What the saved "delve" document does not hold of the expectations, one
// message each; empty when it holds them all.
std::vector<std::string> CheckSaved(const tsr::XmlNode& root, const std::vector<Expectation>& expectations);

} // namespace playthrough
