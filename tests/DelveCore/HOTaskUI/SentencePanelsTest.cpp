// The word-task and drag-and-drop panels over real collectors: one sentence
// at a time, its counts, the fades between sentences, sounds and clearing.
#include "DelveCore/HOTaskUI/HOPanelsFixture.h"
#include "Tessera/Sprites/FontFixture.h"

#include <DelveCore/HOTaskUI/DragDropHOPanel.h>
#include <DelveCore/HOTaskUI/WordTaskHOPanel.h>
#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/WordTaskHOCollector.h>
#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>

#include <Tessera/Data/Locale.h>

#include <gtest/gtest.h>

namespace {

using DelveCore::DragDropHOPanel;
using DelveCore::HOPanel;
using DelveCore::WordTaskHOPanel;
using hotest::Find;
using hotest::Object;
using hotest::Search;
using tsr::RefCounterPtr;
using EventList = std::vector<std::string>;

// Runs the word-task and drag-and-drop panels, which show one sentence of a task at a time, over
// collectors built from small XML records. Finding or dropping objects in the location changes the
// collector, and the panel answers with a new count, a sound or a fade. Time passes only in Until,
// which calls CalcScene frame by frame, so fades can be measured in frames. A test has to create
// the location before its collector, and to bind the collector with SetHOTask before the panel
// shows a sentence. The characters here are those the test font provides for the sentences.
const wchar_t* const c_Glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .{}";

// The layout node of one panel. Both kinds share the text control, the fade time of 0.5 s and
// three sounds; the caller adds the sounds that belong to one kind only.
std::string Panel(const std::string& kind, const std::string& sounds) {
  return "<" + kind +
         "><Width>300</Width><Height>40</Height><Properties><FadeTime>0.5</FadeTime></Properties>"
         "<TText><Task><Source>Main</Source><Width>300</Width><Height>20</Height></Task></TText>"
         "<TSonoSound><SoundHODone>Task Done</SoundHODone><SoundHOSubtaskDone>Sentence "
         "Done</SoundHOSubtaskDone>"
         "<SoundHONewSubtask>New Sentence</SoundHONewSubtask>" +
         sounds + "</TSonoSound></" + kind + ">";
}

class SentencePanelsTest : public hotest::HOPanelsFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/project.xml",
        "<project><Screens><GameUI><HOModi><TPanel>" + Panel("WordTask", "") +
            Panel("DragDrop",
                  "<SoundHODropRight>Right</SoundHODropRight><SoundHODropWrong>Wrong</SoundHODropWrong>") +
            "</TPanel></HOModi></GameUI></Screens></project>");
    Put("GameData/xml/text_project.xml", "<Texts/>");
    const int count = static_cast<int>(std::wstring(c_Glyphs).size());
    // The description and the bitmap have to agree: the glyphs are 8 wide and stand side by side,
    // so the bitmap is 8 * count wide.
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(c_Glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(8 * count, 10));
    tsr::ResourceLoader::Instance().ClearCache();
    // The sentences below have EN entries only, so the language is fixed here.
    tsr::Locale::Instance().SetLanguageId("EN", false);
    screen->SetActive(true);
  }
  void TearDown() override {
    // Both panels are unbound while the location and their sounds still exist; the base drops
    // those afterwards. Release skips the panel a test did not create.
    Release(words.Get());
    Release(drops.Get());
    words = nullptr;
    drops = nullptr;
    HOPanelsFixture::TearDown();
  }
  // Builds the task from two records, one saying what belongs to each sentence and one giving its
  // texts, and a collector over the current location. The location is dereferenced here, so it has
  // to be set before.
  RefCounterPtr<DelveCore::HOCollector> Collect(const std::string& record, const std::string& text) {
    RefCounterPtr<DelveCore::HOTask> task;
    DelveCore::HOTaskFactory::CreateHOTask(
        *loctest::Settings(loctest::ParseXml("<HOTask>" + record + "</HOTask>")),
        *loctest::Settings(loctest::ParseXml("<HOTask>" + text + "</HOTask>")), task);
    return DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *task);
  }
  // Frames of 1/60 s until the condition holds; the number of frames it took, or -1 after a second.
  template <class Panel, class Condition> int Until(Panel& panel, Condition done) {
    // The frame runs before the condition is asked, so 1 is the smallest count. The -1 for a
    // condition that never held lies far from the expected 30 and fails the comparison.
    for (int frame = 1; frame <= 60; ++frame) {
      panel.CalcScene(1.0f / 60);
      if (done())
        return frame;
    }
    return -1;
  }
  static std::string Text(const tsr::TText& text) { return tsr::CharConv::WToA(text.GetText().GetText()); }

  RefCounterPtr<WordTaskHOPanel> words;
  RefCounterPtr<DragDropHOPanel> drops;
};

