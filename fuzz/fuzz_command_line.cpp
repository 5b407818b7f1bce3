// Arbitrary bytes as a command line: NUL bytes separate the arguments. The
// parser holds options with and without values and two parameters, as the
// game's start does.
#include <Tessera/Nucleus/CommandLine.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  std::vector<std::string> arguments{"Mirewood"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  argv.push_back(nullptr); // as the system passes it

  tsr::CommandLineParser parser;
  tsr::CommandLineOption debug(parser, "debug", false);
  tsr::CommandLineOption lowPerformance(parser, "lowperformance", false);
  tsr::CommandLineOption data_(parser, "data", true);
  tsr::CommandLineParameter first(parser);
  tsr::CommandLineParameter second(parser);
  for (int pass = 0; pass < 2; ++pass) {
    parser.ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
    // A flag never has a value; a value belongs only to a given option.
    if (!debug.GetValue().empty() || !lowPerformance.GetValue().empty())
      std::abort();
    if (!data_ && !data_.GetValue().empty())
      std::abort();
    if (second && !first)
      std::abort();
    parser.Clear();
    if (debug || data_ || first || !first.GetValue().empty())
      std::abort();
  }
  {
    // An option that leaves first is no longer asked.
    tsr::CommandLineOption late(parser, "late", true);
  }
  parser.ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
  return 0;
}
