// Collectors of word-list tasks: the choice of sub-tasks, the events of
// found and vanished objects, the search help and the flight destinations.
#include "DelveCore/Level/HOTestSupport.h"
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/SearchDisplayText.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using DelveCore::HOCollector;
using DelveCore::Location;
using DelveCore::LocObject;
using DelveCore::SearchPoolHOCollector;
using hotest::Find;
using hotest::Object;
using hotest::Search;
using tsr::RefCounterPtr;

// Fixture for collectors over a small location built from object specs. A test builds the location
// with Make, may change object states or store a choice, then calls Collect; the recorder is
// attached there, so it hears only what happens after the collector has been built. The recorder
// is one per test and isn't emptied between collectors, so a test with several of them sees their
// events in one list.
class HOCollectorTest : public loctest::DataFolderTest {
protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // The screens are built over the temp folder, so the base set-up has to run first; TearDown
    // goes the opposite way and drops them before the base cleans up.
    screens = std::make_unique<loctest::ScreenFixture>(temp);
  }
  void TearDown() override {
    screens.reset();
    DataFolderTest::TearDown();
  }
  // Without withScreen the location never gets rendering initialised, which is enough for tests
  // that look only at choices and counts. Tests that check the click penalty or a flight need it
  // set to true.
  RefCounterPtr<Location> Make(const std::vector<hotest::ObjectSpec>& objects, bool withScreen = false) {
    RefCounterPtr<Location> location = hotest::MakeLocation(temp, objects);
    if (withScreen)
      location->InitializeRendering(*screens->screen, tsr::ProgressInfo::NoProgress());
    return location;
  }
  // Goes through the real factory, so the choice of sub-tasks happens inside this call. With an
  // empty block list the pool offers nothing, and the sub-tasks come from a choice stored
  // beforehand with StoreChoice.
  RefCounterPtr<SearchPoolHOCollector> Collect(Location& location, const std::vector<std::string>& blocks) {
    const RefCounterPtr<DelveCore::HOTask> task = hotest::WordList(blocks);
    RefCounterPtr<HOCollector> collector =
        DelveCore::HOCollectorFactory::CreateHOCollector(location, nullptr, *task);
    // The cast gives null both for a missing collector and for one of another class, so callers
    // can test the result. The reference taken here keeps the collector alive once the local
    // pointer goes.
    RefCounterPtr<SearchPoolHOCollector> pool = dynamic_cast<SearchPoolHOCollector*>(collector.Get());
    if (pool)
      pool->AddSink(recorder);
    return pool;
  }

  std::unique_ptr<loctest::ScreenFixture> screens;
  hotest::CollectorRecorder recorder;
};

TEST_F(HOCollectorTest, ChoosesOnlyFindableIdsOnceAndStoresTheChoice) {
  RefCounterPtr<Location> location =
      Make({Search("cup", 1, "cup"), Search("plate", 2, "plate"), Search("bowl", 3, "bowl"),
            Search("spoon", 4, "spoon"), Search("knife", 5, "knife")});
  // Three of the first block's four ids are ruled out in different ways: plate is already found,
  // bowl is hidden and missing names no object. Only cup is left.
  Find(*location, "plate");
  Object(*location, "bowl").State().SetHidden(true);
  tsr::GameRandom::Seed(7);
  // The second block names its objects in two ways: spoon by text id, and ~5 by number, which is
  // the knife, the object with id 5.
  RefCounterPtr<SearchPoolHOCollector> first = Collect(*location, {"cup,plate,bowl,missing", "spoon,~5"});
  ASSERT_TRUE(first);
  std::vector<std::string> chosen = hotest::IdTexts(first->GetSearchIds());
  // The order of the choice depends on the generator, so only a sorted copy is compared with the
  // fixed list. The unsorted one is kept, because the following checks are about order too.
  std::vector<std::string> sorted = chosen;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::vector<std::string>({"cup", "spoon", "~5"}), sorted);
  EXPECT_EQ(chosen, hotest::IdTexts(location->GameState().LevelState().GetSearchObjects()));

  // A resumed task keeps its objects and their order, whatever the generator says.
  first = nullptr;
  // Another seed makes a fresh draw free to come out in another order, so an equal result points
  // to the stored choice.
  tsr::GameRandom::Seed(99);
  RefCounterPtr<SearchPoolHOCollector> again = Collect(*location, {"cup,plate,bowl,missing", "spoon,~5"});
  EXPECT_EQ(chosen, hotest::IdTexts(again->GetSearchIds()));

  // The same generator state and location give the same choice.
  location->GameState().LevelState().SetSearchObjects({});
  again = nullptr;
  // The stored choice has been cleared and the seed is 7 again, as for the first collector. The
  // plate is still found and the bowl still hidden, so the inputs of the draw are the same.
  tsr::GameRandom::Seed(7);
  EXPECT_EQ(chosen,
            hotest::IdTexts(Collect(*location, {"cup,plate,bowl,missing", "spoon,~5"})->GetSearchIds()));
}

