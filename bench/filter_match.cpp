// Reads a --benchmark_filter the way the benchmark library does and prints the
// names of standard input it chooses: "all" or nothing chooses everything; a
// leading '-' chooses the names the rest does not match; the rest is a POSIX
// extended regular expression through std::regex, searched for in each name;
// a name beginning "DISABLED_" is never chosen. Ends with status 2 and the
// library's reason when the filter does not compile. For scripts/bench, before
// anything is built, over the names of bench/benchmarks.tsv.
#include <iostream>
#include <regex>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: filter_match FILTER < NAMES\n";
    return 2;
  }
  std::string spec = argv[1];
  if (spec.empty() || spec == "all")
    spec = ".";
  const bool negative = spec[0] == '-';
  if (negative)
    spec.erase(0, 1);
  std::regex filter;
  try {
    filter = std::regex(spec, std::regex_constants::extended);
  } catch (const std::regex_error& e) {
    std::cout << e.what() << "\n";
    return 2;
  }
  for (std::string name; std::getline(std::cin, name);) {
    if (name.rfind("DISABLED_", 0) != 0 && std::regex_search(name, filter) != negative)
      std::cout << name << "\n";
  }
  return 0;
}
