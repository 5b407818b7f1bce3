// The word-list panel over a real collector: rows, waiting names, strikes,
// fades, the score and the cleared event.
#include "DelveCore/HOTaskUI/HOPanelFixture.h"
#include "DelveCore/Level/HOTestSupport.h"
#include "Support/KilnEffectFile.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <DelveCore/GameUI/UIBindingFactory.h>
#include <DelveCore/HOTaskUI/HONewWordParticleFadeEffect.h>
#include <DelveCore/HOTaskUI/WordListHOPanel.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using DelveCore::SearchPoolHOCollector;
using DelveCore::WordListHOPanel;
using hotest::Find;
using hotest::Object;
using hotest::Search;
using tsr::RefCounterPtr;
using EventList = std::vector<std::string>;

// Drives the word-list panel, which shows the names of a task in nine rows and keeps the others
// waiting. A found name is struck through, its row fades, and a waiting name takes its place; once
// nothing waits, struck rows dim instead, and the panel reports cleared when all its rows are
// done. Start puts objects into a location, binds a collector over them to the panel and so fills
// the rows, and Run moves the clock and the panel together. Further tests cover the panel base by
// itself, the row bindings and the sparkle of new names. These characters are what the test font
// can measure.
const wchar_t* const c_Glyphs = L"abcdefghijklmnopqrstuvwxyz0123456789 ";

// Nine rows 20 apart, a strike 120 wide, fades of 0.5 s and strikes of 0.25 s.
std::string PanelXml(int rows = WordListHOPanel::c_RowCount, const std::string& extra = std::string()) {
  std::string texts;
  std::string strikes;
  // The controls are numbered from 1 while the panel's rows count from 0, so row 1 is ItemText2,
  // 40 pixels below the top. Fewer than nine rows are written only for the test of an incomplete
  // layout.
  for (int i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    const std::string position = "<Position>left,top+" + std::to_string(i * 20) + "</Position>";
    texts += "<ItemText" + n + "><Source>Main</Source><Width>200</Width><Height>20</Height>" + position +
             "</ItemText" + n + ">";
    strikes += "<ItemStrike" + n + "><Source>gfx/strike.bmp</Source>" + position + "</ItemStrike" + n + ">";
  }
  return "<project><Screens><GameUI><HOModi><TPanel><WordList><Width>200</Width><Height>200</Height>"
         "<Properties><FadeTime>0.5</FadeTime><StrikeAnimationTime>0.25</StrikeAnimationTime></Properties>"
         "<TText>" +
         texts + "</TText><TImage>" + strikes +
         "</TImage><TSonoSound><SoundHOStart>Task Start</SoundHOStart><SoundHODone>Task Done</SoundHODone>"
         "<SoundHOScratch><Start>Scratch</Start><Stop>Scratch Stop</Stop></SoundHOScratch>"
         "<SoundHONewTask>New Name</SoundHONewTask></TSonoSound>" +
         extra + "</WordList></TPanel></HOModi></GameUI></Screens></project>";
}