TEST_F(HOCollectorTest, APoolOfferingNothingGivesASolvedTaskThatNeverSignals) {
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup"), Search("plate", 2, "plate")});
  Find(*location, "cup");
  // The cup is found already and nothing matches no object, so the task starts with zero sub-tasks
  // and counts as solved at once, without a solved event.
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {"cup,nothing"});
  EXPECT_EQ(0, collector->GetSubTaskCount());
  EXPECT_TRUE(collector->IsHOTaskSolved());
  EXPECT_TRUE(location->GameState().LevelState().GetSearchObjects().empty())
      << "the next collector chooses again";
  // The plate belongs to no sub-task, so finding it must leave even this already solved task
  // silent.
  Find(*location, "plate");
  EXPECT_TRUE(recorder.events.empty());
  // A released collector no longer listens to the location.
  collector = nullptr;
  // The found flag is taken back so that the next Find is a real change of state again; otherwise
  // the silence afterwards would prove little.
  Object(*location, "plate").State().SetObjectFound(false);
  Find(*location, "plate");
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(HOCollectorTest, ObjectsOfOneNameCountDownToTheStrike) {
  // Three objects with different names share the text id cup, so one sub-task stands for all
  // three. Finding goes by object name, the display text by text id.
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup"), Search("cup2", 2, "cup"),
                                           Search("cup3", 3, "cup"), Search("plate", 4, "plate")},
                                          true);
  hotest::StoreChoice(*location, {"cup", "plate"});
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {});
  EXPECT_TRUE(screens->screen->clickOvercast) << "a running task switches the click penalty on";
  // The count prefix shows the objects still to find and disappears at the last one: 3x cup, 2x
  // cup, cup. Index 2 lies past the two sub-tasks and gives an empty text.
  EXPECT_EQ(L"3x cup", collector->GetSubTaskDisplayText(0));
  EXPECT_EQ(L"plate", collector->GetSubTaskDisplayText(1));
  EXPECT_EQ(L"", collector->GetSubTaskDisplayText(2));
  EXPECT_EQ(4, collector->GetAllSearchObjectsCount());

  Find(*location, "cup2");
  EXPECT_EQ(L"2x cup", collector->GetSubTaskDisplayText(0));
  Find(*location, "cup");
  EXPECT_EQ(L"cup", collector->GetSubTaskDisplayText(0));
  // Of the four objects cup2 and cup are gone, which leaves cup3 and the plate.
  EXPECT_EQ(2, collector->GetRemainingSearchObjectsCount());
  Find(*location, "plate");
  EXPECT_TRUE(screens->screen->clickOvercast);
  Find(*location, "cup3");
  // A done event comes for each found object, not just for the last of its sub-task. The sign
  // tells whether the sub-task was complete at that moment: minus for the first two cups, plus for
  // the plate and the third cup. Solved follows the last done event.
  EXPECT_EQ((std::vector<std::string>{"done 0 -", "done 0 -", "done 1 +", "done 0 +", "solved"}),
            recorder.events);
  EXPECT_EQ(0, collector->GetRemainingSearchObjectsCount());
  EXPECT_FALSE(screens->screen->clickOvercast) << "a solved task switches it off";
}

