// Search blocks, their random subsets, and the tasks made of a search pool.
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/SearchPool.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::SearchId;
using DelveCore::SearchPool;
using DelveCore::SearchPoolBlock;
using tsr::RefCounterPtr;

// Goes through Load, as a block from a level document does, so the limits applied on loading are
// part of what the tests see.
RefCounterPtr<SearchPoolBlock> Block(const std::string& xml) {
  RefCounterPtr<SearchPoolBlock> block = new SearchPoolBlock;
  block->Load(*loctest::Settings(loctest::ParseXml("<SearchBlock>" + xml + "</SearchBlock>")));
  return block;
}

// Turns ids into text so that a failed comparison prints something readable. An id made from a
// number shows with a tilde, such as "~4".
std::vector<std::wstring> Texts(const std::vector<SearchId>& ids) {
  std::vector<std::wstring> texts;
  for (const SearchId& id : ids)
    texts.push_back(id.ToString());
  return texts;
}

class RejectAll : public DelveCore::SearchPoolFilter {
public:
  bool IsSearchIdAvailable(const SearchId&) override { return false; }
};

TEST(SearchPoolBlock, SubsetSizeIsLimitedOnLoad) {
  // A subset must be smaller than the block: 5 of five ids becomes 4, while 2 of three stays 2.
  // With a single id the limit would be 0, which turns into -1, no subset, as does a count of 0. A
  // negative count of -3 is kept as it is, but the search count is still the full 3. Without the
  // flag the count is ignored.
  const struct {
    const char* subset;
    const char* ids;
    int count;
    int searchCount;
  } cases[] = {
      {"<UseSubSet>true</UseSubSet><ObjectCount>5</ObjectCount>", "a,b,c,d,e", 4, 4},
      {"<UseSubSet>true</UseSubSet><ObjectCount>5</ObjectCount>", "a", -1, 1},
      {"<UseSubSet>true</UseSubSet><ObjectCount>0</ObjectCount>", "a,b,c", -1, 3},
      {"<UseSubSet>true</UseSubSet><ObjectCount>-3</ObjectCount>", "a,b,c", -3, 3},
      {"<UseSubSet>false</UseSubSet><ObjectCount>2</ObjectCount>", "a,b,c", -1, 3},
      {"<ObjectCount>2</ObjectCount>", "a,b,c", -1, 3},
      {"<UseSubSet>true</UseSubSet><ObjectCount>2</ObjectCount>", "a,b,c", 2, 2},
  };
  for (const auto& c : cases) {
    const RefCounterPtr<SearchPoolBlock> block =
        Block(std::string(c.subset) + "<SearchIds>" + c.ids + "</SearchIds>");
    EXPECT_EQ(c.count, block->GetRandomSubSet()) << c.subset << " " << c.ids;
    EXPECT_EQ(c.searchCount, block->GetSearchCount()) << c.subset << " " << c.ids;
  }
  // A designer's negative count saves as no subset.
  RefCounterPtr<tsr::XmlNode> saved;
  tsr::XmlFactory::CreateNewRoot(L"SearchBlock", saved);
  Block("<UseSubSet>true</UseSubSet><ObjectCount>-3</ObjectCount><SearchIds>a,b</SearchIds>")->Save(*saved);
  // The flag is written from the count, not from what was read: it was true on loading, but -3
  // means no subset, so it saves as false while the number itself is preserved.
  EXPECT_EQ(L"false", saved->GetString(L"UseSubSet", L""));
  EXPECT_EQ(L"-3", saved->GetString(L"ObjectCount", L""));
  EXPECT_EQ(L"a,b", saved->GetString(L"SearchIds", L""));
}

TEST(SearchPoolBlock, SearchIdsSplitAtCommasAndTrim) {
  const RefCounterPtr<SearchPoolBlock> block =
      Block("<Name>shelf</Name><Optional>true</Optional><SearchIds>ID00001, ID00002 ,,~7</SearchIds>");
  EXPECT_EQ(L"shelf", block->GetName());
  EXPECT_TRUE(block->IsOptional());
  // Two commas in a row make an empty entry, which is kept and not skipped. That gives four ids
  // from this text, and the size is asserted before they are indexed.
  ASSERT_EQ(4u, block->Objects().size());
  EXPECT_EQ(SearchId(L"ID00001"), block->Objects()[0]);
  EXPECT_EQ(SearchId(L"ID00002"), block->Objects()[1]);
  // The empty entry equals the id made from number 0, and "~7" is read as the number 7, not as a
  // text.
  EXPECT_EQ(SearchId(0), block->Objects()[2]);
  EXPECT_EQ(SearchId(7), block->Objects()[3]);
}

TEST(SearchPool, AFilterRejectingABlockDrawsNoNumbers) {
  SearchPool pool;
  pool.Blocks().push_back(
      Block("<UseSubSet>true</UseSubSet><ObjectCount>2</ObjectCount><SearchIds>a,b,c,d</SearchIds>"));
  // Takes the first number after seed 11, then seeds again with the same value. If the selections
  // below draw nothing, the next number must be that first one again; a single draw in between
  // would shift the sequence.
  tsr::GameRandom::Seed(11);
  const int32_t first = tsr::GameRandom::Rand();
  tsr::GameRandom::Seed(11);
  RejectAll reject;
  std::vector<SearchId> selection;
  // The block asks for 2 of its 4 ids, which would need random draws, but the filter leaves no
  // candidates, so there is nothing to choose from.
  pool.SelectSeachObjects(selection, &reject);
  EXPECT_TRUE(selection.empty());
  // One id selected: no shuffle draws either.
  pool.Blocks()[0] = Block("<SearchIds>a</SearchIds>");
  pool.SelectSeachObjects(selection, nullptr);
  EXPECT_EQ(std::vector<std::wstring>{L"a"}, Texts(selection));
  // Checks both selections at once, as neither reseeds the generator in between.
  EXPECT_EQ(first, tsr::GameRandom::Rand());
}