class WordListHOPanelTest : public hotest::HOPanelFixture<WordListHOPanel> {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/project.xml", PanelXml());
    Put("GameData/xml/text_project.xml", "<Texts/>");
    const int count = static_cast<int>(std::wstring(c_Glyphs).size());
    // Glyphs 8 apart: a name of n letters measures 8n.
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(c_Glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(8 * count, 10));
    // Much longer than a short name needs. The panel shows part of it by widening the clip
    // rectangle, so the picture itself is not scaled.
    Put("GameData/gfx/strike.bmp", spritetest::WhiteBmp(120, 4));
    tsr::ResourceLoader::Instance().ClearCache();
    screen->SetActive(true);
    NewPanel();
    // Drops the sounds made while the panel was set up, so that a test starts with an empty
    // record.
    Heard();
  }
  // Objects o0 .. o<n-1> with the text ids w0 .. w<n-1>, chosen in order.
  void Start(int count, const std::vector<int>& foundBefore = {}) {
    std::vector<hotest::ObjectSpec> objects;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      // Here the text id w0 differs from the object's name o0. The rows show the name, as the
      // tests expect "o0" and not "w0".
      objects.push_back(Search("o" + std::to_string(i), i + 1, "w" + std::to_string(i)));
      ids.push_back("w" + std::to_string(i));
    }
    Start(objects, ids, foundBefore);
  }
  void Start(const std::vector<hotest::ObjectSpec>& objects, const std::vector<std::string>& ids,
             const std::vector<int>& foundBefore = {}) {
    location = hotest::MakeLocation(m_temp, objects);
    // Stored before the collector is created, so the names come in this order and row numbers can
    // be predicted.
    hotest::StoreChoice(*location, ids);
    // Marks objects as found before a collector exists, as a restored game would. It looks for
    // names of the form o0, so it fits the objects made by the overload above.
    for (const int i : foundBefore)
      Find(*location, "o" + std::to_string(i));
    const RefCounterPtr<DelveCore::HOTask> task = hotest::WordList({});
    collector = dynamic_cast<SearchPoolHOCollector*>(
        DelveCore::HOCollectorFactory::CreateHOCollector(*location, nullptr, *task).Get());
    panel->SetHOTask(collector.Get());
  }
  // Frames of 1/60 s for the given time.
  void Run(float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) {
      // The clock is set as well as passing the time to the panel, because the sparkle effect's
      // CalcScene takes no time and needs it from there.
      screen->GetClock().SetFrameTime(1.0f / 60);
      panel->CalcScene(1.0f / 60);
    }
  }
  std::string Text(int row) const { return tsr::CharConv::WToA(panel->GetRowText(row).GetText().GetText()); }
  float Alpha(int row) const { return panel->GetRowText(row).GetText().GetAlpha(); }
  const tsr::Sprite& Strike(int row) const { return *panel->GetRowStrike(row).GetSprite(); }
  std::vector<int> Pending() const {
    return std::vector<int>(panel->GetPendingSubTasks().begin(), panel->GetPendingSubTasks().end());
  }
  // The row text a found object of the sub-task would fly to.
  tsr::TObject* Destination(const std::string& object) const {
    // Null at whichever step fails: the object has no binding yet, the binding has no position, or
    // the position is not tied to a control. A test can thus ask about a waiting name without a
    // special case.
    const auto* binding =
        dynamic_cast<const hotest::TestUIBinding*>(Object(*location, object).GetUIBinding());
    const auto* position =
        binding ? dynamic_cast<const DelveCore::PositionBindingTObject*>(binding->position.Get()) : nullptr;
    return position ? &position->GetObject() : nullptr;
  }
};