TEST_F(HOCollectorTest, AnObjectOfTwoSubTasksCountsForTheFirst) {
  RefCounterPtr<Location> location = Make({Search("plate", 1, "plate"), Search("cup", 7, "cup"),
                                           Search("bowl", 3, "bowl"), Search("fork", 4, "fork")});
  // The cup has the text id cup and the number 7, so it matches sub-task 1 as well as sub-task 3.
  hotest::StoreChoice(*location, {"plate", "cup", "bowl", "~7"});
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {});
  EXPECT_EQ(1, collector->FindSearchTask(Object(*location, "cup")));
  EXPECT_EQ(-1, collector->FindSearchTask(Object(*location, "fork")));
  DelveCore::HOCollector::Objects all;
  collector->GetAllSearchObjects(all);
  // The full list goes sub-task by sub-task, so the shared cup appears twice.
  EXPECT_EQ((std::vector<std::string>{"plate", "cup", "bowl", "cup"}), hotest::Names(all));
  Find(*location, "cup");
  // Only the first matching sub-task is reported. Sub-task 3 becomes done without an event of its
  // own, while plate and bowl keep the task open.
  EXPECT_EQ((std::vector<std::string>{"done 1 +"}), recorder.events);
  EXPECT_TRUE(collector->IsSubTaskDone(3)) << "its only object has vanished";
  EXPECT_FALSE(collector->IsHOTaskSolved());
}

TEST_F(HOCollectorTest, AFlyingObjectIsFoundButNotVanished) {
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup"), Search("plate", 2, "plate")}, true);
  // With the loop running, a found object is handed to the screen as a vanish effect, and the
  // collector counts it only when that effect reaches the interface.
  screens->screen->SetLocationLoopRunning(true);
  hotest::StoreChoice(*location, {"cup", "plate"});
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {});
  const hotest::TestHOBinding binding;
  collector->SetActiveSubTask(0, binding, nullptr);
  collector->SetActiveSubTask(1, binding, nullptr);
  EXPECT_EQ("task", hotest::BindingKind(Object(*location, "cup")));

  Find(*location, "cup");
  ASSERT_EQ(1u, screens->screen->vanish.size());
  EXPECT_FALSE(collector->IsSubTaskDone(0)) << "still flying";
  EXPECT_EQ(2, collector->GetRemainingSearchObjectsCount());
  // The list starts with the cup on purpose: its absence afterwards shows that this call replaces
  // the contents.
  DelveCore::HOCollector::Objects help = {&Object(*location, "cup")};
  collector->GetAllObjectsForSearchHelp(help);
  EXPECT_EQ((std::vector<std::string>{"plate"}), hotest::Names(help)) << "replaced, without the found object";
  // Repeated because a single call could miss a pick that varies from call to call. Clearing first
  // keeps each pass independent of the one before.
  for (int i = 0; i < 20; ++i) {
    help.clear();
    collector->GetObjectsForSearchHelp(help);
    EXPECT_EQ((std::vector<std::string>{"plate"}), hotest::Names(help));
  }
  EXPECT_TRUE(recorder.events.empty());

  // Ending the flight is what completes the sub-task; the found flag was set long before and
  // raised no event.
  screens->screen->vanish[0]->ReachInterface();
  EXPECT_TRUE(collector->IsSubTaskDone(0));
  EXPECT_EQ((std::vector<std::string>{"done 0 +"}), recorder.events);
}

// A recognisable position, different from the (0, 0) that TestUIBinding reports when it has none.
class FixedPosition : public DelveCore::PositionBinding {
public:
  tsr::PointT<float> GetPositionBinding() const override { return tsr::PointT<float>(5, 6); }
};

