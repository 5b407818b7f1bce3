// Reads a --benchmark_filter the way the benchmark library does (a POSIX
// extended regular expression through std::regex, searched for in each name;
// "all" or nothing chooses everything) and prints the names of standard input
// it matches. Ends with status 2 and the library's reason when the filter
// does not compile. For scripts/bench, before anything is built.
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
  std::regex filter;
  try {
    filter = std::regex(spec, std::regex_constants::extended);
  } catch (const std::regex_error& e) {
    std::cout << e.what() << "\n";
    return 2;
  }
  for (std::string name; std::getline(std::cin, name);)
    if (std::regex_search(name, filter))
      std::cout << name << "\n";
  return 0;
}