TEST_F(WordListHOPanelTest, TwelveNamesShareNineRows) {
  Start(12);
  EXPECT_EQ((EventList{"Task Start"}), Heard());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), panel->GetRowSubTasks());
  EXPECT_EQ((std::vector<int>{9, 10, 11}), Pending());
  for (int row = 0; row < WordListHOPanel::c_RowCount; ++row) {
    EXPECT_EQ("o" + std::to_string(row), Text(row));
    EXPECT_TRUE(panel->GetRowText(row).IsEnabled());
    EXPECT_FALSE(panel->GetRowStrike(row).IsEnabled());
    EXPECT_EQ(&panel->GetRowText(row), Destination("o" + std::to_string(row)));
  }
  EXPECT_EQ(nullptr, Destination("o9")) << "waiting names are not active yet";
  EXPECT_EQ(L"0 / 12", panel->GetScore());

  // The strike grows over the name and 10 pixels more in 0.25 s.
  Find(*location, "o3");
  EXPECT_TRUE(panel->IsRowStriking(3));
  EXPECT_TRUE(panel->GetRowStrike(3).IsEnabled());
  // The strike is enabled at once but clipped to nothing, so it grows from the left end.
  EXPECT_EQ(0, Strike(3).GetClipRect().right);
  EXPECT_EQ((EventList{"Scratch"}), Heard());
  Run(0.125f);
  // The name "o3" measures 2 * 8 = 16 pixels, and with 10 more the strike ends at 26. Run rounds
  // 0.125 s up to 8 frames of the 15 a strike takes, so about half is drawn.
  EXPECT_NEAR(13, Strike(3).GetClipRect().right, 1);
  Run(0.125f);
  EXPECT_FALSE(panel->IsRowStriking(3));
  EXPECT_EQ(26, Strike(3).GetClipRect().right);
  EXPECT_EQ((EventList{"Scratch Stop"}), Heard());
  // Then the row fades out and the first waiting name fades in.
  Run(0.5f);
  EXPECT_EQ("o9", Text(3));
  // The new name takes the row of the one it replaces; the other rows keep their places.
  EXPECT_EQ(9, panel->GetRowSubTasks()[3]);
  EXPECT_FALSE(panel->GetRowStrike(3).IsEnabled());
  EXPECT_EQ(&panel->GetRowText(3), Destination("o9"));
  EXPECT_EQ((EventList{"New Name"}), Heard());
  Run(0.5f);
  EXPECT_EQ(1.0f, Alpha(3));
  EXPECT_EQ(L"1 / 12", panel->GetScore());

  for (const char* name : {"o0", "o1"}) {
    Find(*location, name);
    // Long enough for a whole change: 0.25 s strike, 0.5 s fade-out and 0.5 s fade-in make 1.25 s.
    Run(1.5f);
  }
  // Waiting names go in by number as rows come free: 9 went into row 3, then 10 into row 0 and 11
  // into row 1.
  EXPECT_EQ((std::vector<int>{10, 11, 2, 9, 4, 5, 6, 7, 8}), panel->GetRowSubTasks());
  EXPECT_TRUE(Pending().empty());
  // With nothing waiting, a struck name dims to 0.3.
  Find(*location, "o5");
  Run(0.25f);
  Run(0.25f);
  // The strike is over and half of the fade time has passed, so the alpha is near 0.5 on its way
  // down.
  EXPECT_NEAR(0.5f, Alpha(5), 0.05f);
  Run(0.25f);
  // At 2 per second the alpha reaches 0.3 after 0.35 s and is held there, although 0.5 s have
  // passed. The strike dims with its name.
  EXPECT_EQ(0.3f, Alpha(5));
  EXPECT_EQ(0.3f, Strike(5).GetAlpha());
  EXPECT_EQ("o5", Text(5));
  EXPECT_EQ(0, cleared.cleared);

  // The rest are found without a frame in between, so eight strikes run side by side.
  for (const char* name : {"o2", "o4", "o6", "o7", "o8", "o9", "o10", "o11"})
    Find(*location, name);
  Heard();
  Run(1.5f);
  EXPECT_EQ(1, cleared.cleared);
  EXPECT_TRUE(panel->IsPanelCleared());
  // The strikes end together, and the scratching sound stops once for all of them before the
  // cleared sound.
  EXPECT_EQ((EventList{"Scratch Stop", "Task Done"}), Heard());
  Run(1);
  EXPECT_EQ(1, cleared.cleared) << "once per task";
  EXPECT_EQ(L"12 / 12", panel->GetScore());
}

TEST_F(WordListHOPanelTest, ARestoredGameFillsDoneRowsAtOnce) {
  Start(12, {2, 5});
  // Rows 2 and 5 were done on arrival. They take the first waiting names 9 and 10 in order,
  // without strike or fade, and 11 goes on waiting.
  EXPECT_EQ((std::vector<int>{0, 1, 9, 3, 4, 10, 6, 7, 8}), panel->GetRowSubTasks());
  EXPECT_EQ((std::vector<int>{11}), Pending());
  EXPECT_EQ("o9", Text(2));
  EXPECT_EQ("o10", Text(5));
  for (int row = 0; row < WordListHOPanel::c_RowCount; ++row) {
    EXPECT_FALSE(panel->IsRowStriking(row)) << row;
    EXPECT_FALSE(panel->GetRowStrike(row).IsEnabled()) << row;
  }
  EXPECT_EQ((EventList{"Task Start"}), Heard()) << "no strike plays";
  EXPECT_EQ(L"2 / 12", panel->GetScore());
}