TEST_F(HOCollectorTest, ActivationGivesEachKindItsDestination) {
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup"),
                                           Search("cup2", 2, "cup"),
                                           {"Inventory", "key", 3, "key"},
                                           Search("fork", 4, "fork")});
  Object(*location, "cup2").State().SetHidden(true);
  hotest::StoreChoice(*location, {"cup", "key"});
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {});
  const hotest::TestHOBinding binding;
  collector->SetActiveSubTask(0, binding, new FixedPosition);
  collector->SetActiveSubTask(1, binding, new FixedPosition);
  // Only sub-tasks 0 and 1 exist; activating index 2 has to pass without touching any object,
  // which the fork confirms below.
  collector->SetActiveSubTask(2, binding, new FixedPosition);
  EXPECT_EQ("task", hotest::BindingKind(Object(*location, "cup")));
  EXPECT_EQ(tsr::PointT<float>(5, 6), Object(*location, "cup").GetUIBinding()->GetPositionBinding());
  EXPECT_EQ("none", hotest::BindingKind(Object(*location, "cup2"))) << "hidden objects are not activated";
  EXPECT_FALSE(dynamic_cast<DelveCore::LocSearch&>(Object(*location, "cup2")).IsActiveForSearch());
  EXPECT_EQ("inventory", hotest::BindingKind(Object(*location, "key"))) << "without an inventory item";
  EXPECT_TRUE(dynamic_cast<DelveCore::LocSearch&>(Object(*location, "key")).IsActiveForSearch());
  EXPECT_EQ("none", hotest::BindingKind(Object(*location, "fork")));

  // The base help offers the active objects not found yet.
  DelveCore::HOCollector::Objects help = {&Object(*location, "fork")};
  // The qualified call bypasses the search pool's override. The base version appends, so the fork
  // put in beforehand stays in front, and the hidden cup2 is missing because it was never
  // activated.
  collector->HOCollector::GetAllObjectsForSearchHelp(help);
  EXPECT_EQ((std::vector<std::string>{"fork", "cup", "key"}), hotest::Names(help)) << "appended";
}

TEST_F(HOCollectorTest, CheatSolveFindsEveryAvailableObject) {
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup"), Search("cup2", 2, "cup"),
                                           Search("plate", 3, "plate"), Search("fork", 4, "fork")});
  // A hidden object neither gets found nor holds the task open: finding the one visible cup
  // completes sub-task 0 straight away.
  Object(*location, "cup2").State().SetHidden(true);
  hotest::StoreChoice(*location, {"cup", "plate"});
  RefCounterPtr<SearchPoolHOCollector> collector = Collect(*location, {});
  collector->CheatSolve();
  EXPECT_TRUE(collector->IsHOTaskSolved());
  EXPECT_FALSE(Object(*location, "cup2").State().IsObjectFound());
  EXPECT_FALSE(Object(*location, "fork").State().IsObjectFound());
  EXPECT_EQ((std::vector<std::string>{"done 0 +", "done 1 +", "solved"}), recorder.events);
  DelveCore::HOCollector::Objects help;
  collector->GetObjectsForSearchHelp(help);
  EXPECT_TRUE(help.empty()) << "a solved task offers nothing";
}

// A task of a kind without a collector.
class OtherTask : public DelveCore::HOTask {
public:
  explicit OtherTask(DelveCore::e_HOTaskType type) : m_type(type) {}
  DelveCore::e_HOTaskType GetTaskType() const override { return m_type; }
  void Save(tsr::XmlNode&, tsr::XmlNode&) const override {}
  void Load(const tsr::SettingsNode&, const tsr::SettingsNode&) override {}

private:
  DelveCore::e_HOTaskType m_type;
};

TEST_F(HOCollectorTest, TheFactoryBuildsByKind) {
  RefCounterPtr<Location> location = Make({Search("cup", 1, "cup")});
  RefCounterPtr<DelveCore::HOTask> pictures = new DelveCore::PictureListHOTask;
  // Picture lists share the collector class of word lists; the collector still reports the type of
  // the task it was made from.
  RefCounterPtr<HOCollector> collector =
      DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *pictures);
  ASSERT_TRUE(dynamic_cast<SearchPoolHOCollector*>(collector.Get()));
  EXPECT_EQ(DelveCore::e_HOTaskType_PictureList, collector->GetTaskType());
  for (const auto type : {DelveCore::e_HOTaskType_WordTask, DelveCore::e_HOTaskType_DragDrop}) {
    RefCounterPtr<DelveCore::HOTask> other = new OtherTask(type);
    EXPECT_FALSE(DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *other)) << type;
  }
  // Here the type value says word list but the class does not fit, so the factory has to return
  // null rather than rely on the value alone.
  RefCounterPtr<DelveCore::HOTask> odd = new OtherTask(DelveCore::e_HOTaskType_WordList);
  EXPECT_FALSE(DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *odd))
      << "a word list that is no search-pool task";
}

} // namespace
