// Collectors of word tasks and drag-and-drop tasks: the choice of sentences,
// their texts and counts, and the sub-tasks of carried objects.
#include "DelveCore/Level/HOTestSupport.h"

#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Level/DragDropHOTask.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Level/WordTaskHOCollector.h>
#include <DelveCore/Level/WordTaskHOTask.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocObject.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/ResourceLoader.h>

#include <Tessera/Nucleus/GameRandom.h>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using DelveCore::DragDropHOCollector;
using DelveCore::HOTask;
using DelveCore::Location;
using DelveCore::LocDrag;
using DelveCore::LocDrop;
using DelveCore::WordTaskHOCollector;
using hotest::Find;
using hotest::Object;
using hotest::Search;
using tsr::RefCounterPtr;

// The factory both creates the task and loads it from the two nodes, so the result can go straight
// to a collector. An empty text argument still gives a HOTask root, as the factory takes a text
// node in any case.
RefCounterPtr<HOTask> Task(const std::string& record, const std::string& text) {
  RefCounterPtr<HOTask> task;
  DelveCore::HOTaskFactory::CreateHOTask(
      *loctest::Settings(loctest::ParseXml("<HOTask>" + record + "</HOTask>")),
      *loctest::Settings(loctest::ParseXml("<HOTask>" + text + "</HOTask>")), task);
  return task;
}

// Element names count from 1 while collectors count sub-tasks from 0, so SubTask(2, "key") is
// index 1 in the checks. The optional mark belongs to the block inside the sub-task.
std::string SubTask(int n, const std::string& ids, bool optional = false) {
  const std::string name = "SearchTask" + std::to_string(n);
  return "<" + name + "><SearchBlock><SearchIds>" + ids + "</SearchIds>" +
         (optional ? "<Optional>true</Optional>" : "") + "</SearchBlock></" + name + ">";
}

// Plural and singular English sentences of a sub-task.
std::string Texts(int n, const std::string& plural, const std::string& singular) {
  // Uses the same element name as SubTask, which is how a sentence finds its sub-task. An empty
  // argument leaves the element out altogether, so a test can have a sub-task with one form or
  // with none.
  const std::string name = "SearchTask" + std::to_string(n);
  std::string xml = "<" + name + ">";
  if (!plural.empty())
    xml += "<Plural><EN>" + plural + "</EN></Plural>";
  if (!singular.empty())
    xml += "<Singular><EN>" + singular + "</EN></Singular>";
  return xml + "</" + name + ">";
}

class CollectorsTest : public loctest::DataFolderTest {
protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // The sentences built here exist in English, so the language is fixed and the results do not
    // depend on what an earlier test selected.
    tsr::Locale::Instance().SetLanguageId("EN", false);
  }
  RefCounterPtr<WordTaskHOCollector> Words(Location& location, const RefCounterPtr<HOTask>& task) {
    // The cast gives null when the factory made another kind of collector, and then no sink is
    // added. The factory's own pointer lives until the end of this statement, by which time the
    // local pointer holds the collector.
    RefCounterPtr<WordTaskHOCollector> collector = dynamic_cast<WordTaskHOCollector*>(
        DelveCore::HOCollectorFactory::CreateHOCollector(location, nullptr, *task).Get());
    if (collector)
      collector->AddSink(recorder);
    return collector;
  }
  hotest::CollectorRecorder recorder;
};

