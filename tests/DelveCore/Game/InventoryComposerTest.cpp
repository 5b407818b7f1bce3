// Item definitions from "xml/inventory.xml" merged with the locations'
// inventory objects, and the combination rules.
#include "DelveCore/Game/InventoryTestSupport.h"

#include <DelveCore/Game/InventoryComposer.h>

#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::InventoryComposer;
using DelveCore::InventoryItem;
using invtest::FailInfo;
using invtest::InventoryLayers;
using invtest::Item;
using invtest::Narrow;
using invtest::Recipe;
using tsr::RefCounterPtr;

class InventoryComposerTest : public invtest::DataFolder {
protected:
  // Each call builds a new composer, so a test writes its definitions and locations before calling
  // it.
  std::unique_ptr<InventoryComposer> Compose() { return std::make_unique<InventoryComposer>(*Manager()); }
  // Keeps order and repeated names, so one comparison checks both the sequence and which
  // duplicates stay in the list.
  static std::vector<std::wstring> Names(const InventoryComposer& composer) {
    InventoryComposer::Items items;
    composer.GetItems(items);
    std::vector<std::wstring> names;
    for (const RefCounterPtr<InventoryItem>& item : items)
      names.push_back(item->GetName());
    return names;
  }
};

TEST_F(InventoryComposerTest, FileAndLocationDefinitionsMerge) {
  // Three kinds of clash are set up: rope is defined twice, grapple has two recipes and a plain
  // entry, and goggles is equipment that also says it is not custom. The unplaced item has no
  // flag, no recipe and no object in a location.
  Definitions(Item("rope", "<Custom>true</Custom><Group>tools</Group>") +
              Item("lantern", "<Group>light</Group><TextId>LanternTip</TextId>") + Item("unplaced") +
              Item("goggles", "<Equipment>true</Equipment><Custom>false</Custom>") + Item("rope") +
              Recipe("grapple", "rope", "hook") + Recipe("grapple", "rope", "stone") + Item("grapple"));
  // The part of an object's name before the space names the item: "coin a" and "coin b" both stand
  // for coin, and "lantern big" stands for lantern.
  Locations({{"garden", InventoryLayers({{"lantern", 1}, {"coin a", 2}, {"coin b", 3}})},
             {"hall", InventoryLayers({{"lantern big", 4}, {"grapple", 5}})}});
  const auto composer = Compose();

  // The file's order first, then what only the locations define.
  EXPECT_EQ((std::vector<std::wstring>{L"rope", L"lantern", L"goggles", L"grapple", L"grapple", L"coin"}),
            Names(*composer));
  // A name is reported once however often it clashes: grapple has three entries in the file but
  // appears here once. The two coin objects share a location and count as duplicates, while
  // lantern, with one object in each of two locations, does not.
  EXPECT_EQ((std::vector<std::wstring>{L"rope", L"grapple", L"coin"}), composer->GetDuplicateNames());
  // Being listed in the file is not enough for an item that is neither custom, equipment nor
  // composite; it also needs an object in some location.
  EXPECT_FALSE(composer->FindItem(L"unplaced"));
  EXPECT_FALSE(composer->FindItem(L"Rope")) << "names compare exactly";

  const RefCounterPtr<InventoryItem> lantern = composer->FindItem(L"lantern");
  ASSERT_TRUE(lantern);
  EXPECT_FALSE(lantern->IsCustom());
  EXPECT_EQ(L"light", lantern->GetGroupName());
  EXPECT_EQ(L"LanternTip", lantern->GetTextId(false));
  // The last location in tree order gives the default thumbnail.
  EXPECT_EQ(L"gfx/project/game/inventory/lantern big", lantern->GetThumbnailImageSource(true));
  // The file gives lantern no ThumbnailSource, so nothing is left when the default is not asked
  // for.
  EXPECT_EQ(L"", lantern->GetThumbnailImageSource(false));
  // Equipment counts as custom even though the file sets Custom to false.
  EXPECT_TRUE(composer->FindItem(L"goggles")->IsCustom());
  EXPECT_TRUE(composer->FindItem(L"goggles")->IsEquipment());
  const RefCounterPtr<InventoryItem> coin = composer->FindItem(L"coin");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->IsCustom() || coin->IsComposite() || coin->IsEquipment() || coin->IsPermanent());
  // Without a TextId the default is built from the item's name. With one, as for lantern below,
  // true puts the same prefix before the TextId, while false returned it bare.
  EXPECT_EQ(L"InventoryTooltips/coin", coin->GetTextId(true));
  EXPECT_EQ(L"InventoryTooltips/LanternTip", lantern->GetTextId(true));
}

