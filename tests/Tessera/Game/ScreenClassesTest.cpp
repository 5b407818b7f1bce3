// Every screen class of the framework recreates itself as its own class:
// the headers are walked for classes derived from Screen, directly or not
// (also through a template over a screen class), and each must declare Recreate.

// gcc 12 warns inside <regex>'s own automaton (a false maybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// What the text of a header tells about one class: the names among its bases, the text after its
// opening brace and the header it was found in.
struct ClassInfo {
  std::set<std::string> bases;
  std::string body;
  std::string file;
};

// Reads the classes with regular expressions, not a parser, so it depends on the layout of the
// headers. Classes are keyed by their unqualified name: if two share one, their bases are merged
// and the later body and file win.
std::map<std::string, ClassInfo> ReadClasses(const std::filesystem::path& root) {
  std::map<std::string, ClassInfo> classes;
  // The class must start its line and have a base list; nested, indented and baseless classes are
  // passed over.
  const std::regex declaration(R"(\nclass (\w+)(?: final)? : ([^{]+)\{)");
  // The second group takes a template argument, so a base written as public A<tsr::B> enters both
  // A and B. That is how a class derived through a template counts as a screen.
  const std::regex base(R"((?:public|protected|private) (?:virtual )?(?:tsr::)?(\w+)(?:<(?:tsr::)?(\w+)>)?)");
  for (const char* folder : {"include/Tessera/Game", "sources/Tessera/Game"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".h")
        continue;
      std::ifstream in(entry.path());
      std::stringstream buffer;
      buffer << in.rdbuf();
      const std::string text = buffer.str();
      for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
        ClassInfo& info = classes[(*it)[1]];
        info.file = entry.path().string();
        const std::string bases = (*it)[2];
        for (std::sregex_iterator b(bases.begin(), bases.end(), base); b != end; ++b)
          for (int group : {1, 2})
            if ((*b)[group].matched)
              info.bases.insert((*b)[group]);
        const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        // The body ends at the first closing brace and semicolon at the start of a line. If there
        // is none, substr takes the rest of the file.
        info.body = text.substr(start, text.find("\n};", start) - start);
      }
    }
  }
  return classes;
}

TEST(ScreenClassesTest, EveryScreenClassOverridesRecreate) {
  const std::map<std::string, ClassInfo> classes = ReadClasses(mwtest::SourceDir());
  std::set<std::string> screens{"Screen"};
  // The passes repeat until one adds nothing. The map is ordered by name, so a derived class can
  // come before its base and is then caught only in a later pass.
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& [name, info] : classes)
      for (const std::string& b : info.bases)
        if (screens.count(b) && screens.insert(name).second)
          grown = true;
  }
  // Without these names a broken pattern would find no screens and the loop below would pass with
  // nothing to check.
  for (const char* expected :
       {"TScreen", "TModalScreen", "TCompositeScreen", "CompositeScreen", "CursorScreen"})
    EXPECT_EQ(1u, screens.count(expected)) << expected << " was not found: the walk is broken";
  for (const std::string& name : screens) {
    // Screen is the seed of the set and need not be in the map, where at() would throw. The other
    // names were all taken from the map.
    if (name == "Screen")
      continue;
    // A plain text search: the declaration must spell its parameter type as ProgressInfo, without
    // a namespace in front.
    EXPECT_NE(std::string::npos, classes.at(name).body.find(" Recreate(ProgressInfo"))
        << name << " (" << classes.at(name).file << ") does not override Recreate";
  }
}

} // namespace