TEST_F(WordListHOPanelTest, ARestoredSolvedTaskStrikesEveryRowAndClears) {
  // Rows without a sub-task keep the alpha an earlier task left.
  Start(12);
  panel->SetHOTask(nullptr);
  for (int row = 0; row < WordListHOPanel::c_RowCount; ++row) {
    EXPECT_FALSE(panel->GetRowText(row).IsEnabled());
    EXPECT_FALSE(panel->GetRowStrike(row).IsEnabled());
  }
  EXPECT_EQ(L"", panel->GetScore());
  // Let go before Start replaces the location the old collector was built on.
  collector = nullptr;
  Start(4, {0, 1, 2, 3});
  // Nothing waits that could replace these names, so they stay and are struck, unlike the done
  // rows of a longer list.
  for (int row = 0; row < 4; ++row)
    EXPECT_TRUE(panel->IsRowStriking(row)) << row;
  for (int row = 4; row < WordListHOPanel::c_RowCount; ++row) {
    EXPECT_FALSE(panel->GetRowText(row).IsEnabled()) << row;
    EXPECT_EQ(1.0f, Alpha(row)) << row;
  }
  // Makes the recorder take the task off the panel from within the cleared event, while the panel
  // is still working through its frame.
  cleared.detachOnClear = true;
  Run(1);
  EXPECT_EQ(1, cleared.cleared) << "the unused rows count as dimmed";
  EXPECT_EQ(nullptr, panel->GetHOTask()) << "the listener took the task away during the pass";
  // A few more frames show that the panel runs on without a task.
  Run(0.1f);
}

TEST_F(WordListHOPanelTest, NamesOfSeveralObjectsCountDown) {
  // The third argument is the text id, and three cups share one. In the choice, "~7" picks an
  // object by its number, so the bowl is named twice, once by its text and once by number 7.
  Start({Search("cup", 1, "cup"), Search("cup2", 2, "cup"), Search("cup3", 3, "cup"),
         Search("plate", 4, "plate"), Search("bowl", 7, "bowl")},
        {"plate", "cup", "bowl", "~7"});
  // Row 1, since the plate comes first in the choice. The count is written in front while more
  // than one cup is left and goes with the last: "3x cup", "2x cup", "cup".
  EXPECT_EQ("3x cup", Text(1));
  Find(*location, "cup");
  EXPECT_EQ("2x cup", Text(1));
  Find(*location, "cup2");
  EXPECT_EQ("cup", Text(1));
  EXPECT_FALSE(panel->IsRowStriking(1));
  Find(*location, "cup3");
  EXPECT_TRUE(panel->IsRowStriking(1));
  EXPECT_EQ("cup", Text(1));

  // The bowl matches sub-tasks 2 and 3 and counts for 2 only.
  Find(*location, "bowl");
  EXPECT_TRUE(panel->IsRowStriking(2));
  EXPECT_FALSE(panel->IsRowStriking(3));
  // The names list 1 plate, 3 cups and the bowl twice, which makes 6. The three cups and the bowl,
  // counted under both of its names, make 5.
  EXPECT_EQ(L"5 / 6", panel->GetScore()) << "the bowl is listed for both";
}

TEST_F(WordListHOPanelTest, ALanguageChangeKeepsTheFadesAndRenewsTheTexts) {
  Start(10);
  Find(*location, "o4");
  // 15 frames for the strike and 12 of the 30 of the fade-out, which leaves the row at an alpha of
  // about 0.6.
  Run(0.25f + 0.2f);
  const float alpha = Alpha(4);
  EXPECT_LT(alpha, 1.0f);
  // A text the panel would never write itself shows whether the rows were renewed.
  for (int row = 0; row < 3; ++row)
    panel->GetRowText(row).GetText().SetText(L"stale");
  tsr::Locale& locale = tsr::Locale::Instance();
  // Signalled directly, without changing the language, so that only the panel's answer is tested.
  // The last argument marks the change as temporary.
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, true);
  EXPECT_EQ("stale", Text(0)) << "a temporary change is ignored";
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
  EXPECT_EQ("o0", Text(0));
  EXPECT_EQ(alpha, Alpha(4));
  // 18 frames complete the 30 of the fade-out. That the waiting name comes in now shows that the
  // language change did not restart the fade.
  Run(0.3f);
  EXPECT_EQ("o9", Text(4));
}

TEST_F(WordListHOPanelTest, WithoutABindingFactoryObjectsGetNoDestination) {
  // Taken away before Start, because the binding of a task gives the objects of the shown names
  // their destinations. The objects still have to become active for the search.
  panel->SetUIBinding(nullptr, nullptr, nullptr);
  Start(2);
  EXPECT_EQ(nullptr, Object(*location, "o0").GetUIBinding());
  EXPECT_TRUE(dynamic_cast<DelveCore::LocSearch&>(Object(*location, "o0")).IsActiveForSearch());
}