TEST_F(InventoryComposerTest, CombineFindsRecipesInEitherOrder) {
  // The rope and coin pair has two fail entries in opposite order. They describe the same pair, so
  // the first in the file must win whichever way the items are combined.
  Definitions(Item("rope", "<Custom>true</Custom>") + Recipe("grapple", "rope", "hook") +
                  Recipe("grapple", "rope", "stone") + Recipe("torchlight", "torch", "oil"),
              FailInfo("rope", "coin", "Fail/RopeCoin") + FailInfo("coin", "rope", "Fail/Second") +
                  FailInfo("oil", "coin", "Fail/OilCoin"));
  const auto composer = Compose();
  const struct {
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* recipeSecond; // source 2 of the recipe found; null for none
    const wchar_t* failText;
  } cases[] = {
      {L"rope", L"hook", L"hook", L"unchanged"},     {L"hook", L"rope", L"hook", L"unchanged"},
      {L"stone", L"rope", L"stone", L"unchanged"},   {L"rope", L"coin", nullptr, L"Fail/RopeCoin"},
      {L"coin", L"rope", nullptr, L"Fail/RopeCoin"}, {L"coin", L"oil", nullptr, L"Fail/OilCoin"},
      {L"coin", L"hook", nullptr, L"unchanged"},     {L"Rope", L"hook", nullptr, L"unchanged"},
  };
  for (const auto& c : cases) {
    // The preset text shows whether CombineItems wrote anything: it must stay as it is when a
    // recipe is found, and also when the pair has neither recipe nor fail entry, as with coin and
    // hook.
    std::wstring failText = L"unchanged";
    const RefCounterPtr<InventoryItem> item = composer->CombineItems(c.first, c.second, &failText);
    const std::string label = Narrow(c.first) + "+" + Narrow(c.second);
    if (c.recipeSecond) {
      // Stops the test on null, since the checks below dereference the item.
      ASSERT_TRUE(item) << label;
      EXPECT_EQ(L"grapple", item->GetName()) << label;
      // Both recipes make a grapple, so the name alone cannot tell them apart. The sources keep
      // the recipe's order, not the caller's: hook+rope still has hook as its second source.
      EXPECT_EQ(c.recipeSecond, item->GetSourceItems().second.name) << label;
    } else {
      EXPECT_FALSE(item) << label;
    }
    EXPECT_EQ(c.failText, failText) << label;
    // The fail text pointer may be null. Comparing addresses checks that the same item object
    // comes back each time, or null both times when there is no recipe.
    EXPECT_EQ(item.Get(), composer->CombineItems(c.first, c.second, nullptr).Get()) << label;
  }
}