TEST_F(CollectorsTest, ARandomFewOptionalSentencesJoinTheMandatoryOnesInTaskOrder) {
  std::vector<hotest::ObjectSpec> objects;
  std::string record;
  for (int i = 1; i <= 8; ++i) {
    objects.push_back(Search("o" + std::to_string(i), i, "w" + std::to_string(i)));
    // Sub-tasks 1, 3, 5, 7, 8 are optional.
    record += SubTask(i, "w" + std::to_string(i), i % 2 == 1 || i == 8);
  }
  const RefCounterPtr<Location> location = hotest::MakeLocation(temp, objects);
  const std::vector<int> mandatory = {1, 3, 5};
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    // The location keeps the choice between collectors. It is emptied for each seed, since a
    // stored choice would be taken over and no new one drawn.
    location->GameState().LevelState().SetSearchTasks({});
    tsr::GameRandom::Seed(seed);
    const RefCounterPtr<WordTaskHOCollector> words =
        Words(*location, Task("<TaskType>wordtask</TaskType><RandomSubSet>2</RandomSubSet>" + record, ""));
    const std::vector<int>& chosen = words->GetChosenSubTasks();
    // Three mandatory sub-tasks plus two drawn ones make five. They must come in task order, not
    // in the order of drawing, and be stored in the level state as soon as the collector is made.
    ASSERT_EQ(5u, chosen.size()) << seed;
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end())) << seed;
    for (const int i : mandatory)
      EXPECT_NE(chosen.end(), std::find(chosen.begin(), chosen.end(), i)) << seed;
    EXPECT_EQ(chosen, location->GameState().LevelState().GetSearchTasks()) << "stored at once";
  }
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
  // Asking for 9 when five are optional, asking for 0, and leaving the element out all mean no
  // restriction, so all eight sub-tasks are chosen.
  for (const char* subSet : {"<RandomSubSet>9</RandomSubSet>", "<RandomSubSet>0</RandomSubSet>", ""}) {
    location->GameState().LevelState().SetSearchTasks({});
    EXPECT_EQ(all, Words(*location, Task(std::string("<TaskType>wordtask</TaskType>") + subSet + record, ""))
                       ->GetChosenSubTasks())
        << subSet;
  }
  // A resumed level keeps its choice.
  location->GameState().LevelState().SetSearchTasks({2, 6});
  // The stored indexes 2 and 6 are both optional ones. The mandatory 1, 3 and 5 are not added, so
  // a stored choice is used exactly as it stands.
  EXPECT_EQ((std::vector<int>{2, 6}),
            Words(*location, Task("<TaskType>wordtask</TaskType><RandomSubSet>2</RandomSubSet>" + record, ""))
                ->GetChosenSubTasks());
}

TEST_F(CollectorsTest, ASentenceCountsWhatIsLeftAndReplacesTheFirstNumberOnly) {
  const RefCounterPtr<Location> location = hotest::MakeLocation(
      temp, {Search("c1", 1, "candle"), Search("c2", 2, "candle"), Search("c3", 3, "candle"),
             Search("key", 4, "key"), Search("bat", 5, "bat"), Search("cup", 6, "cup")});
  // The hidden candle separates three things tested below: it is left out of the count, yet it is
  // activated for the search and keeps its sub-task open.
  Object(*location, "c3").State().SetHidden(true);
  const RefCounterPtr<WordTaskHOCollector> words =
      Words(*location, Task("<TaskType>wordtask</TaskType>" + SubTask(1, "candle") + SubTask(2, "key") +
                                SubTask(3, "bat"),
                            Texts(1, "Find {number} candles, {number} in all.", "Find the last candle.") +
                                Texts(2, "Only {number} key.", "") + Texts(3, "", "")));
  ASSERT_TRUE(words);
  // Of three candles one is hidden, so 2 is put in. The second {number} stays in the text because
  // just the first is replaced.
  EXPECT_EQ(L"Find 2 candles, {number} in all.", words->GetSubTaskDisplayText(0))
      << "the hidden one not counted";
  EXPECT_EQ(2, words->GetSubtaskSearchObjects(0)) << "hidden objects are not counted";
  EXPECT_EQ(L"Only 1 key.", words->GetSubTaskDisplayText(1)) << "the plural when no singular is there";
  EXPECT_EQ(L"", words->GetSubTaskDisplayText(2));
  // Index 3 is past the last sub-task. It gives an empty text, just like index 2, which exists but
  // has no sentence.
  EXPECT_EQ(L"", words->GetSubTaskDisplayText(3));

  hotest::TestHOBinding binding;
  words->SetActiveSubTask(0, binding, nullptr);
  EXPECT_EQ(0, words->GetActiveSubTask());
  EXPECT_TRUE(dynamic_cast<DelveCore::LocSearch&>(Object(*location, "c3")).IsActiveForSearch())
      << "hidden objects are activated too";
  Find(*location, "c1");
  EXPECT_EQ(L"Find the last candle.", words->GetSubTaskDisplayText(0));
  // One visible candle is left, so the sentence has changed to the singular. Being done is judged
  // by existence and not by visibility, so the hidden candle holds the sub-task open.
  EXPECT_FALSE(words->IsSubTaskDone(0)) << "the hidden candle still exists";
  Find(*location, "cup");
  Find(*location, "c2");
  // The events tell the index and whether that sub-task is finished. After c2 no visible candle is
  // left, but the hidden one still exists, so the last entry has a minus.
  EXPECT_EQ((std::vector<std::string>{"done 0 -", "done -1 +", "done 0 -"}), recorder.events)
      << "an object of no sub-task signals -1";
  // Once the hidden candle no longer exists, the sub-task is done without anything being found.
  // The 2 objects remaining are the key and the bat.
  Object(*location, "c3").State().SetExisting(false);
  EXPECT_TRUE(words->IsSubTaskDone(0));
  EXPECT_EQ(2, words->GetRemainingSearchObjects());
  recorder.events.clear();
  Find(*location, "key");
  Find(*location, "bat");
  // The key and the bat each complete their sub-task, and with the bat nothing remains open, so
  // "solved" follows directly after its event.
  EXPECT_EQ((std::vector<std::string>{"done 1 +", "done 2 +", "solved"}), recorder.events);
  EXPECT_TRUE(words->IsSubTaskDone(5)) << "outside the range";
}