// Two sentences, one for the candles and one for the key. How many finds a sentence needs depends
// on the location: three candles in one test, a single one in the other.
const char* const c_Candles =
    "<TaskType>wordtask</TaskType>"
    "<SearchTask1><SearchBlock><SearchIds>candle</SearchIds></SearchBlock></SearchTask1>"
    "<SearchTask2><SearchBlock><SearchIds>key</SearchIds></SearchBlock></SearchTask2>";
// The text is chosen by what is left to find, and {number} is replaced by it: 3 gives "Find 3
// candles", 1 gives "Find 1 candle". The key needs no plural, as there is one of it.
const char* const c_CandleTexts =
    "<SearchTask1><Plural><EN>Find {number} candles</EN></Plural><Singular><EN>Find {number} "
    "candle</EN></Singular>"
    "</SearchTask1><SearchTask2><Singular><EN>Find the key</EN></Singular></SearchTask2>";

TEST_F(SentencePanelsTest, AWordTaskCountsDownAndOnlyTheLastFindFadesTheSentence) {
  location = hotest::MakeLocation(m_temp, {Search("c1", 1, "candle"), Search("c2", 2, "candle"),
                                           Search("c3", 3, "candle"), Search("key", 4, "key")});
  words = Show<WordTaskHOPanel>();
  const RefCounterPtr<DelveCore::HOCollector> collector = Collect(c_Candles, c_CandleTexts);
  words->SetHOTask(collector.Get());
  EXPECT_EQ("Find 3 candles", Text(words->GetText()));
  // The first sentence stands at full alpha from the start; only later ones fade in.
  EXPECT_EQ(1.0f, words->GetText().GetText().GetAlpha());
  EXPECT_EQ(std::set<int>{1}, words->GetPendingSubTasks());
  // The score covers the sentence on show: three candles, without the key.
  EXPECT_EQ(L"0 / 3", words->GetScore());
  Heard();
  Find(*location, "c1");
  EXPECT_EQ("Find 2 candles", Text(words->GetText()));
  Find(*location, "c2");
  EXPECT_EQ("Find 1 candle", Text(words->GetText()));
  EXPECT_FALSE(words->IsFading());
  // Finds that leave something to do change the count silently. The sound and the fade belong to
  // the last one.
  EXPECT_EQ(EventList{}, Heard());
  Find(*location, "c3");
  EXPECT_TRUE(words->IsFading());
  EXPECT_EQ(EventList{"Sentence Done"}, Heard());

  // Half a second out, half a second in.
  const int out = Until(*words, [&] { return words->GetCurrentSubTask() == 1; });
  // 0.5 s at 60 frames a second is 30 frames. One frame either way allows for rounding in the
  // summed steps.
  EXPECT_NEAR(30, out, 1);
  EXPECT_EQ("Find the key", Text(words->GetText()));
  EXPECT_EQ(EventList{"New Sentence"}, Heard());
  const int in = Until(*words, [&] { return !words->IsFading(); });
  EXPECT_NEAR(30, in, 1);
  EXPECT_EQ(1.0f, words->GetText().GetText().GetAlpha());

  // No sentence follows the key, so the panel reports cleared once this fade-out ends, not at the
  // find itself.
  Find(*location, "key");
  EXPECT_EQ(0, cleared.cleared);
  EXPECT_NEAR(30, Until(*words, [&] { return cleared.cleared == 1; }), 1);
  EXPECT_EQ("", Text(words->GetText()));
  EXPECT_EQ((EventList{"Sentence Done", "Task Done"}), Heard());
}

TEST_F(SentencePanelsTest, AWordTaskWithEverySentenceDoneClearsAtOnce) {
  location = hotest::MakeLocation(m_temp, {Search("c1", 1, "candle"), Search("key", 4, "key")});
  // Both objects are found before the collector is built, so the panel is given a task with
  // nothing left to do. No frame runs in this test: the event has to come from within SetHOTask.
  Find(*location, "c1");
  Find(*location, "key");
  words = Show<WordTaskHOPanel>();
  const RefCounterPtr<DelveCore::HOCollector> collector = Collect(c_Candles, c_CandleTexts);
  words->SetHOTask(collector.Get());
  EXPECT_EQ(1, cleared.cleared) << "the interface would wait for ever otherwise";
  // -1 stands for no current sentence, and its text and score are empty.
  EXPECT_EQ(-1, words->GetCurrentSubTask());
  EXPECT_EQ("", Text(words->GetText()));
  EXPECT_EQ(L"", words->GetScore());
}

// One sentence per shelf. The family names are those of the drop targets "1" and "2", and the
// books' names begin with them.
const char* const c_Shelves = "<TaskType>dragdrop</TaskType>"
                              "<DragDropTask1><FamilyName>1</FamilyName></DragDropTask1>"
                              "<DragDropTask2><FamilyName>2</FamilyName></DragDropTask2>";