TEST_F(InventoryComposerTest, ItemFieldsAndSetterGuards) {
  Definitions(Item("rope", "<Custom>true</Custom><ThumbnailSource>gfx/rope</ThumbnailSource>"
                           "<AssembleSound>ignored</AssembleSound>") +
              Recipe("grapple", "rope", "hook", false, true, "<AssembleSound>Assemble</AssembleSound>") +
              Item("goggles", "<Equipment>true</Equipment><Permanent>true</Permanent>"));
  Locations({{"garden", InventoryLayers({{"coin", 1}})}});
  const auto composer = Compose();
  const RefCounterPtr<InventoryItem> rope = composer->FindItem(L"rope");
  const RefCounterPtr<InventoryItem> grapple = composer->FindItem(L"grapple");
  const RefCounterPtr<InventoryItem> coin = composer->FindItem(L"coin");
  ASSERT_TRUE(rope && grapple && coin);
  EXPECT_EQ(L"gfx/rope", rope->GetThumbnailImageSource(true));
  EXPECT_EQ(L"", rope->GetAssembleSound());
  EXPECT_EQ(L"Assemble", grapple->GetAssembleSound());
  // The two flags passed to Recipe above, false and true, arrive at the first and second source in
  // that order.
  EXPECT_FALSE(grapple->GetSourceItems().first.disappearAfterCombine);
  EXPECT_TRUE(grapple->GetSourceItems().second.disappearAfterCombine);
  // Goggles has no Custom element; being equipment already makes it custom, so its Permanent flag
  // is accepted.
  EXPECT_TRUE(composer->FindItem(L"goggles")->IsPermanent());

  // A name only for custom or equipment items, permanence only for custom
  // simple items, a sound only for composites.
  coin->SetName(L"renamed");
  // A refused setter does not throw; it leaves the item unchanged, so the checks have to read the
  // values back.
  coin->SetPermanent(true);
  coin->SetAssembleSound(L"Sound");
  EXPECT_EQ(L"coin", coin->GetName());
  EXPECT_FALSE(coin->IsPermanent());
  EXPECT_EQ(L"", coin->GetAssembleSound());
  // Refused because grapple is composite, whereas the same call on rope, a custom simple item,
  // takes effect.
  grapple->SetPermanent(true);
  EXPECT_FALSE(grapple->IsPermanent());
  rope->SetPermanent(true);
  rope->SetName(L"cord");
  EXPECT_TRUE(rope->IsPermanent());
  EXPECT_EQ(L"cord", rope->GetName());

  // Equality looks at the name, kind flags and sources.
  EXPECT_FALSE(rope->Equals(*coin));
  EXPECT_FALSE(RefCounterPtr<InventoryItem>(new InventoryItem)->Equals(*grapple));
}

TEST_F(InventoryComposerTest, BrokenRequiredDataThrowsAndMissingFileIsEmpty) {
  // Each document lacks exactly one required child, and the message must name both the element's
  // path and that child. The fragments hold as much of the path as is needed to show where the
  // error was found.
  const struct {
    std::string document;
    const char* message;
  } broken[] = {
      {"<inventory><InventoryItems><InventoryItem><Group>g</Group></InventoryItem></InventoryItems></"
       "inventory>",
       "inventory/InventoryItems/InventoryItem. Missing or invalid child: Name"},
      {"<inventory><InventoryItems>" +
           Item("x", "<SourceItems>" + invtest::Source("Source1", "a") + "</SourceItems>") +
           "</InventoryItems></inventory>",
       "InventoryItem/SourceItems. Missing or invalid child: Source2"},
      {"<inventory><InventoryItems>" +
           Item("x", "<SourceItems><Source1><DisappearAfterCombine>false</DisappearAfterCombine></Source1>" +
                         invtest::Source("Source2", "b") + "</SourceItems>") +
           "</InventoryItems></inventory>",
       "SourceItems/Source1. Missing or invalid child: Name"},
      {"<inventory><FailInfo><Combination><Source1>a</Source1><Source2>b</Source2></Combination></FailInfo>"
       "</inventory>",
       "inventory/FailInfo/Combination. Missing or invalid child: InfoTextId"},
  };
  for (const auto& c : broken) {
    Put("xml/inventory.xml", c.document);
    try {
      Compose();
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining documents are still tried.
      ADD_FAILURE() << c.document;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::string::npos, Narrow(e.GetText()).find(c.message)) << Narrow(e.GetText());
    }
  }
  std::filesystem::remove(temp.File("data/GameData/xml/inventory.xml"));
  // Deleting the file may not be enough: clearing the cache keeps a copy loaded in the loop above
  // from standing in for it.
  tsr::ResourceLoader::Instance().ClearCache();
  Locations({{"garden", InventoryLayers({{"coin", 1}})}});
  const auto composer = Compose();
  // With no file the locations alone supply the items, so a missing file is no error, unlike an
  // incomplete one.
  EXPECT_EQ(std::vector<std::wstring>{L"coin"}, Names(*composer));
  EXPECT_TRUE(composer->GetDuplicateNames().empty());
}

} // namespace