TEST_F(WordListHOPanelTest, EveryRowIsRequired) {
  Put("GameData/xml/project.xml", PanelXml(8));
  tsr::ResourceLoader::Instance().ClearCache();
  // With eight rows written, the ninth text and strike cannot be found, and the constructor has to
  // throw instead of running with fewer rows.
  EXPECT_THROW(RefCounterPtr<WordListHOPanel>(new WordListHOPanel(*screen)), tsr::Exception);
}

// The base panel: what it hears of its collector and when it plays its sounds.
class BarePanel : public DelveCore::HOPanel {
public:
  using HOPanel::HOPanel;
  using HOPanel::SignalHOPanelCleared;
  // Does nothing, so what the test hears comes from the panel base or from its own calls.
  void CalcScene(float) override {}
  DelveCore::e_HOTaskType GetTaskType() const override { return DelveCore::e_HOTaskType_PictureList; }
  void OnLanguageChange(tsr::Locale&, bool) override {}
  void OnSubTaskDone(DelveCore::HOCollector&, int subTask) override { heard.push_back(subTask); }
  // Also records the null of an unbinding, so the list shows each call in order.
  void OnSetHOTask(DelveCore::HOCollector* collector) override { attached.push_back(collector); }
  std::vector<int> heard;
  std::vector<DelveCore::HOCollector*> attached;
};

TEST_F(WordListHOPanelTest, ThePanelBaseListensOnceAndSignalsClearedOnce) {
  Start(2);
  // The fixture's panel is unbound first, since it would otherwise hear the same finds and add its
  // own sounds to the record.
  panel->SetHOTask(nullptr);
  Heard();
  // The second round uses a project without any settings for the panel: the base has to work the
  // same way, only silently.
  for (const bool withSounds : {true, false}) {
    Put("GameData/xml/project.xml", withSounds ? PanelXml() : "<project/>");
    tsr::ResourceLoader::Instance().ClearCache();
    // What the sounds of the previous round said when they went.
    Heard();
    const RefCounterPtr<tsr::TPanel> control = DelveCore::HOPanel::CreatePanel(*screen, L"WordList");
    control->SetEnabled(true);
    const RefCounterPtr<BarePanel> bare = new BarePanel(*control);
    // It was enabled just above, so this shows that the panel base disables its control when it is
    // built.
    EXPECT_FALSE(control->IsEnabled());
    bare->AddSink(cleared);
    cleared.cleared = 0;
    bare->SetHOTask(collector.Get());
    // Binding the same collector twice starts the task twice, which is heard as two start sounds,
    // but must not register the panel twice: the find below would then arrive two times.
    bare->SetHOTask(collector.Get());
    EXPECT_EQ(withSounds ? EventList({"Task Start", "Task Start"}) : EventList(), Heard());
    // Both rounds share one location, and o0 is already found in the second.
    Find(*location, withSounds ? "o0" : "o1");
    EXPECT_EQ(std::vector<int>{withSounds ? 0 : 1}, bare->heard) << "listens once";
    bare->SignalHOPanelCleared();
    // The second call must neither send the event nor play the sound again.
    bare->SignalHOPanelCleared();
    EXPECT_EQ(1, cleared.cleared);
    EXPECT_TRUE(bare->IsPanelCleared());
    EXPECT_EQ(withSounds ? EventList{"Task Done"} : EventList(), Heard());
    bare->SetHOTask(nullptr);
    EXPECT_EQ((std::vector<DelveCore::HOCollector*>{collector.Get(), collector.Get(), nullptr}),
              bare->attached);
    EXPECT_FALSE(bare->IsScoreVisible());
    EXPECT_EQ(L"", bare->GetScore());
    bare->RemoveSink(cleared);
  }
}

TEST_F(WordListHOPanelTest, ARowBindingGivesTheCentreOfItsTextEvenWhenDisabled) {
  const RefCounterPtr<DelveCore::PositionBinding> row =
      new DelveCore::PositionBindingTObject(panel->GetRowText(1));
  const tsr::RectT<float> rect = panel->GetRowText(1).GetText().GetPlacementRect(true);
  // Row 1 is ItemText2, placed at top+40 with a size of 200 by 20. Its centre is (200 / 2, 40 + 20
  // / 2) = (100, 50).
  EXPECT_EQ(tsr::RectT<float>(0, 40, 200, 60), rect);
  EXPECT_EQ(tsr::PointT<float>(100, 50), row->GetPositionBinding());
  // Disabling the panel disables its rows as well, yet a found object may still need its
  // destination, so the position must not depend on that.
  panel->GetTPanel().SetEnabled(false);
  EXPECT_FALSE(panel->GetRowText(1).IsEnabled());
  EXPECT_EQ(tsr::PointT<float>(100, 50), row->GetPositionBinding());
  RefCounterPtr<tsr::TSonoSound> sound;
  ASSERT_TRUE(panel->GetTPanel().GetObjectList().GetObject(L"SoundHOStart", sound));
  EXPECT_EQ(tsr::PointT<float>(0, 0), DelveCore::PositionBindingTObject(*sound).GetPositionBinding())
      << "a control without a graphic";
}

