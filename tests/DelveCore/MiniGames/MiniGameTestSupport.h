#pragma once
// Puzzle configurations and saved states from XML text, and the child
// names of a saved state.
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace minitest {

using tsr::RefCounterPtr;

inline RefCounterPtr<tsr::SettingsNode> Config(const std::string& xml) {
  return loctest::Settings(loctest::ParseXml(xml));
}

inline RefCounterPtr<tsr::XmlNode> Saved(const DelveCore::MinigameState& state) {
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::CreateNewRoot(L"Puzzle", root);
  state.Save(*root);
  return root;
}

inline std::vector<std::wstring> ChildNames(const tsr::XmlNode& node) {
  std::vector<std::wstring> names;
  for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
    names.push_back(child->GetName());
  return names;
}

// Loads a saved state that lacks a key the kind requires: no exception, the
// state is damaged and its kind's data stays as it was.
inline void ExpectDamagedLoad(DelveCore::MinigameState& state, const std::string& xml) {
  EXPECT_NO_THROW(state.Load(*loctest::ParseXml(xml))) << xml;
  EXPECT_FALSE(state.damage.empty()) << xml;
}

// Saves the state and loads the result into target.
inline void RoundTrip(const DelveCore::MinigameState& state, DelveCore::MinigameState& target) {
  target.Load(*Saved(state));
}

// The demo files every puzzle screen reads (the fonts its buttons' captions
// use and the puzzles' particle effects are made by the build).
inline std::vector<std::string> PuzzleData() {
  return {"xml/project.xml",   "xml/text_project.xml",    "xml/minigames.xml",    "gfx/minigames",
          "gfx/project/fonts", "particles/collapse.kiln", "particles/solved.kiln"};
}

// The demo files of a puzzle that also shows the framework's buttons.
inline std::vector<std::string> PuzzleDataWithControls() {
  std::vector<std::string> files = PuzzleData();
  files.push_back("gfx/framework/controls");
  return files;
}

// Copies the demo data's files or folders (relative to GameData) into the
// data folder, over what is there, and drops the cached resources. What the
// build makes comes from the build's data folder.
inline void CopyDemoFiles(const std::string& data, const std::vector<std::string>& files) {
  const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
  const char* binary = std::getenv("MW_BINARY_DIR");
  const std::filesystem::path built = std::string(binary ? binary : ".") + "/data/GameData";
  for (const std::string& file : files) {
    const std::filesystem::path target = data + "/GameData/" + file;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy(std::filesystem::exists(source / file) ? source / file : built / file, target,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }
  tsr::ResourceLoader::Instance().ClearCache();
}

// The same into the data folder below root.
inline void CopyDemoData(const std::string& root, const std::vector<std::string>& files) {
  CopyDemoFiles(root + "/data", files);
}

// Everything the program log of the test's app data holds so far.
inline std::string LogText(const mwtest::TempDir& temp) {
  tsr::DebugLog::Instance().CloseStreams();
  std::string log;
  for (const auto& file : std::filesystem::directory_iterator(temp.File("appdata/ProgramLog/Current")))
    log += mwtest::ReadFile(file.path().string());
  return log;
}

// How often the text stands in that log.
inline int CountLogged(const mwtest::TempDir& temp, const std::string& text) {
  const std::string log = LogText(temp);
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
    ++count;
  return count;
}

} // namespace minitest
