/*
 * Follows settings paths from XML files on disk to layered settings nodes. The first element of a
 * path such as "project/Title" picks the document xml/project.xml and is also the name of its
 * root. Templates from the project and framework documents are then stacked behind the node that
 * was asked for, so specific values hide general ones. Parsed documents are cached in the shared
 * resource loader, which is why some tests change files and then look at what is still remembered.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Nucleus/Exception.h>

#include "ResourceFixture.h"

#include <vector>

using tsr::RefCounterPtr;
using tsr::ResourceLoader;
using tsr::SettingsNode;
using tsr::XmlNode;

namespace {

// Lists the paths of the layers in search order, so comparing the list checks both which layers
// are present and which of them wins.
std::vector<std::wstring> Paths(const SettingsNode& node) {
  std::vector<std::wstring> paths;
  for (const auto& data : node.GetDataNodes())
    paths.push_back(data->GetPath());
  return paths;
}

// Gives the text of the exception, or a fixed text when the call succeeds, so an unexpected
// success fails the comparison.
template <class F> std::wstring Message(F&& call) {
  try {
    call();
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  return L"no exception";
}

} // namespace

class SettingsDocuments : public DataFolder {
protected:
  void SetUp() override {
    // Points the shared loader at this test's own directory before any document is asked for.
    DataFolder::SetUp();
    // The same type name appears at two levels: the inner TButton under Menu/TButton holds
    // defaults for that group, and the one below the root holds defaults for the project. Width is
    // 40 in the first and 50 in the second, so a test can tell which one answered.
    Put("GameData/xml/project.xml", "<project><Title>Mire</Title><Size_PC>pc</Size_PC><Size>any</Size>"
                                    "<Screens><Menu><Back>menu</Back>"
                                    "<TButton><TButton><Sound>click</Sound><Width>40</Width></TButton>"
                                    "<Play><Text>Play</Text></Play><Quit/></TButton></Menu></Screens>"
                                    "<TScreen><Back>project</Back><Music>theme</Music></TScreen>"
                                    "<TButton><Width>50</Width><Height>20</Height></TButton></project>");
    Put("GameData/xml/framework.xml", "<framework><Screens><Loading><Bar>1</Bar></Loading></Screens>"
                                      "<TScreen><Back>framework</Back><Fade>0.5</Fade></TScreen>"
                                      "<TButton><Height>10</Height><Font>main</Font></TButton></framework>");
  }

  tsr::SettingsResourceLoader& Settings() { return ResourceLoader::Instance().Settings(); }
};

TEST_F(SettingsDocuments, ScreenTemplatesLayerBehindTheScreen) {
  RefCounterPtr<SettingsNode> menu;
  // The first argument is the screen's path, the second the name of the template to look for
  // directly below each root.
  Settings().CreateTScreenSettingsNode(L"project/Screens/Menu", L"TScreen", menu);
  EXPECT_EQ(Paths(*menu),
            (std::vector<std::wstring>{L"project/Screens/Menu", L"project/TScreen", L"framework/TScreen"}));
  // Back is set in all three layers and the screen's own value wins. Music comes from the project
  // template and Fade only from the framework one.
  EXPECT_EQ(menu->GetString(L"Back", L""), L"menu");
  EXPECT_EQ(menu->GetString(L"Music", L""), L"theme");
  EXPECT_EQ(menu->Get(L"Fade", 0.0f), 0.5f);

  RefCounterPtr<SettingsNode> loading;
  // A screen of the framework document gets only the framework's template; the project's TScreen
  // is left out although it exists.
  Settings().CreateTScreenSettingsNode(L"framework/Screens/Loading", L"TScreen", loading);
  EXPECT_EQ(Paths(*loading), (std::vector<std::wstring>{L"framework/Screens/Loading", L"framework/TScreen"}));

  RefCounterPtr<SettingsNode> popup; // no template of that type anywhere
  Settings().CreateTScreenSettingsNode(L"project/Screens/Menu", L"TPopup", popup);
  EXPECT_EQ(Paths(*popup), (std::vector<std::wstring>{L"project/Screens/Menu"}));
}

TEST_F(SettingsDocuments, ObjectsGetGroupDefaultsThenProjectThenFramework) {
  RefCounterPtr<SettingsNode> play;
  ASSERT_TRUE(Settings().GetSettingsNodeEx(L"project/Screens/Menu/TButton/Play", play));
  // Adds the layers to the node it is given. The group's type is the name of the parent element,
  // TButton, and its defaults are the child of the same name beside Play.
  Settings().MakeTObjectSettingsNode(*play);
  EXPECT_EQ(Paths(*play), (std::vector<std::wstring>{L"project/Screens/Menu/TButton/Play",
                                                     L"project/Screens/Menu/TButton/TButton",
                                                     L"project/TButton", L"framework/TButton"}));
  EXPECT_EQ(play->GetString(L"Text", L""), L"Play");
  EXPECT_EQ(play->Get(L"Width", 0), 40);
  // The group defaults have no Height, so the project's 20 answers before the framework's 10.
  EXPECT_EQ(play->Get(L"Height", 0), 20);
  EXPECT_EQ(play->GetString(L"Font", L""), L"main");

  RefCounterPtr<SettingsNode> empty = new SettingsNode(SettingsNode::DataNodes());
  // A node without data has no path to derive a type from. It stays empty and nothing is thrown.
  Settings().MakeTObjectSettingsNode(*empty);
  EXPECT_TRUE(empty->GetDataNodes().empty());
}

TEST_F(SettingsDocuments, LookupsAndTheirFailures) {
  RefCounterPtr<SettingsNode> node;
  // A path of one element gives the root of the document.
  ASSERT_TRUE(Settings().GetSettingsNodeEx(L"project", node));
  EXPECT_EQ(node->GetName(), L"project");
  EXPECT_EQ(node->GetString(L"Size{os}", L""), L"pc");
  // The additional paths don't make up for a missing main path, even though project/TButton
  // exists.
  EXPECT_FALSE(Settings().GetSettingsNodeEx(L"project/Nothing", {L"project/TButton"}, node));
  EXPECT_FALSE(Settings().GetSettingsNodeEx(L"Project/Title", node)); // the root is named "project"
  EXPECT_FALSE(Settings().GetSettingsNodeEx(L"game/Title", node));

  // The document is found in spite of the capital letter, because cached locators ignore case.
  // Element names don't, so the failure is about the node and not about the resource.
  EXPECT_EQ(Message([&] { Settings().GetSettingsNode(L"Project/Title", node); }),
            L"Cannot find XML node \"Project/Title\" in XML resource \"xml/Project.xml\".");
  // Here there is no document at all, which has a message of its own.
  EXPECT_EQ(Message([&] { Settings().GetSettingsNode(L"game/Title", node); }),
            L"Resource is not found or invalid \"xml/game.xml\".");
  EXPECT_EQ(Message([&] { Settings().CreateTScreenSettingsNode(L"project/Screens/None", L"TScreen", node); }),
            L"Cannot find XML node \"project/Screens/None\" in XML resource \"xml/project.xml\".");
  // The leading space breaks the rules for locators. Only the telling phrase is searched for, not
  // the whole text.
  EXPECT_NE(Message([&] {
              Settings().GetSettingsNode(L" bad/x", node);
            }).find(L"Specified resource locator string has bad format"),
            std::wstring::npos);

  RefCounterPtr<SettingsNode> title;
  Settings().GetSettingsNode(L"project/Title", title);
  // The message gives the path from the root of the document, which shows where the missing value
  // belongs.
  EXPECT_EQ(Message([&] { title->GetExistingString(L"Missing"); }),
            L"XML node error: project/Title. Missing or invalid child: Missing");
}

TEST_F(SettingsDocuments, EasySettingsNeverFailsForMissingData) {
  EXPECT_EQ(tsr::ProjectSettings()->GetString(L"Title", L""), L"Mire");
  EXPECT_EQ(tsr::FrameworkSettings()->Get(L"Screens/Loading/Bar", 0), 1);
  // A missing document and a missing path both give an empty node and not a null pointer, so
  // callers can read defaults from it straight away.
  RefCounterPtr<SettingsNode> none = tsr::EasySettings(L"game/Anything");
  EXPECT_EQ(none->GetName(), L"");
  EXPECT_EQ(none->GetChildrenCount(false), 0u);
  EXPECT_EQ(none->GetString(L"Key", L"dflt"), L"dflt");
  EXPECT_EQ(tsr::EasySettings(L"project/Missing")->GetName(), L"");

  Put("GameData/xml/broken.xml", "<broken><a></broken>");
  // Missing data is tolerated but malformed data is not: the parse error reaches the caller.
  EXPECT_NE(Message([] {
              tsr::EasySettings(L"broken/a");
            }).find(L"Error parsing XML. Stream \"" + DataDir() + L"/GameData/xml/broken.xml\" at Line 1"),
            std::wstring::npos);
  // A document that failed to parse is not kept: mended, it loads.
  Put("GameData/xml/broken.xml", "<broken><a>ok</a></broken>");
  // The empty path reads the text of the node itself.
  EXPECT_EQ(tsr::EasySettings(L"broken/a")->GetString(L"", L""), L"ok");
}

TEST_F(SettingsDocuments, XmlDocumentsAreCachedByCaseInsensitiveLocator) {
  tsr::XmlResourceLoader& xml = ResourceLoader::Instance().Xml();
  RefCounterPtr<XmlNode> first;
  // With true the parsed document is kept in the cache.
  ASSERT_TRUE(xml.LoadXmlFileEx(L"xml/project.xml", first, true));
  Remove("GameData/xml/project.xml");
  RefCounterPtr<XmlNode> again;
  // The file is gone, so only the cache can answer. Passing false doesn't bypass a cached
  // document; it only keeps a newly loaded one from being stored.
  ASSERT_TRUE(xml.LoadXmlFileEx(L"XML/Project.XML", again, false));
  // Both pointers lead to the same tree, so a change made through one would be seen through the
  // other.
  EXPECT_EQ(first.Get(), again.Get());

  RefCounterPtr<XmlNode> uncached;
  ASSERT_TRUE(xml.LoadXmlFileEx(L"xml/framework.xml", uncached, false));
  Remove("GameData/xml/framework.xml");
  // The load above didn't ask for caching, so removing the file makes the document unavailable.
  EXPECT_FALSE(xml.LoadXmlFileEx(L"xml/framework.xml", uncached, false));
  // The form without Ex throws where the other returns false.
  EXPECT_EQ(Message([&] { xml.LoadXmlFile(L"xml/framework.xml", uncached, true); }),
            L"Resource is not found or invalid \"xml/framework.xml\".");

  RefCounterPtr<XmlNode> node;
  // The path starts with the root's own name. The file was removed above, so the cached tree is
  // still what answers.
  ASSERT_TRUE(xml.GetXmlNodeEx(L"xml/project.xml", L"project/Screens", node));
  EXPECT_EQ(node->GetPath(), L"project/Screens");
  EXPECT_FALSE(xml.GetXmlNodeEx(L"xml/project.xml", L"Project/Screens", node));
  ASSERT_TRUE(xml.GetXmlNodeEx(L"xml/project.xml", L"", node));
  EXPECT_EQ(node->GetName(), L"project");

  // A cleared cache parses again.
  Put("GameData/xml/project.xml", "<project><Title>New</Title></project>");
  // Without this the old tree would go on answering, whatever the new file says.
  ResourceLoader::Instance().ClearCache();
  EXPECT_EQ(tsr::ProjectSettings()->GetString(L"Title", L""), L"New");
}