class DragDropCollectorTest : public CollectorsTest {
protected:
  void SetUp() override {
    CollectorsTest::SetUp();
    location = hotest::MakeShelves();
  }
  void TearDown() override {
    // The recorder is a fixture member, so it is taken off before the collector is released. The
    // collector goes before the location it was made for, and the base class cleans up last.
    if (collector)
      collector->RemoveSink(recorder);
    collector = nullptr;
    location = nullptr;
    CollectorsTest::TearDown();
  }
  // Texts are supplied for the first two sub-tasks, whatever the test passes, so a third one has
  // no sentence of its own. The created collector is asserted before the recorder is attached to
  // it.
  void Start(const std::string& subTasks) {
    collector = dynamic_cast<DragDropHOCollector*>(
        DelveCore::HOCollectorFactory::CreateHOCollector(
            *location, nullptr,
            *Task("<TaskType>dragdrop</TaskType>" + subTasks,
                  "<DragDropTask1><EN>First</EN></DragDropTask1><DragDropTask2><EN>Second</EN></"
                  "DragDropTask2>"))
            .Get());
    ASSERT_TRUE(collector);
    collector->AddSink(recorder);
  }
  LocDrag& Drag(const std::string& name) { return dynamic_cast<LocDrag&>(Object(*location, name)); }
  LocDrop& Target(const std::string& name) { return dynamic_cast<LocDrop&>(Object(*location, name)); }
  int Next() {
    // Starts at -2, a value different from the -1 reported when no sub-task is left, so a call
    // that never writes its result would be noticed.
    int subTask = -2;
    collector->StartNextSubTask(subTask);
    return subTask;
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    // Swapping empties the recorder, so each call returns what happened since the previous one and
    // the expectations stay short.
    heard.swap(recorder.events);
    return heard;
  }

  RefCounterPtr<Location> location;
  RefCounterPtr<DragDropHOCollector> collector;
};

