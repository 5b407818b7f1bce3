// Trophy definitions, their texts, and the collected trophies of a saved game.
#include "DelveCore/Game/InventoryTestSupport.h"
#include "Support/LocaleDoubles.h"

#include <DelveCore/Game/TrophyList.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Tools/InfoMailCenter.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::TrophyInfo;
using DelveCore::TrophyList;
using tsr::RefCounterPtr;

using Ids = std::vector<std::wstring>;

// Checks how a trophy list reads its definitions and texts from XML and keeps the ids collected in
// a game. SetUp writes the framework, project and text files and loads the locale, and each test
// then builds its own list from them. Ids enter the collection through direct calls, a loaded save
// or signals from the mail and Facebook singletons. The collection is ordered and free of
// duplicates, and it does not depend on the definitions.
class TrophyListTest : public invtest::DataFolder {
protected:
  // The base SetUp runs before the first Put, and the files are written before the locale is
  // loaded, so that the texts are there to be read.
  void SetUp() override {
    DataFolder::SetUp();
    Put("xml/framework.xml", "<framework><GameTitle>Mirewood</GameTitle></framework>");
    // The keys inside an entry choose its class. Both and Streak share HOCount, but HOTime makes
    // the first a speed trophy; Streak2 shows that HOCount alone, without HOPeriod, is enough for
    // the per-second kind.
    Put("xml/project.xml", R"(<project><Trophies>
  <Both><HOTime>60</HOTime><HOCount>3</HOCount><Points>20</Points><GameCenterID>gc.both</GameCenterID></Both>
  <Streak><HOCount>3</HOCount><HOPeriod>5</HOPeriod></Streak>
  <Night><PlayStartHour>22</PlayStartHour><PlayEndHour>2</PlayEndHour></Night>
  <Plain><Facebook>true</Facebook><WithPopup>true</WithPopup><Icon>gfx/plain</Icon></Plain>
  <Streak2><HOCount>5</HOCount></Streak2>
</Trophies></project>)");
    // The placeholder stands twice in each Facebook text, once apart and once side by side, so
    // replacing just the first match would fail the test.
    Put("xml/text_project.xml", R"(<Texts><Trophies><Plain>
  <Title><EN>Plain title</EN></Title><Text><EN>Plain text</EN></Text>
  <FacebookTitle><EN>{gametitle} and {gametitle}</EN></FacebookTitle>
  <FacebookText><EN>Won in {gametitle}{gametitle}.</EN></FacebookText>
</Plain></Trophies></Texts>)");
    mwtest::TwoLanguages persist;
    tsr::Locale::Instance().LoadLocale(persist);
  }
};

TEST_F(TrophyListTest, DefinitionsTakeTheirKindFromTheirKeys) {
  const RefCounterPtr<TrophyList> list = new TrophyList;
  ASSERT_EQ(5u, list->GetTrophies().size());
  const struct {
    const wchar_t* id;
    const std::type_info& kind;
  } cases[] = {
      {L"Both", typeid(DelveCore::TrophyInfoHOSpeed)},
      {L"Streak", typeid(DelveCore::TrophyInfoHOPerSecond)},
      {L"Night", typeid(DelveCore::TrophyInfoPlayTime)},
      {L"Plain", typeid(TrophyInfo)},
      {L"Streak2", typeid(DelveCore::TrophyInfoHOPerSecond)},
  };
  for (const auto& c : cases) {
    RefCounterPtr<TrophyInfo> info;
    ASSERT_TRUE(list->GetTrophyInfo(c.id, info)) << invtest::Narrow(c.id);
    EXPECT_EQ(c.id, info->GetId());
    // On a reference to a polymorphic class typeid gives the dynamic type, so the comparison
    // demands the exact class. A derived trophy would not pass as a plain TrophyInfo for the Plain
    // entry.
    const TrophyInfo& trophy = *info;
    EXPECT_TRUE(typeid(trophy) == c.kind) << invtest::Narrow(c.id);
  }
  RefCounterPtr<TrophyInfo> info;
  EXPECT_FALSE(list->GetTrophyInfo(L"Missing", info));

  TrophyList::Trophies streaks;
  // Picks by class and keeps the order of the file, so Streak comes before Streak2 although Night
  // and Plain lie between them.
  list->GetTrophiesByType<DelveCore::TrophyInfoHOPerSecond>(streaks);
  ASSERT_EQ(2u, streaks.size());
  EXPECT_EQ(L"Streak", streaks[0]->GetId());
  EXPECT_EQ(L"Streak2", streaks[1]->GetId());
  const auto& streak = dynamic_cast<const DelveCore::TrophyInfoHOPerSecond&>(*streaks[0]);
  EXPECT_EQ(3, streak.GetObjectCount());
  EXPECT_EQ(5.0f, streak.GetPeriod());
  // The fixed indexes follow the order in project.xml: Both is 0, Night 2 and Plain 3. Moving an
  // entry there breaks these lines, as a dynamic_cast of a reference to the wrong class throws
  // std::bad_cast.
  const auto& both = dynamic_cast<const DelveCore::TrophyInfoHOSpeed&>(*list->GetTrophies()[0]);
  EXPECT_EQ(60.0f, both.GetTime());
  EXPECT_EQ(20, both.GetPoints());
  EXPECT_EQ(L"gc.both", both.GetGameCenterId());
  const auto& night = dynamic_cast<const DelveCore::TrophyInfoPlayTime&>(*list->GetTrophies()[2]);
  // The hours are kept as written, so a start of 22 with an end of 2 describes a span over
  // midnight and is not reordered.
  EXPECT_EQ(22, night.GetStartHour());
  EXPECT_EQ(2, night.GetEndHour());
  EXPECT_EQ(0, night.GetPlayDurationMinutes());
  const TrophyInfo& plain = *list->GetTrophies()[3];
  EXPECT_TRUE(plain.IsForFacebook() && plain.IsWithPopup());
  EXPECT_FALSE(both.IsForFacebook() || both.IsWithPopup());
  EXPECT_EQ(L"gfx/plain", plain.GetIcon());
  // Keys absent from an entry read as empty text, zero or false.
  EXPECT_EQ(L"", plain.GetFacebookIconURL());
  EXPECT_EQ(0, plain.GetPoints());
}

