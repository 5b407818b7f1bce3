// Word tasks and drag-and-drop tasks: their records, texts and editing.
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Level/DragDropHOTask.h>
#include <DelveCore/Level/WordTaskHOTask.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::DragDropHOTask;
using DelveCore::HOTask;
using DelveCore::HOTaskFactory;
using DelveCore::WordTaskHOTask;
using tsr::RefCounterPtr;

// Wraps both fragments in an HOTask root of their own and hands them to the factory as two
// settings nodes, first the record, then the texts. The result comes back through the out
// parameter. Callers turn it into a concrete kind with a dynamic_cast to a reference, which throws
// if the factory made another kind.
RefCounterPtr<HOTask> Create(const std::string& record, const std::string& text) {
  RefCounterPtr<HOTask> task;
  HOTaskFactory::CreateHOTask(*loctest::Settings(loctest::ParseXml("<HOTask>" + record + "</HOTask>")),
                              *loctest::Settings(loctest::ParseXml("<HOTask>" + text + "</HOTask>")), task);
  return task;
}

// Builds one numbered search task element. The Optional element is left out rather than written as
// false, so a mandatory sub task also covers the case of a missing key. SubTask(3, true, "~4")
// gives a SearchTask3 whose block holds the id ~4 and Optional set to true.
std::string SubTask(int n, bool optional, const std::string& ids = "a") {
  const std::string name = "SearchTask" + std::to_string(n);
  return "<" + name + "><SearchBlock><SearchIds>" + ids + "</SearchIds>" +
         (optional ? "<Optional>true</Optional>" : "") + "</SearchBlock></" + name + ">";
}

// Saves into fresh records and loads a new task of the same kind from them.
template <class Task> RefCounterPtr<Task> RoundTrip(const Task& task) {
  RefCounterPtr<tsr::XmlNode> record;
  RefCounterPtr<tsr::XmlNode> text;
  // Saving fills two separate roots because a task splits into a language-free record and its
  // texts, the same two halves that CreateHOTask takes.
  tsr::XmlFactory::CreateNewRoot(L"HOTask", record);
  tsr::XmlFactory::CreateNewRoot(L"HOTask", text);
  HOTaskFactory::SaveHOTask(task, *record, *text);
  RefCounterPtr<HOTask> loaded;
  HOTaskFactory::CreateHOTask(*loctest::Settings(record), *loctest::Settings(text), loaded);
  // The cast gives null when the loaded task is of another kind, so callers assert the pointer
  // before they use it. The returned pointer is built while the local one still holds the task, so
  // the object survives the return.
  return dynamic_cast<Task*>(loaded.Get());
}

// Eight sub tasks, the first five optional. A random subset can't be larger than the number of
// optional ones: 2 stays 2, while 9 is cut to 5. Zero is a valid setting of its own, and a missing
// element reads as -1.
TEST(WordTaskHOTask, RandomSubSetIsCutToTheOptionalSubTasks) {
  std::string eight;
  for (int i = 1; i <= 8; ++i)
    eight += SubTask(i, i <= 5);
  const struct {
    std::string subSet;
    int expected;
  } cases[] = {
      {"<RandomSubSet>2</RandomSubSet>", 2},
      {"<RandomSubSet>9</RandomSubSet>", 5},
      {"<RandomSubSet>0</RandomSubSet>", 0},
      {"", -1},
  };
  for (const auto& c : cases) {
    // The subset element stands before the sub tasks in the record, so cutting 9 to 5 has to work
    // although the optional ones come later in the document. A fresh task per case keeps one value
    // from leaking into the next.
    const RefCounterPtr<HOTask> task = Create("<TaskType>wordtask</TaskType>" + c.subSet + eight, "");
    auto& words = dynamic_cast<WordTaskHOTask&>(*task);
    EXPECT_EQ(DelveCore::e_HOTaskType_WordTask, words.GetTaskType());
    EXPECT_EQ(8, words.GetSubTaskCount());
    EXPECT_EQ(5, words.GetOptionalSubTaskCount());
    EXPECT_EQ(c.expected, words.GetRandomSubSet()) << c.subSet;
  }
}