TEST_F(DragDropCollectorTest, SubTasksRunForwardAndTheLastDropSolves) {
  // The sub-tasks deliberately do not follow the family numbers. Family 3 has no target on the
  // shelves, family 1 has two objects and family 2 has one, so the first sub-task is done from the
  // start and work begins at index 1.
  Start("<DragDropTask1><FamilyName>3</FamilyName></DragDropTask1>"
        "<DragDropTask2><FamilyName>1</FamilyName></DragDropTask2>"
        "<DragDropTask3><FamilyName>2</FamilyName></DragDropTask3>");
  EXPECT_EQ(-1, collector->GetActiveSubTaskIndex());
  EXPECT_TRUE(collector->IsSubTaskDone(0)) << "a family without a target";
  EXPECT_FALSE(Drag("1red").IsActiveForSearch());
  EXPECT_EQ(1, Next()) << "the done one is skipped";
  EXPECT_TRUE(Drag("1red").IsActiveForSearch());
  EXPECT_TRUE(Drag("1green").IsActiveForSearch());
  EXPECT_FALSE(Drag("2blue").IsActiveForSearch());
  EXPECT_EQ(L"Second", collector->GetTaskDisplayText(1));
  EXPECT_EQ(L"", collector->GetTaskDisplayText(-1));
  DelveCore::HOCollector::Objects help;
  collector->GetObjectsForSearchHelp(help);
  // The help lists the objects to be carried first and their target after them, for the running
  // sub-task alone.
  EXPECT_EQ((std::vector<std::string>{"1red", "1green", "1"}), hotest::Names(help));

  // A drop for a family that is not being asked for still succeeds and fills its target. It
  // signals nothing, but it finishes sub-task 2 ahead of its turn.
  EXPECT_TRUE(Target("2").Drop(Drag("2blue")));
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "another family's drop is not counted";
  EXPECT_TRUE(Target("1").Drop(Drag("1red")));
  EXPECT_EQ(std::vector<std::string>{"text 1"}, Heard());
  EXPECT_TRUE(Target("1").Drop(Drag("1green")));
  // The text changes before the sub-task is reported as done. No "solved" comes here, although
  // sub-task 2 is already complete, because index 1 is not the last one.
  EXPECT_EQ((std::vector<std::string>{"text 1", "done 1 +"}), Heard()) << "not the last sub-task";
  // Looking for the next sub-task finds the remaining one done already, so there is none to start.
  // This is the moment the whole task is reported as solved.
  EXPECT_EQ(-1, Next()) << "sub-task 2 was done meanwhile";
  EXPECT_EQ(std::vector<std::string>{"solved"}, Heard());
  help.clear();
  collector->GetObjectsForSearchHelp(help);
  EXPECT_TRUE(help.empty());
}

TEST_F(DragDropCollectorTest, AMemberSubTaskWaitsForItsOwnObject) {
  // The member name leaves out the family number: "green" in family 1 stands for the object
  // "1green".
  Start("<DragDropTask1><FamilyName>1</FamilyName><DragObjectName>green</DragObjectName></DragDropTask1>");
  EXPECT_EQ(0, Next());
  EXPECT_FALSE(Drag("1red").IsActiveForSearch()) << "only the member is asked for";
  // The red book is not asked for, so the test activates it by hand before dropping it. Its drop
  // belongs to the family and changes the text, but the sub-task still waits for the green one.
  Drag("1red").ActivateForSearch();
  EXPECT_TRUE(Target("1").Drop(Drag("1red")));
  EXPECT_EQ(std::vector<std::string>{"text 0"}, Heard()) << "another member changes the text only";
  EXPECT_TRUE(Target("1").Drop(Drag("1green")));
  EXPECT_EQ((std::vector<std::string>{"text 0", "done 0 +", "solved"}), Heard());
}

TEST_F(DragDropCollectorTest, TheCheatDropsEveryOpenSubTask) {
  Start("<DragDropTask1><FamilyName>1</FamilyName></DragDropTask1>"
        "<DragDropTask2><FamilyName>2</FamilyName></DragDropTask2>");
  DelveCore::HOCollector::Objects all;
  collector->GetAllObjectsForSearchHelp(all);
  // Works before any sub-task has been started. It goes through the open sub-tasks in order, each
  // with its objects followed by its target.
  EXPECT_EQ((std::vector<std::string>{"1red", "1green", "1", "2blue", "2"}), hotest::Names(all));
  collector->CheatSolve();
  EXPECT_TRUE(Target("1").IsFilled());
  EXPECT_TRUE(Target("2").IsFilled());
  EXPECT_TRUE(collector->IsHOTaskSolved());
  // The cheat produces the same events as real drops: family 1 has two objects and so gives two
  // text changes before it is done, family 2 has one. "solved" comes once, after the last
  // sub-task.
  EXPECT_EQ((std::vector<std::string>{"text 0", "text 0", "done 0 +", "text 1", "done 1 +", "solved"}),
            Heard());
}

} // namespace