TEST_F(WordListHOPanelTest, TheDemoPanelStrikesItsNames) {
  Start(3);
  // Unbound from the test layout's panel, which is about to be replaced; the collector is kept for
  // the new one.
  panel->SetHOTask(nullptr);
  const char* binary = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binary) << "run through ctest";
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(std::string(binary) + "/data"));
  tsr::ResourceLoader::Instance().ClearCache();
  // The recorder leaves the old panel before the assignment below releases it.
  panel->RemoveSink(cleared);
  panel = new WordListHOPanel(*screen);
  panel->GetTPanel().SetEnabled(true);
  panel->SetHOTask(collector.Get());
  EXPECT_EQ("o1", Text(1));
  const float width = panel->GetRowText(1).GetText().GetMeasuredWidth();
  EXPECT_GT(width, 0.0f);
  EXPECT_FALSE(panel->GetRowText(3).IsEnabled());
  Find(*location, "o1");
  Run(1);
  // The demo font's widths are not fixed here, so the expected strike is derived from the measured
  // name: the name plus 10 pixels, half of it after one second of two.
  EXPECT_NEAR((width + 10) / 2, static_cast<float>(Strike(1).GetClipRect().right), 1)
      << "two seconds a strike";
  Run(1);
  // The clip rectangle has whole pixels, so the fraction of the measured width is cut off.
  EXPECT_EQ(static_cast<int>(width + 10), Strike(1).GetClipRect().right);
  EXPECT_EQ(6, Strike(1).GetHeight());
}

// The panel's "NewWord" sparkle is the glow emitter.
class WordListSparkleTest : public WordListHOPanelTest {
protected:
  void SetUp() override {
    // The base builds a panel from the plain layout. Its project file is then replaced by one with
    // the emitter, and a second panel has to be built to read it.
    WordListHOPanelTest::SetUp();
    const std::string effect =
        mwtest::MakeKilnEffect(std::string(mwtest::c_KilnDotShape) + mwtest::c_KilnGlowEmitter);
    ASSERT_FALSE(effect.empty());
    Put("GameData/particles/fx.kiln", effect);
    Put("GameData/xml/project.xml",
        PanelXml(
            WordListHOPanel::c_RowCount,
            "<TParticleEmitter><NewWord><Source>particles/fx.kiln</Source></NewWord></TParticleEmitter>"));
    tsr::ResourceLoader::Instance().ClearCache();
    panel->RemoveSink(cleared);
    panel = new WordListHOPanel(*screen);
    panel->GetTPanel().SetEnabled(true);
  }
};

