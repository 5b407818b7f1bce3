#pragma once
// Every use of a tool that writes, on a fixture of inputs it takes, and what
// one run of it leaves: status, message, and the fixture's files.
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tooltest {

// Long enough for a sanitizer build; a tool that waits on a FIFO never ends.
constexpr double c_Seconds = 60;

inline const char* const c_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A tool's command line, "{dir}" standing for the fixture's folder; its
// outputs are what a first run on a clean fixture makes.
struct Writing {
  std::string tool;
  std::vector<std::string> args;
  bool multiFile;
};

inline const std::vector<Writing>& Writings() {
  static const std::vector<Writing> writings = {
      {"tsrpak", {"pack", "{dir}/src", "{dir}/out.pak"}, false},
      {"tsrpak", {"unpack", "{dir}/in/made.pak", "{dir}/out"}, false},
      {"kilnmake", {"{dir}/in/effect.txt", "{dir}/out.kiln"}, false},
      {"ptcmake", {"{dir}/in/sample.txt", "{dir}/out.ptc"}, false},
      {"snopack", {"pack", "{dir}/src", "{dir}/out.SNO"}, false},
      {"tsrvideo", {"{dir}/out.ogv", "16", "16", "5", "0.2"}, false},
      {"tsrfont", {c_Font, "12", "65-70", "{dir}/font", "Made"}, true},
      {"tsratlas", {"{dir}/in", "{dir}/atlas", "64", "base", "sparkle.png", "copy.png"}, true},
      {"locmake", {"{dir}/in/g.loc", "{dir}/data", "{dir}/in/shapes.txt"}, true},
      {"locmake", {"--pictures", "{dir}/in/icons.txt", "{dir}/data", "{dir}/in/shapes.txt"}, true},
  };
  return writings;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::string Line(const std::string& tool, const std::vector<std::string>& args) {
  std::string line = tool;
  for (const std::string& arg : args)
    line += " " + arg;
  return line;
}

inline std::string Expand(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  return text;
}

inline void Copy(const std::string& from, const std::string& to) {
  mwtest::WriteFile(to, mwtest::ReadFile(from));
}

// The inputs every use reads, below dir: "src" to pack, "in" for the rest.
inline void PlaceInputs(const std::string& dir) {
  for (const char* folder : {"/src", "/src/sub", "/in", "/font"})
    mkdir((dir + folder).c_str(), 0700);
  mwtest::WriteFile(dir + "/src/a.txt", std::string(3000, 'a'));
  mwtest::WriteFile(dir + "/src/sub/b.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'b'));
  const std::string data = mwtest::SourceDir() + "/data";
  Copy(data + "/GameData/particles/sparkle.txt", dir + "/in/effect.txt");
  Copy(data + "/GameData/particles/sparkle.png", dir + "/in/sparkle.png");
  Copy(data + "/GameData/particles/sparkle.png", dir + "/in/copy.png");
  Copy(mwtest::SourceDir() + "/tools/ptcmake/sample.txt", dir + "/in/sample.txt");
  Copy(data + "/locations/shapes.txt", dir + "/in/shapes.txt");
  mwtest::WriteFile(dir + "/in/g.loc", "location 1 \"g\"\n"
                                       "  Folder \"f\"\n"
                                       "    Background \"sky\" id=1 rect=0,0,40,30 colour=9cc8ee\n"
                                       "    SearchObject \"key\" id=2 rect=5,5,25,15 colour=e8c030 shape=key "
                                       "text=\"Key|Schl\xc3\xbc"
                                       "ssel\"\n");
  mwtest::WriteFile(dir + "/in/icons.txt", "icons/key key e8c030 16\nicons/cup cup f0f0f0 16\n");
}

// What one run left.
struct Outcome {
  int status = 0;
  std::string message;
  std::map<std::string, std::string> files;
};

inline Outcome Run(const Writing& writing, const std::string& dir) {
  std::vector<std::string> args{mwtest::BuiltPath(writing.tool)};
  for (const std::string& arg : writing.args)
    args.push_back(Expand(arg, dir));
  Outcome outcome;
  const std::string errors = dir + ".err";
  outcome.status = mwtest::RunProgramWithin(c_Seconds, args, std::string(), errors);
  outcome.message = mwtest::ReadFile(errors);
  unlink(errors.c_str());
  outcome.files = mwtest::FolderFiles(dir);
  return outcome;
}

// A fixture on which the use has run once: its outputs (relative to dir)
// then hold "old <name>", so that a run that replaces one shows.
inline std::vector<std::string> MadeOnce(const Writing& writing, const std::string& dir) {
  PlaceInputs(dir);
  if (writing.tool == "tsrpak" && writing.args[0] == "unpack") {
    const Writing pack{"tsrpak", {"pack", "{dir}/src", "{dir}/in/made.pak"}, false};
    EXPECT_EQ(0, Run(pack, dir).status);
  }
  const std::map<std::string, std::string> before = mwtest::FolderFiles(dir);
  const Outcome first = Run(writing, dir);
  EXPECT_EQ(0, first.status) << first.message;
  std::vector<std::string> outputs;
  for (const auto& [name, bytes] : first.files)
    if (!before.count(name)) {
      outputs.push_back(name);
      mwtest::WriteFile(dir + "/" + name, "old " + name);
    }
  EXPECT_FALSE(outputs.empty()) << Line(writing.tool, writing.args);
  return outputs;
}

} // namespace tooltest