namespace {

// The demo levels: the cellar asks for its two candles left, the hall for its books.
TEST(DemoTaskLevels, TheCellarCountsCandlesAndTheHallAsksForBooks) {
  const char* binary = std::getenv("MW_BINARY_DIR");
  // Must stop the test before the next line, as building a std::string from a null pointer is
  // undefined.
  ASSERT_NE(nullptr, binary) << "run through ctest";
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
  // Earlier tests load documents of the same names from their own folders, so the cache is emptied
  // before the demo data is read.
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<DelveCore::LevelManager> levels =
      new DelveCore::LevelManager(tsr::ProgressInfo::NoProgress());
  const DelveCore::LevelScript* cellarLevel = levels->GetLevel(L"cellar", L"cellar_1");
  const DelveCore::LevelScript* hallLevel = levels->GetLevel(L"hall", L"hall_2");
  // The collectors below take the tasks by reference, so a missing level or task has to end the
  // test here.
  ASSERT_TRUE(cellarLevel && cellarLevel->GetHOTask());
  ASSERT_TRUE(hallLevel && hallLevel->GetHOTask());

  const RefCounterPtr<Location> cellar = new Location(L"cellar", new DelveCore::LocVocabulary);
  cellar->GameState().ResetGameState();
  // The level shows the two candles its task asks for as the task starts.
  for (const wchar_t* candle : {L"candle_left", L"candle_floor"}) {
    RefCounterPtr<DelveCore::LocObject> object;
    ASSERT_TRUE(DelveCore::FindObjectForScript(*cellar, candle, object));
    // Both candles must exist by the time the sentence is built, since the number in "Find 2
    // candles." is counted from the objects and is not written in the text.
    object->State().SetExisting(true);
  }
  const RefCounterPtr<WordTaskHOCollector> words = dynamic_cast<WordTaskHOCollector*>(
      DelveCore::HOCollectorFactory::CreateHOCollector(*cellar, nullptr, *cellarLevel->GetHOTask()).Get());
  ASSERT_TRUE(words);
  ASSERT_EQ(2, words->GetSubTaskCount());
  tsr::Locale::Instance().SetLanguageId("EN", false);
  EXPECT_EQ(L"Find 2 candles.", words->GetSubTaskDisplayText(0));
  // Reading the sentence from the task gives the raw text with {number} still in it, in the
  // language asked for and not the selected one. The collector is what fills in the number.
  EXPECT_EQ(
      L"Finde {number} Kerzen.",
      dynamic_cast<DelveCore::WordTaskHOTask&>(*cellarLevel->GetHOTask()).GetSubTaskText(0, true, L"DE"));
  EXPECT_EQ(L"Find the key to the cellar.", words->GetSubTaskDisplayText(1));

  const RefCounterPtr<Location> hall = new Location(L"hall", new DelveCore::LocVocabulary);
  hall->GameState().ResetGameState();
  const RefCounterPtr<DragDropHOCollector> books = dynamic_cast<DragDropHOCollector*>(
      DelveCore::HOCollectorFactory::CreateHOCollector(*hall, nullptr, *hallLevel->GetHOTask()).Get());
  ASSERT_TRUE(books);
  int subTask = -1;
  // The sub-task index is filled in by this call and then used to fetch the sentence. Help for the
  // whole task still covers both shelves, not just the one started.
  ASSERT_TRUE(books->StartNextSubTask(subTask));
  EXPECT_EQ(L"Put the red and the green book on the left shelf.", books->GetTaskDisplayText(subTask));
  DelveCore::HOCollector::Objects objects;
  books->GetAllObjectsForSearchHelp(objects);
  EXPECT_EQ((std::vector<std::string>{"1red", "1green", "1", "2blue", "2"}), hotest::Names(objects));
  tsr::ResourceLoader::Instance().SetDataDirectory(L"");
}

} // namespace