TEST_F(WordListSparkleTest, ANewNameSparklesFromLeftToRight) {
  RefCounterPtr<tsr::TParticleEmitter> newWord;
  // The NewWord entry serves as a pattern: the panel keeps it out of its object list, where it
  // would be drawn by itself, and makes a sparkle for each new name.
  EXPECT_FALSE(panel->GetTPanel().GetObjectList().GetObject(L"NewWord", newWord))
      << "the panel does not draw it";
  Start(10);
  Find(*location, "o2");
  Run(0.25f);
  // The strike has only just ended; a sparkle belongs to the incoming name, not to the one going.
  EXPECT_EQ(0u, panel->GetSparkles().GetCount());
  // The row fades out in 0.5 s; the new name comes with its sparkle at the left end.
  Run(0.5f);
  ASSERT_EQ("o9", Text(2));
  // Points into the effect's own list, so it is used only while the count below is still 1.
  const auto* sparkle = panel->GetSparkles().Find(&panel->GetRowText(2));
  ASSERT_NE(nullptr, sparkle);
  EXPECT_EQ(1, sparkle->direction);
  const tsr::Text& text = panel->GetRowText(2).GetText();
  const tsr::RectT<float> rect = text.GetPlacementRect(true);
  const auto position = [&] { return sparkle->emitter->GetEmitter().Placement().GetPosition(false); };
  // The sparkle's place follows from the text's alpha. "o9" is 16 pixels wide, so around the
  // centre it runs from 8 pixels to the left at alpha 0 to 8 pixels to the right at alpha 1.
  EXPECT_NEAR((text.GetAlpha() - 0.5f) * 16 + (rect.left + rect.right) / 2, position().x, 0.01f);
  EXPECT_NEAR((rect.top + rect.bottom) / 2, position().y, 0.01f);
  EXPECT_TRUE(sparkle->emitter->GetEmitter().IsEmitting());
  Run(0.25f);
  EXPECT_NEAR((text.GetAlpha() - 0.5f) * 16 + (rect.left + rect.right) / 2, position().x, 0.01f);
  // Opaque, the text stops its sparkle, which goes once its particles are gone.
  Run(0.3f);
  EXPECT_EQ(1.0f, text.GetAlpha());
  // The emitter has stopped but is still counted, so that particles already in the air can finish.
  ASSERT_EQ(1u, panel->GetSparkles().GetCount());
  EXPECT_FALSE(sparkle->emitter->GetEmitter().IsEmitting());
  Run(1.5f);
  EXPECT_EQ(0u, panel->GetSparkles().GetCount());
}

TEST_F(WordListSparkleTest, ASpeedNearZeroStopsAtEitherEnd) {
  Start(1);
  RefCounterPtr<tsr::TParticleEmitter> emitter;
  const RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(
      tsr::XmlPath(L"project/Screens/GameUI/HOModi/TPanel/WordList/TParticleEmitter/NewWord"));
  DelveCore::HONewWordParticleFadeEffect effect;
  const RefCounterPtr<tsr::TText> text = &panel->GetRowText(0);
  // A null emitter is accepted and adds nothing, as with a layout that has no sparkle.
  effect.Add(nullptr, text, 1);
  EXPECT_EQ(0u, effect.GetCount());
  // Adds a sparkle, runs one frame and packs the outcome into one number: ten times the direction,
  // plus 1 if it still emits. So 11 is to the right and emitting, 10 to the right and stopped, -9
  // to the left and emitting (-10 + 1), -10 to the left and stopped.
  const auto add = [&](float speed, float alpha) {
    text->GetText().SetAlpha(alpha);
    effect.Add(new tsr::TParticleEmitter(*screen, *node), text, speed);
    // Read before the frame, because a sparkle that stops at once may be gone from the effect
    // afterwards.
    const int direction = effect.Find(text.Get())->direction;
    screen->GetClock().SetFrameTime(1.0f / 60);
    effect.CalcScene();
    // A sparkle switched off before it showed a particle has ended.
    const auto* sparkle = effect.Find(text.Get());
    return direction * 10 + (sparkle && sparkle->emitter->GetEmitter().IsEmitting() ? 1 : 0);
  };
  // A speed this small counts as direction 0, which has no end of its own to run to. It therefore
  // stops close to either end, at 0.96 as at 0.04, and goes on in the middle.
  EXPECT_EQ(0, add(0.000001f, 0.96f));
  EXPECT_EQ(0, add(0.000001f, 0.04f));
  EXPECT_EQ(1, add(0.000001f, 0.5f));
  // To the left only the low end stops it: it still emits at 0.96 and is stopped at 0.04. To the
  // right it is the other way round.
  EXPECT_EQ(-9, add(-1, 0.5f));
  EXPECT_EQ(-9, add(-1, 0.96f));
  EXPECT_EQ(-10, add(-1, 0.04f));
  EXPECT_EQ(10, add(1, 0.96f));
  EXPECT_EQ(11, add(1, 0.5f));
  // Added again while the sparkle before it still emits, which has to replace that one and not add
  // a second.
  EXPECT_EQ(11, add(1, 0.5f));
  EXPECT_EQ(1u, effect.GetCount()) << "one sparkle per text";
  effect.ClearEffect(text.Get());
  // Clearing only stops the emission. The entry can still be found, as its particles have yet to
  // die out.
  EXPECT_FALSE(effect.Find(text.Get())->emitter->GetEmitter().IsEmitting());
}

} // namespace