TEST_F(TrophyListTest, TextsReplaceEveryGameTitle) {
  const RefCounterPtr<TrophyList> list = new TrophyList;
  RefCounterPtr<TrophyInfo> plain;
  ASSERT_TRUE(list->GetTrophyInfo(L"Plain", plain));
  EXPECT_EQ(L"Plain title", plain->GetTitle());
  EXPECT_EQ(L"Plain text", plain->GetText());
  EXPECT_EQ(L"Mirewood and Mirewood", plain->GetFacebookTitle());
  EXPECT_EQ(L"Won in MirewoodMirewood.", plain->GetFacebookText());
}

TEST_F(TrophyListTest, CollectSaveAndLoad) {
  const RefCounterPtr<TrophyList> list = new TrophyList;
  EXPECT_TRUE(list->GetCollectedTrophies().empty()) << "the info mail is never sent here";
  EXPECT_TRUE(list->CollectTrophy(L"Streak"));
  // Collecting an id a second time returns false and leaves the collection as it was.
  EXPECT_FALSE(list->CollectTrophy(L"Streak"));
  // This id, SharpEye, has no entry in the project.xml of this test, so collecting does not
  // require a definition.
  EXPECT_TRUE(list->CollectTrophy(TrophyList::GetHONoHintTrophyId()));
  EXPECT_TRUE(list->IsCollected(L"SharpEye"));
  EXPECT_FALSE(list->IsCollected(L"Plain"));
  const RefCounterPtr<tsr::SettingsNode> saved =
      invtest::SaveAndRead([&](tsr::XmlNode& node) { list->SaveGameState(node); });
  // The ids are saved as one comma-separated string in the order of collection.
  EXPECT_EQ(L"Streak,SharpEye", saved->GetString(L"CollectedTrophies", L""));

  // A null node empties the collection instead of leaving Streak and SharpEye from before.
  list->LoadGameState(nullptr);
  EXPECT_TRUE(list->GetCollectedTrophies().empty()) << "a save without trophies";
  // Loading trims blanks, skips the empty item and drops the repeated Plain, but keeps Unknown
  // although nothing defines it. Four items thus become two: Plain and Unknown.
  list->LoadGameState(
      invtest::SavedNode("<T><CollectedTrophies>Plain , Unknown,,Plain</CollectedTrophies></T>").Get());
  EXPECT_EQ((Ids{L"Plain", L"Unknown"}), list->GetCollectedTrophies());
  // A load replaces what was collected; Plain and Unknown must not remain beside the saved ids.
  list->LoadGameState(saved.Get());
  EXPECT_EQ((Ids{L"Streak", L"SharpEye"}), list->GetCollectedTrophies());
  list->ResetGameState();
  EXPECT_TRUE(list->GetCollectedTrophies().empty());
  // Collects one trophy again after the reset, so that ClearTrophies has something to remove.
  list->CollectTrophy(L"Plain");
  list->ClearTrophies();
  EXPECT_TRUE(list->GetCollectedTrophies().empty());
}

TEST_F(TrophyListTest, ServiceEventsCollectTheirTrophies) {
  // The services never send these here; the test sends them itself.
  tsr::Facebook& network = tsr::Facebook::Instance();
  {
    // The inner block sets the list's lifetime: the last reference goes at its closing brace,
    // before the signals are sent once more.
    const RefCounterPtr<TrophyList> list = new TrophyList;
    // With false as the second argument the mail event collects nothing; with true it collects
    // Subscriber, and the repeated event adds no second copy.
    tsr::InfoMailCenter::Instance().FireMailSent(false, false);
    EXPECT_TRUE(list->GetCollectedTrophies().empty());
    tsr::InfoMailCenter::Instance().FireMailSent(false, true);
    tsr::InfoMailCenter::Instance().FireMailSent(false, true);
    network.Signal(&tsr::FacebookEventSink::OnFacebookPublishedAchievement, network);
    EXPECT_EQ((Ids{L"Subscriber", L"Herald"}), list->GetCollectedTrophies());
  }
  // A freed list is no longer called.
  tsr::InfoMailCenter::Instance().FireMailSent(false, true);
  // Nothing is asserted after the block. A list still registered with either sender would be
  // called after its destruction, so the test relies on these two signals running without a crash.
  network.Signal(&tsr::FacebookEventSink::OnFacebookPublishedAchievement, network);
}

TEST_F(TrophyListTest, MissingTrophiesGiveNoDefinitions) {
  // Replaces the file from SetUp before the list is built, as the definitions are expected from
  // the new content.
  Put("xml/project.xml", "<project/>");
  const RefCounterPtr<TrophyList> list = new TrophyList;
  EXPECT_TRUE(list->GetTrophies().empty());
  EXPECT_TRUE(list->CollectTrophy(L"Anything"));
}

} // namespace
