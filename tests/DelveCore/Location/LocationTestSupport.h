#pragma once
// Layer trees for the location tests: parsed from XML text, or written by
// locmake from a description into a temporary data folder.
#include "Support/TestSupport.h"

#include <DelveCore/Location/LocLayer.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace loctest {

using tsr::RefCounterPtr;

inline RefCounterPtr<tsr::XmlNode> ParseXml(const std::string& text) {
  RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"test.xml");
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  return root;
}

inline RefCounterPtr<tsr::SettingsNode> Settings(const RefCounterPtr<tsr::XmlNode>& root) {
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
}

// The layer of the document's first "Group" element.
inline RefCounterPtr<DelveCore::LocLayer> LayerTree(const RefCounterPtr<tsr::XmlNode>& document) {
  RefCounterPtr<tsr::SettingsNode> group;
  Settings(document)->GetExistingChild(L"Group", false, group);
  return new DelveCore::LocLayer(*group);
}

inline RefCounterPtr<DelveCore::LocLayer> LayerTree(const std::string& xml) {
  return LayerTree(ParseXml(xml));
}

// Runs locmake on the description, with the shape table when one is given;
// its output goes to dataDir (a GameData folder).
inline void MakeLocation(const mwtest::TempDir& temp, const std::string& description,
                         const std::string& dataDir, const std::string& shapes = std::string()) {
  const std::string file = temp.File("location.loc");
  mwtest::WriteFile(file, description);
  std::vector<std::string> command{mwtest::BuiltPath("locmake"), file, dataDir};
  if (!shapes.empty()) {
    command.push_back(temp.File("shapes.txt"));
    mwtest::WriteFile(command.back(), shapes);
  }
  const std::string errors = temp.File("locmake.err");
  ASSERT_EQ(0, mwtest::RunProgram(command, std::string(), errors)) << mwtest::ReadFile(errors);
}

inline RefCounterPtr<DelveCore::LocLayer> LoadLayerFile(const std::string& path) {
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromFile(std::wstring(path.begin(), path.end()), root);
  return LayerTree(root);
}

// A fresh framework over a temporary data folder ("data/GameData") and
// application-data folder, with the debug log on.
class DataFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  std::string Log() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  }

  mwtest::TempDir temp;
};

} // namespace loctest