// The record offers four candidates and two survive: SearchTask2 has no SearchBlock, and
// SearchTask9 sits inside another element. Index 1 is therefore SearchTask3, and its text must be
// found by element name. Pairing by position would give it the "never read" text of SearchTask2.
TEST(WordTaskHOTask, SubTasksAndTheirTextsStayParallel) {
  const RefCounterPtr<HOTask> task =
      Create("<TaskType>wordtask</TaskType>" + SubTask(1, false, "key1,key2") +
                 "<SearchTask2><Name>no block</Name></SearchTask2><Other>" + SubTask(9, false) + "</Other>" +
                 SubTask(3, true, "~4"),
             "<SearchTask1><Plural><EN>Find {number} keys</EN><DE>{number} Schluessel</DE></Plural>"
             "<Singular><EN>Find a key</EN></Singular></SearchTask1>"
             "<SearchTask2><Plural><EN>never read</EN></Plural></SearchTask2>"
             "<SearchTask3><Plural><EN>Find {number} cups</EN></Plural></SearchTask3>");
  const auto& words = dynamic_cast<const WordTaskHOTask&>(*task);
  ASSERT_EQ(2, words.GetSubTaskCount());
  // The comma in "key1,key2" separates two ids of one block.
  EXPECT_EQ(2u, words.GetSubTask(0)->Objects().size());
  EXPECT_TRUE(words.GetSubTask(1)->IsOptional());
  // An index past the end or below zero gives an empty result instead of failing, and the text
  // getter answers the same indices with an empty string.
  EXPECT_FALSE(words.GetSubTask(2));
  EXPECT_FALSE(words.GetSubTask(-1));
  // Besides the plain hits, the table covers a missing language (0, singular, DE), a missing
  // singular element (index 1) and both kinds of bad index. It is used again on the reloaded copy,
  // so gaps must still be gaps after saving.
  const struct {
    int index;
    bool plural;
    const wchar_t* language;
    const wchar_t* text;
  } texts[] = {
      {0, true, L"EN", L"Find {number} keys"},
      {0, true, L"DE", L"{number} Schluessel"},
      {0, false, L"EN", L"Find a key"},
      {0, false, L"DE", L""},
      {1, true, L"EN", L"Find {number} cups"},
      {1, false, L"EN", L""},
      {2, true, L"EN", L""},
      {-1, true, L"EN", L""},
  };
  for (const auto& t : texts)
    EXPECT_EQ(t.text, words.GetSubTaskText(t.index, t.plural, t.language))
        << t.index << " " << t.plural << " " << tsr::CharConv::WToA(t.language);

  DelveCore::SearchPool pool;
  words.GetSearchPool(pool);
  ASSERT_EQ(2u, pool.Blocks().size());
  // The pool lists the blocks in sub task order and holds the task's own block, not an equal one.
  EXPECT_EQ(words.GetSubTask(1), pool.Blocks()[1]);

  const RefCounterPtr<WordTaskHOTask> copy = RoundTrip(words);
  ASSERT_TRUE(copy);
  ASSERT_EQ(2, copy->GetSubTaskCount());
  // The source record had no random subset, so saving must not turn the -1 into a number that
  // would load as a real limit.
  EXPECT_EQ(-1, copy->GetRandomSubSet());
  // The text "~4" stands for the numeric id 4 and has to survive being written and parsed again.
  EXPECT_EQ(DelveCore::SearchId(4), copy->GetSubTask(1)->Objects().at(0));
  EXPECT_TRUE(copy->GetSubTask(1)->IsOptional());
  for (const auto& t : texts)
    EXPECT_EQ(t.text, copy->GetSubTaskText(t.index, t.plural, t.language));
}

// Blocks and texts are checked as a pair after adding, moving and removing, because a sub task is
// only right if both halves sit at the same index.
TEST(WordTaskHOTask, EditingMovesBlockAndTextsTogether) {
  WordTaskHOTask words;
  for (const wchar_t* text : {L"first", L"second", L"third"}) {
    // The local pointer ends with each pass of the loop, so the names read further down depend on
    // what the task itself keeps.
    RefCounterPtr<DelveCore::SearchPoolBlock> block = new DelveCore::SearchPoolBlock;
    block->SetName(text);
    // Block name and English plural text are the same word, so a move that shifted just one of
    // them would show up as a mismatch. The second, empty set holds the singular texts.
    words.AddSubTask(block.Get(), {{L"EN", text}}, {});
  }
  words.MoveSubTask(0, true);  // nothing above the first
  words.MoveSubTask(2, false); // nothing below the last
  // Index 2 swaps with its upper neighbour: first, second, third becomes first, third, second. The
  // two moves before it must have changed nothing for this order to come out.
  words.MoveSubTask(2, true);
  // With three sub tasks the valid indices are 0 to 2, so 3 and -1 are both ignored.
  words.RemoveSubTask(3);
  words.RemoveSubTask(-1);
  ASSERT_EQ(3, words.GetSubTaskCount());
  const wchar_t* const order[] = {L"first", L"third", L"second"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(order[i], words.GetSubTask(i)->GetName());
    EXPECT_EQ(order[i], words.GetSubTaskText(i, true, L"EN"));
  }
  words.RemoveSubTask(0);
  // After the removal the list is third, second. Adding without arguments appends an empty sub
  // task at index 2, and its text reads as empty rather than repeating one that was there before.
  words.AddSubTask();
  ASSERT_EQ(3, words.GetSubTaskCount());
  EXPECT_EQ(L"third", words.GetSubTask(0)->GetName());
  EXPECT_EQ(L"", words.GetSubTaskText(2, true, L"EN"));
}

