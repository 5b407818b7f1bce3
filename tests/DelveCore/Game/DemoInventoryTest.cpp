// The demo data's items, combinations and trophies.
#include "DelveCore/Game/InventoryTestSupport.h"
#include "Support/LocaleDoubles.h"

#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/TrophyList.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using tsr::RefCounterPtr;

// Checks the demo's item and trophy definitions together with the texts they need. The fixture
// points the shared resource loader at the data directory and loads a locale; each test then
// builds its objects from that data and passes the text ids they give to HasProjectText. Loader
// and locale are singletons, so they are set up and dropped around each test.
class DemoInventoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset, the path becomes ./data, relative to the working directory; with /build it is
    // /build/data.
    const char* binary = std::getenv("MW_BINARY_DIR");
    tsr::ResourceLoader::Instance().SetDataDirectory(
        tsr::CharConv::AToW(std::string(binary ? binary : ".") + "/data"));
    mwtest::TwoLanguages persist;
    tsr::Locale::Instance().LoadLocale(persist);
  }
  void TearDown() override {
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  static bool HasProjectText(const std::wstring& id) {
    bool found = false;
    tsr::TextResourceLoader::Current().Project().GetText(id, &found);
    return found;
  }
};

TEST_F(DemoInventoryTest, ItemsCombineAsDesigned) {
  // Declared before the inventory that is built on it, so it is destroyed after it.
  const auto locations = std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo::NoProgress());
  const RefCounterPtr<DelveCore::Inventory> inventory = new DelveCore::Inventory(*locations);
  for (const wchar_t* name : {L"rope", L"hook", L"battery", L"torch"})
    ASSERT_TRUE(inventory->AddItem(name)) << tsr::CharConv::WToA(name);

  DelveCore::InventoryCombineResult result;
  // A refused pair still fills the result: its failTextId must name a text under Remarks/.
  EXPECT_FALSE(inventory->CombineItems(L"battery", L"rope", result));
  EXPECT_TRUE(HasProjectText(L"Remarks/" + result.failTextId)) << tsr::CharConv::WToA(result.failTextId);
  ASSERT_TRUE(inventory->CombineItems(L"hook", L"rope", result));
  EXPECT_EQ(L"grapple", result.item->GetName());
  // CombineItems only hands back the new item and an index; InsertItem puts it in. The grapple
  // lands among the items, while the flashlight goes to the equipment. With all four ingredients
  // used up, the item list holds just the grapple.
  EXPECT_TRUE(inventory->InsertItem(L"grapple", result.index));
  ASSERT_TRUE(inventory->CombineItems(L"battery", L"torch", result));
  EXPECT_TRUE(result.item->IsEquipment());
  EXPECT_TRUE(inventory->InsertItem(L"flashlight", result.index));
  EXPECT_EQ(std::vector<std::wstring>{L"grapple"}, inventory->GetItems());
  EXPECT_TRUE(inventory->GetEquipment().IsItemInEqipment(L"flashlight"));
  ASSERT_TRUE(inventory->FindItem(L"spiritgoggles"));
  EXPECT_TRUE(inventory->FindItem(L"spiritgoggles")->IsEquipment());
  EXPECT_TRUE(inventory->GetComposer().GetDuplicateNames().empty());

  DelveCore::InventoryComposer::Items items;
  inventory->GetComposer().GetItems(items);
  for (const RefCounterPtr<DelveCore::InventoryItem>& item : items)
    EXPECT_TRUE(HasProjectText(item->GetTextId(true))) << tsr::CharConv::WToA(item->GetName());
}

// No hint, speed and finds in a row.
TEST_F(DemoInventoryTest, ThreeTrophiesWithTitles) {
  const RefCounterPtr<DelveCore::TrophyList> trophies = new DelveCore::TrophyList;
  ASSERT_EQ(3u, trophies->GetTrophies().size());
  // Trophies are checked by position, so their order matters; dynamic_cast gives null for another
  // type.
  EXPECT_TRUE(dynamic_cast<const DelveCore::TrophyInfoHOSpeed*>(trophies->GetTrophies()[1].Get()));
  EXPECT_TRUE(dynamic_cast<const DelveCore::TrophyInfoHOPerSecond*>(trophies->GetTrophies()[2].Get()));
  for (const RefCounterPtr<DelveCore::TrophyInfo>& trophy : trophies->GetTrophies()) {
    EXPECT_TRUE(HasProjectText(L"Trophies/" + trophy->GetId() + L"/Title"))
        << tsr::CharConv::WToA(trophy->GetId());
    EXPECT_EQ(std::wstring::npos, trophy->GetTitle().find(L'?'));
  }
}

} // namespace