TEST(SearchPool, AFixedSeedGivesAFixedSelection) {
  SearchPool pool;
  pool.Blocks().push_back(
      Block("<UseSubSet>true</UseSubSet><ObjectCount>3</ObjectCount><SearchIds>a,b,c,d,e,f</SearchIds>"));
  pool.Blocks().push_back(Block("<SearchIds>x,~4</SearchIds>"));
  std::vector<std::vector<std::wstring>> runs;
  for (int run = 0; run < 2; ++run) {
    // Seeding belongs inside the loop. Otherwise the second run would carry on in the sequence
    // where the first stopped, and the two could differ.
    tsr::GameRandom::Seed(2026);
    std::vector<SearchId> selection;
    pool.SelectSeachObjects(selection, nullptr);
    runs.push_back(Texts(selection));
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Three of the six ids come from the first block, and both from the second, so five in all. The
  // ids "x" and "~4" stand between "f" and "a", which shows that the shuffle runs over the joined
  // selection and not block by block. Any change to the number or order of draws changes this
  // list.
  EXPECT_EQ(std::vector<std::wstring>({L"d", L"f", L"x", L"~4", L"a"}), runs[0]);
}

TEST(HOTask, TypesAndTheFactory) {
  EXPECT_EQ(L"picturelist", DelveCore::ToString(DelveCore::e_HOTaskType_PictureList));
  EXPECT_EQ(L"invalid", DelveCore::ToString(static_cast<DelveCore::e_HOTaskType>(7)));
  // Set to a real type beforehand, so the check after the failed conversion shows that the
  // argument was left alone. "invalid" is an output text for unknown values and is not accepted as
  // input.
  DelveCore::e_HOTaskType type = DelveCore::e_HOTaskType_DragDrop;
  EXPECT_FALSE(DelveCore::FromString(L"invalid", type));
  EXPECT_EQ(DelveCore::e_HOTaskType_DragDrop, type);

  const RefCounterPtr<tsr::SettingsNode> text = loctest::Settings(loctest::ParseXml("<HOTask/>"));
  // Type names must match exactly: different case, an added space and an added letter each make
  // the factory throw.
  for (const char* bad : {"WordList", "word list", "wordlists"}) {
    RefCounterPtr<DelveCore::HOTask> task;
    try {
      DelveCore::HOTaskFactory::CreateHOTask(
          *loctest::Settings(
              loctest::ParseXml(std::string("<HOTask><TaskType>") + bad + "</TaskType></HOTask>")),
          *text, task);
      // Reached only when no exception was thrown, so a wrongly accepted name is reported here.
      // The check after the try block shows that the failed call left the task empty.
      ADD_FAILURE() << bad;
    } catch (const tsr::Exception& e) {
      EXPECT_EQ(L"Invalid HOTask type: " + tsr::CharConv::AToW(bad) + L".", e.GetText());
    }
    EXPECT_FALSE(task);
  }

  RefCounterPtr<DelveCore::HOTask> task;
  const RefCounterPtr<tsr::SettingsNode> record = loctest::Settings(loctest::ParseXml(
      "<HOTask><TaskType>wordlist</TaskType><SearchPool><SearchBlock><SearchIds>a,b</SearchIds></SearchBlock>"
      "<Other/></SearchPool></HOTask>"));
  DelveCore::HOTaskFactory::CreateHOTask(*record, *text, task);
  ASSERT_TRUE(task);
  EXPECT_EQ(DelveCore::e_HOTaskType_WordList, task->GetTaskType());
  // The factory has already loaded the record, so this second Load adds the same block once more.
  // That is why one SearchBlock with two ids yields 2 blocks and a search count of 4 below. The
  // Other element adds no block.
  task->Load(*record, *text);
  SearchPool pool;
  dynamic_cast<DelveCore::SearchPoolBaseHOTask&>(*task).GetSearchPool(pool);
  ASSERT_EQ(2u, pool.Blocks().size());
  EXPECT_EQ(4, pool.GetSearchCount());

  // A kind value outside the four keeps the task.
  DelveCore::HOTaskFactory::CreateHOTask(static_cast<DelveCore::e_HOTaskType>(9), task);
  EXPECT_EQ(DelveCore::e_HOTaskType_WordList, task->GetTaskType());

  RefCounterPtr<tsr::XmlNode> saved;
  RefCounterPtr<tsr::XmlNode> savedText;
  tsr::XmlFactory::CreateNewRoot(L"HOTask", saved);
  tsr::XmlFactory::CreateNewRoot(L"HOTask", savedText);
  // A picture list without any blocks still writes its type and an empty SearchPool element. It
  // has no texts, so nothing is added to the text node.
  DelveCore::HOTaskFactory::SaveHOTask(DelveCore::PictureListHOTask(), *saved, *savedText);
  EXPECT_EQ(L"picturelist", saved->GetString(L"TaskType", L""));
  RefCounterPtr<tsr::XmlNode> emptyPool;
  EXPECT_TRUE(saved->GetChild(L"SearchPool", emptyPool));
  EXPECT_EQ(0u, savedText->GetChildrenCount(true));
}

} // namespace