// An empty family name drops the sub task together with its text, so DragDropTask3 becomes index
// 1. It has no text element of its own and must read as empty, not pick up "skipped".
TEST(DragDropHOTask, LoadsFamiliesAndSentences) {
  const RefCounterPtr<HOTask> task = Create(
      "<TaskType>dragdrop</TaskType>"
      "<DragDropTask1><FamilyName>vase</FamilyName></DragDropTask1>"
      "<DragDropTask2><FamilyName></FamilyName><DragObjectName>x</DragObjectName></DragDropTask2>"
      "<Other><FamilyName>ignored</FamilyName></Other>"
      "<DragDropTask3><FamilyName>shelf</FamilyName><DragObjectName>book</DragObjectName></DragDropTask3>",
      "<DragDropTask1><EN>Fill the vase</EN><DE>Fuelle die Vase</DE></DragDropTask1>"
      "<DragDropTask2><EN>skipped</EN></DragDropTask2>");
  const auto& drags = dynamic_cast<const DragDropHOTask&>(*task);
  EXPECT_EQ(DelveCore::e_HOTaskType_DragDrop, drags.GetTaskType());
  ASSERT_EQ(2, drags.GetSubTaskCount());
  // Indices 2 and -1 lie outside the two loaded sub tasks and give a record with empty names,
  // which callers can read without checking the index first.
  const struct {
    int index;
    const wchar_t* family;
    const wchar_t* member;
    const wchar_t* english;
  } cases[] = {
      {0, L"vase", L"", L"Fill the vase"},
      {1, L"shelf", L"book", L""},
      {2, L"", L"", L""},
      {-1, L"", L"", L""},
  };
  // Shared by the loaded task and its saved copy, so both must meet the same table. A failed
  // ASSERT leaves just this lambda, not the test.
  const auto check = [&](const DragDropHOTask& loaded) {
    ASSERT_EQ(2, loaded.GetSubTaskCount());
    for (const auto& c : cases) {
      EXPECT_EQ(c.family, loaded.GetSubTask(c.index).FamilyName) << c.index;
      EXPECT_EQ(c.member, loaded.GetSubTask(c.index).DragObjectName) << c.index;
      EXPECT_EQ(c.english, loaded.GetSubTaskText(c.index, L"EN")) << c.index;
    }
    EXPECT_EQ(L"Fuelle die Vase", loaded.GetSubTaskText(0, L"DE"));
  };
  check(drags);
  const RefCounterPtr<DragDropHOTask> copy = RoundTrip(drags);
  ASSERT_TRUE(copy);
  check(*copy);
}

// A missing FamilyName element is an error, unlike the empty one above, which merely drops its sub
// task.
TEST(DragDropHOTask, AMissingFamilyFailsTheTask) {
  try {
    Create("<TaskType>dragdrop</TaskType><DragDropTask1><DragObjectName>x</DragObjectName></DragDropTask1>",
           "");
    ADD_FAILURE() << "no exception";
  } catch (const tsr::Exception& e) {
    // The message has to name the missing element, so that whoever edits the record can find the
    // fault.
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"FamilyName")) << tsr::CharConv::WToA(e.GetText());
  }
}

// An edit is taken whole or not at all: an empty family or a bad index leaves names and texts as
// they were. An accepted edit replaces the languages it brings and keeps the others.
TEST(DragDropHOTask, SetSubTaskMergesTextsAndRefusesAnEmptyFamily) {
  DragDropHOTask drags;
  drags.AddSubTask({L"vase", L""}, {{L"EN", L"Fill the vase"}, {L"DE", L"Fuelle die Vase"}});
  drags.AddSubTask({L"shelf", L"book"}, {});
  drags.SetSubTask(0, {L"", L"rose"}, {{L"EN", L"lost"}});
  // Two sub tasks exist, so index 2 is out of range, and the call must not append a third.
  drags.SetSubTask(2, {L"box", L""}, {{L"EN", L"lost"}});
  EXPECT_EQ(L"vase", drags.GetSubTask(0).FamilyName);
  EXPECT_EQ(L"Fill the vase", drags.GetSubTaskText(0, L"EN"));
  // Only English is given, so the German text from the first AddSubTask stays.
  drags.SetSubTask(0, {L"bowl", L"rose"}, {{L"EN", L"Put the rose in the bowl"}});
  EXPECT_EQ(L"bowl", drags.GetSubTask(0).FamilyName);
  EXPECT_EQ(L"rose", drags.GetSubTask(0).DragObjectName);
  EXPECT_EQ(L"Put the rose in the bowl", drags.GetSubTaskText(0, L"EN"));
  EXPECT_EQ(L"Fuelle die Vase", drags.GetSubTaskText(0, L"DE"));
  // Moving index 0 down puts shelf first and bowl second, and the bowl's text goes with it to
  // index 1.
  drags.MoveSubTask(0, false);
  EXPECT_EQ(L"shelf", drags.GetSubTask(0).FamilyName);
  EXPECT_EQ(L"Put the rose in the bowl", drags.GetSubTaskText(1, L"EN"));
  drags.RemoveSubTask(0);
  ASSERT_EQ(1, drags.GetSubTaskCount());
  EXPECT_EQ(L"bowl", drags.GetSubTask(0).FamilyName);
}

} // namespace
