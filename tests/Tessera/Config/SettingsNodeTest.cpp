/*
 * Tests a settings node that reads through an ordered list of XML nodes: the first one that has a
 * value answers, and the later ones fill the gaps. Parsed literals take the place of files, and
 * the fixture stacks two of them into one node. On top of that come a preprocessor, which can hide
 * children and alter values, a fallback, which answers when the data has nothing, and defaults for
 * what is still missing.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tsr::RefCounterPtr;
using tsr::SettingsNode;
using tsr::XmlNode;

namespace {

// Parses a literal from memory. The stream name is only a label; no file of that name is read.
RefCounterPtr<XmlNode> Parse(const std::string& text) {
  RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"settings.xml");
  RefCounterPtr<XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  return root;
}

// A (main) in front of B.
class LayeredSettings : public ::testing::Test {
protected:
  RefCounterPtr<XmlNode> a = Parse("<A><Volume>5</Volume><Child><Own>a</Own></Child><OnlyA/>"
                                   "<Shown/><Hidden hide='1'/><Tagged k='v'>raw</Tagged></A>");
  RefCounterPtr<XmlNode> b =
      Parse("<B><Volume>9</Volume><Pitch>3</Pitch><Child><Own>b</Own><Extra>e</Extra></Child>"
            "<OnlyB><X>1</X></OnlyB><Size_PC>pc</Size_PC><Size>plain</Size></B>");
  // Uses a and b, so it has to be declared after them: members are initialized in order of
  // declaration.
  RefCounterPtr<SettingsNode> node = new SettingsNode(SettingsNode::DataNodes{a, b});

  std::vector<std::wstring> EnumeratedNames(const SettingsNode& n) {
    std::vector<std::wstring> names;
    RefCounterPtr<tsr::SettingsNodeEnumerator> e;
    n.EnumChildren(e);
    RefCounterPtr<SettingsNode> child;
    // The bound of 100 ends the loop even if the enumerator should never report its end.
    for (int guard = 0; guard < 100 && e->Next(child); ++guard)
      names.push_back(child->GetName());
    return names;
  }
};

class HidingPreprocessor : public tsr::SettingsNodePreprocessor {
public:
  bool IsEnumerated(const XmlNode& child) const override {
    // A child without the attribute reads as empty text and so stays visible.
    return child.Attributes().GetString(L"hide", L"") != L"1";
  }
  void PreprocessValue(const XmlNode&, const XmlNode& value, std::wstring& text) const override {
    // Would append "+?" to a value without the k attribute, so a needless call would show in the
    // result.
    text += L"+" + value.Attributes().GetString(L"k", L"?");
  }
};

} // namespace

TEST_F(LayeredSettings, FirstDataNodeWins) {
  EXPECT_EQ(node->GetName(), L"A");
  EXPECT_EQ(node->Get(L"Volume", 0), 5);
  EXPECT_EQ(node->Get(L"Pitch", 0), 3);
  // Both forms are in B. The platform form Size_PC is preferred to Size.
  EXPECT_EQ(node->GetString(L"Size{os}", L""), L"pc");
  bool missing = false;
  EXPECT_EQ(node->GetString(L"Nowhere", L"dflt", &missing), L"dflt");
  EXPECT_TRUE(missing);

  // With false the given nodes go in front, so B now answers first and also gives the node its
  // name.
  node->AddDataNodes(SettingsNode::DataNodes{b}, false);
  EXPECT_EQ(node->Get(L"Volume", 0), 9);
  EXPECT_EQ(node->GetName(), L"B");
}

TEST_F(LayeredSettings, ChildrenCollectEveryLayerThatHasThem) {
  RefCounterPtr<SettingsNode> child;
  // With false the child has to exist in the main data node, here A. With true a child found only
  // in a later layer is enough.
  EXPECT_FALSE(node->GetChild(L"OnlyB", false, child));
  EXPECT_TRUE(child.IsNull());
  ASSERT_TRUE(node->GetChild(L"OnlyB", true, child));
  EXPECT_EQ(child->GetPath(), L"B/OnlyB");
  EXPECT_EQ(child->Get(L"X", 0), 1);

  // A has this child, so the main node is satisfied, yet the result still collects the matching
  // child of B as a second layer.
  ASSERT_TRUE(node->GetChild(L"Child", false, child));
  EXPECT_EQ(child->GetDataNodes().size(), 2u);
  EXPECT_EQ(child->GetString(L"Own", L""), L"a");
  EXPECT_EQ(child->GetString(L"Extra", L""), L"e");

  try {
    node->GetExistingChild(L"Missing/Deep", true, child);
    FAIL();
  } catch (const tsr::Exception& e) {
    // The message names the node that was asked and the full path that was wanted, not the step at
    // which the search ended.
    EXPECT_EQ(e.GetText(), L"XML node error: A. Missing or invalid child: Missing/Deep");
  }
}

TEST_F(LayeredSettings, EnumerationShowsMainChildrenFilteredByPreprocessor) {
  EXPECT_EQ(EnumeratedNames(*node),
            (std::vector<std::wstring>{L"Volume", L"Child", L"OnlyA", L"Shown", L"Hidden", L"Tagged"}));
  RefCounterPtr<tsr::SettingsNodeEnumerator> e;
  // Created before the preprocessor is set, and asked for its count again afterwards.
  node->EnumChildren(e);
  EXPECT_EQ(e->GetCount(), 6u);

  node->SetPreprocessor(new HidingPreprocessor);
  RefCounterPtr<SettingsNode> child;
  ASSERT_TRUE(node->GetChild(L"Child", false, child));
  // Children find the preprocessor through their parent.
  EXPECT_EQ(child->GetPreprocessor(), node->GetPreprocessor());
  EXPECT_EQ(EnumeratedNames(*node),
            (std::vector<std::wstring>{L"Volume", L"Child", L"OnlyA", L"Shown", L"Tagged"}));
  EXPECT_EQ(e->GetCount(), 6u); // hidden children still count
  // The element's own text "raw" followed by "+" and its k attribute.
  EXPECT_EQ(node->GetString(L"Tagged", L""), L"raw+v");
  EXPECT_EQ(node->GetString(L"Volume", L""), L"5"); // no attributes: untouched
}

TEST_F(LayeredSettings, FallbackAnswersOnlyItsOwner) {
  RefCounterPtr<tsr::SettingsNodeSimpleFallback> fallback =
      new tsr::SettingsNodeSimpleFallback(L"Sound", L"on");
  fallback->AddFallback(L"Size_PC", L"fpc");
  fallback->AddFallback(L"Gap", L"fplain");
  node->SetFallback(fallback);

  // Starts as true, so the check below proves that an answer from the fallback resets it: such a
  // value counts as found.
  bool missing = true;
  EXPECT_EQ(node->GetString(L"Sound", L"dflt", &missing), L"on");
  EXPECT_FALSE(missing);
  // The fallback also tries the platform form first. It holds no Gap_PC, so the plain Gap answers.
  EXPECT_EQ(node->GetString(L"Gap{os}", L""), L"fplain");
  EXPECT_EQ(node->GetString(L"Volume", L""), L"5"); // data first

  RefCounterPtr<SettingsNode> child;
  ASSERT_TRUE(node->GetChild(L"Child", false, child));
  // A child can reach the fallback of its parent, but the fallback answers only for the node that
  // owns it, so the same key gives the default here.
  EXPECT_EQ(child->GetFallback(), fallback.Get());
  EXPECT_EQ(child->GetString(L"Sound", L"dflt", &missing), L"dflt");
  EXPECT_TRUE(missing);

  RefCounterPtr<tsr::SettingsNodeSimpleFallback> second = new tsr::SettingsNodeSimpleFallback;
  // A node has one fallback at a time. Replacing it clears the owner of the old one.
  node->SetFallback(second);
  EXPECT_EQ(fallback->GetOwner(), nullptr);
  EXPECT_EQ(second->GetOwner(), node.Get());
  child = nullptr; // children keep their parent alive
  node = nullptr;
  // The local pointer keeps the fallback alive longer than its node, so the node has to clear the
  // owner when it goes.
  EXPECT_EQ(second->GetOwner(), nullptr);
}

TEST_F(LayeredSettings, TypedReadsAndTheEmptyNode) {
  EXPECT_EQ(node->GetExisting<int>(L"Pitch"), 3);
  bool missing = false;
  EXPECT_EQ(node->Get(L"Child/Own", 4, &missing), 4); // "a" is no number
  EXPECT_TRUE(missing);
  // Text that doesn't convert is treated like a missing child, so the strict read throws although
  // the element exists.
  EXPECT_THROW(node->GetExisting<int>(L"Child/Own"), tsr::Exception);

  RefCounterPtr<SettingsNode> empty = new SettingsNode(SettingsNode::DataNodes());
  EXPECT_EQ(empty->GetName(), L"");
  EXPECT_EQ(empty->GetPath(), L"");
  EXPECT_EQ(empty->GetChildrenCount(true), 0u);
  EXPECT_EQ(empty->GetString(L"x", L"d"), L"d");
  RefCounterPtr<SettingsNode> child;
  // On an XML node the empty path means the node itself. With no data there is nothing to return,
  // so the lookup fails.
  EXPECT_FALSE(empty->GetChild(L"", true, child));
  EXPECT_TRUE(EnumeratedNames(*empty).empty());
  try {
    empty->GetExistingString(L"Key");
    FAIL();
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(e.GetText(), L"XML node error: . Missing or invalid child: Key");
  }
}