const char* const c_ShelfTexts = "<DragDropTask1><EN>Left shelf</EN></DragDropTask1>"
                                 "<DragDropTask2><EN>Right shelf</EN></DragDropTask2>";

TEST_F(SentencePanelsTest, ADragDropSentenceFadesOutAndTheNextInWithinTheFadeTime) {
  location = hotest::MakeShelves();
  auto drag = [&](const char* name) -> DelveCore::LocDrag& {
    return dynamic_cast<DelveCore::LocDrag&>(Object(*location, name));
  };
  auto target = [&](const char* name) -> DelveCore::LocDrop& {
    return dynamic_cast<DelveCore::LocDrop&>(Object(*location, name));
  };
  drops = Show<DragDropHOPanel>();
  const RefCounterPtr<DelveCore::HOCollector> collector = Collect(c_Shelves, c_ShelfTexts);
  drops->SetHOTask(collector.Get());
  EXPECT_EQ("Left shelf", Text(drops->GetText()));
  EXPECT_EQ(0, drops->GetCurrentSubTask());
  EXPECT_FALSE(drops->IsScoreVisible());
  EXPECT_EQ((EventList{"New Sentence"}), Heard());

  // Fills the second shelf while the sentence on show is still about the first.
  EXPECT_TRUE(target("2").Drop(drag("2blue")));
  EXPECT_EQ(EventList{"Right"}, Heard()) << "every right drop sounds, whatever the family";
  // Dropped on the location at a point where nothing takes the book, which returns false and plays
  // the wrong sound.
  EXPECT_FALSE(location->Drop(tsr::PointT<int>(0, 0), drag("1red")));
  EXPECT_EQ(EventList{"Wrong"}, Heard());
  EXPECT_TRUE(target("1").Drop(drag("1red")));
  EXPECT_TRUE(target("1").Drop(drag("1green")));
  // The first "Right" belongs to the red book. The green one completes the shelf, and the
  // collector's news of the finished sentence arrives before the sound of that drop.
  EXPECT_EQ((EventList{"Right", "Sentence Done", "Right"}), Heard());
  // The sign gives the direction: negative while fading out, 0 at rest.
  EXPECT_LT(drops->GetFadeVelocity(), 0.0f);

  // The right shelf was filled meanwhile: nothing is left after the fade-out.
  EXPECT_NEAR(30, Until(*drops, [&] { return cleared.cleared == 1; }), 1);
  EXPECT_EQ(-1, drops->GetCurrentSubTask());
  EXPECT_EQ("", Text(drops->GetText()));
  EXPECT_EQ((EventList{"Task Done"}), Heard());
}

TEST_F(SentencePanelsTest, TheNextDragDropSentenceFadesInAfterTheLastOneFadedOut) {
  location = hotest::MakeShelves();
  drops = Show<DragDropHOPanel>();
  const RefCounterPtr<DelveCore::HOCollector> collector = Collect(c_Shelves, c_ShelfTexts);
  drops->SetHOTask(collector.Get());
  auto& shelf = dynamic_cast<DelveCore::LocDrop&>(Object(*location, "1"));
  for (const char* book : {"1red", "1green"})
    shelf.Drop(dynamic_cast<DelveCore::LocDrag&>(Object(*location, book)));
  // Announcements made so far, the first sentence's included, are the baseline, so only the next
  // sentence is counted below.
  const int announced = cleared.newTasks;
  EXPECT_NEAR(30, Until(*drops, [&] { return drops->GetCurrentSubTask() == 1; }), 1);
  EXPECT_EQ("Right shelf", Text(drops->GetText()));
  EXPECT_EQ(announced + 1, cleared.newTasks) << "the next sentence is announced";
  // The sentence changes at the moment the old one is fully gone, so the new one starts at alpha 0
  // and needs another 30 frames.
  EXPECT_EQ(0.0f, drops->GetText().GetText().GetAlpha());
  EXPECT_NEAR(30, Until(*drops, [&] { return drops->GetFadeVelocity() == 0.0f; }), 1);
  EXPECT_EQ(1.0f, drops->GetText().GetText().GetAlpha());

  // A task whose sub-tasks are all done reports cleared at once.
  drops->SetHOTask(nullptr);
  // The books of family 1 already lie on their shelf, so this task is done when it is created.
  const RefCounterPtr<DelveCore::HOCollector> done = Collect(
      "<TaskType>dragdrop</TaskType><DragDropTask1><FamilyName>1</FamilyName></DragDropTask1>", c_ShelfTexts);
  hotest::CollectorRecorder recorder;
  // Added before the binding, because the collector's "solved" comes while SetHOTask runs.
  done->AddSink(recorder);
  drops->SetHOTask(done.Get());
  EXPECT_EQ(1, cleared.cleared);
  EXPECT_EQ(EventList{"solved"}, recorder.events);
  // The recorder was declared after the collector and goes before it, so it has to be taken off
  // the collector first.
  done->RemoveSink(recorder);
}

} // namespace
