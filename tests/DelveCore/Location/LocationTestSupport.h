#pragma once
// Layer trees for the location tests: parsed from XML text, or written by
// locmake from a description into a temporary data folder.
#include "Support/TestSupport.h"

#include <DelveCore/Location/LocLayer.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <gtest/gtest.h>

#include <string>

namespace loctest {

using tsr::RefCounterPtr;

inline const char* const c_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

// Runs locmake on the description; its output goes to dataDir (a GameData folder).
inline void MakeLocation(const mwtest::TempDir& temp, const std::string& description,
                         const std::string& dataDir) {
  const std::string file = temp.File("location.loc");
  mwtest::WriteFile(file, description);
  const std::string errors = temp.File("locmake.err");
  ASSERT_EQ(0,
            mwtest::RunProgram({mwtest::BuiltPath("locmake"), file, dataDir, c_Font}, std::string(), errors))
      << mwtest::ReadFile(errors);
}

inline RefCounterPtr<DelveCore::LocLayer> LoadLayerFile(const std::string& path) {
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromFile(std::wstring(path.begin(), path.end()), root);
  return LayerTree(root);
}

} // namespace loctest
