/*
 * Feeds small XML fragments to an attribute list and checks which attributes it keeps, in what
 * order, and what visibility follows from them. Load parses the text and hands it to the list, and
 * Names turns the list back into plain names, so one comparison covers order, repeats and
 * omissions. The last test changes the shared factory manager, so it deletes the framework
 * singletons before and after its own registration.
 */
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Location/LocAttributeList.h>
#include <DelveCore/Location/LocAttributeManager.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DelveCore::LocAttributeList;

namespace {

std::vector<std::wstring> Names(const LocAttributeList& list) {
  std::vector<std::wstring> names;
  for (const DelveCore::LocAttribute* attribute : list.GetAttributes())
    names.push_back(attribute->GetAttributeName());
  return names;
}

void Load(LocAttributeList& list, const std::string& xml) {
  list.Load(loctest::Settings(loctest::ParseXml(xml)));
}

// An object shows only in a world its attributes name, so with no world named it is hidden
// everywhere. The hide attributes then take away one time of day: ghost-world with hide-at-day
// leaves only the ghost night. Names are case-sensitive, so Normal-World counts for nothing.
TEST(AttributeTest, VisibilityByWorldAndTimeOfDay) {
  struct Case {
    const char* xml; // null: no "Attributes" element
    // True means hidden.
    bool normalDay, normalNight, ghostDay, ghostNight;
  } cases[] = {
      {"<Attributes><normal-world/><hide-at-night/></Attributes>", false, true, true, true},
      {"<Attributes><normal-world/><ghost-world/></Attributes>", false, false, false, false},
      {"<Attributes><ghost-world/><hide-at-day/></Attributes>", true, true, true, false},
      {"<Attributes/>", true, true, true, true},
      {nullptr, true, true, true, true},
      {"<Attributes><Normal-World/><ghost-world/></Attributes>", true, true, false, false},
  };
  for (const Case& c : cases) {
    LocAttributeList list;
    if (c.xml)
      Load(list, c.xml);
    else
      list.Load(nullptr);
    // A null char pointer must not be streamed into the failure message.
    const std::string what = c.xml ? c.xml : "none";
    // The first flag selects the ghost world, the second the night.
    EXPECT_EQ(c.normalDay, DelveCore::IsHiddenByAttributes(list, false, false)) << what;
    EXPECT_EQ(c.normalNight, DelveCore::IsHiddenByAttributes(list, false, true)) << what;
    EXPECT_EQ(c.ghostDay, DelveCore::IsHiddenByAttributes(list, true, false)) << what;
    EXPECT_EQ(c.ghostNight, DelveCore::IsHiddenByAttributes(list, true, true)) << what;
  }
}

TEST(AttributeTest, LoadReadsDataKeepsRepeatsAndSkipsUnknownNames) {
  LocAttributeList list;
  Load(list, "<Attributes><pivot><Pivot>12.5, 40</Pivot></pivot><PIVOT/><hidden-beneath>"
             "<CoverExtractId>7</CoverExtractId></hidden-beneath><hidden-beneath/><sparkle/></Attributes>");
  // PIVOT and sparkle leave no gap, so the second hidden-beneath has index 2.
  EXPECT_EQ((std::vector<std::wstring>{L"pivot", L"hidden-beneath", L"hidden-beneath"}), Names(list));
  // Asserted, because the next line dereferences the result.
  ASSERT_TRUE(list.GetAttribute<DelveCore::LocAttributePivot>());
  EXPECT_EQ(tsr::PointT<float>(12.5f, 40), list.GetAttribute<DelveCore::LocAttributePivot>()->GetPivot());
  // Of two equal names the first is found, and the typed getter agrees: it returns the one with
  // cover 7.
  EXPECT_EQ(1, list.FindAttribute(L"hidden-beneath"));
  EXPECT_EQ(7, list.GetAttribute<DelveCore::LocAttributeHiddenBeneath>()->GetCover());
  EXPECT_TRUE(static_cast<DelveCore::LocAttributeHiddenBeneath*>(list.GetAttributes()[2])->IsEmpty());
  EXPECT_EQ(-1, list.FindAttribute(L"ghost-world"));
  EXPECT_FALSE(list.GetAttribute(L"ghost-world"));
}

TEST(AttributeTest, APivotWithoutAPointFailsToLoad) {
  // A missing child and a child with one number instead of two give the same error.
  for (const char* xml :
       {"<Attributes><pivot/></Attributes>", "<Attributes><pivot><Pivot>1</Pivot></pivot></Attributes>"}) {
    LocAttributeList list;
    try {
      Load(list, xml);
      ADD_FAILURE() << xml;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(L"Missing or invalid child: Pivot")) << xml;
    }
  }
}

// The flag says whether the attribute shall be present: true replaces one of the same kind or
// appends it, false removes it.
TEST(AttributeTest, SetAttributeReplacesInPlaceOrRemoves) {
  LocAttributeList list;
  Load(list, "<Attributes><normal-world/><pivot><Pivot>1, 2</Pivot></pivot><ghost-world/></Attributes>");
  list.SetAttribute(DelveCore::LocAttributePivot(tsr::PointT<float>(5, 6)), true);
  EXPECT_EQ((std::vector<std::wstring>{L"normal-world", L"pivot", L"ghost-world"}), Names(list));
  EXPECT_EQ(tsr::PointT<float>(5, 6), list.GetAttribute<DelveCore::LocAttributePivot>()->GetPivot());
  list.SetAttribute(DelveCore::LocAttributeHideAtDay(), false);
  // Removing a kind that is not in the list leaves all three entries.
  EXPECT_EQ(3u, list.GetAttributes().size());
  list.SetAttribute(DelveCore::LocAttributeNormalWorld(), false);
  list.SetAttribute(DelveCore::LocAttributeHideAtNight(), true);
  EXPECT_EQ((std::vector<std::wstring>{L"pivot", L"ghost-world", L"hide-at-night"}), Names(list));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

// A factory registered later than the known one is asked after it.
class SparkleFactory : public DelveCore::LocAttributeFactory {
public:
  DelveCore::LocAttribute* CreateAttribute(const std::wstring& name) override {
    // Both names give a ghost-world, so the resulting name tells which factory answered.
    return name == L"sparkle" || name == L"pivot" ? new DelveCore::LocAttributeGhostWorld() : nullptr;
  }
};

TEST(AttributeTest, RegisteredFactoriesAreAskedInOrder) {
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  DelveCore::LocAttributeManager::Instance().RegisterFactory(new SparkleFactory);
  LocAttributeList list;
  Load(list, "<Attributes><sparkle/><pivot><Pivot>0, 0</Pivot></pivot></Attributes>");
  // The known factory has no sparkle, so the new one is asked; pivot is answered before the new
  // one gets its turn.
  EXPECT_EQ((std::vector<std::wstring>{L"ghost-world", L"pivot"}), Names(list));
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  // The fresh manager no longer knows sparkle, and loading also drops the two attributes the list
  // held before.
  Load(list, "<Attributes><sparkle/></Attributes>");
  EXPECT_TRUE(list.IsEmpty());
}

} // namespace
