// The default story view over the demo "StoryUI": typing, showing and fading
// of untimed and timed remarks, the clicks and buttons, the caption line and
// the hit test.
#include "DelveCore/GameUI/StoryTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/GameUI/StoryDescription.h>
#include <DelveCore/GameUI/StoryRemarkStyle.h>
#include <DelveCore/GameUI/StoryUIDefaultImpl.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Graphics/Text.h>

#include <Tessera/Nucleus/MemoryInputStream.h>

#include <memory>

namespace {

using tsr::RefCounterPtr;

class StoryUIDefaultImplTest : public storytest::StoryFixture {
protected:
  void SetUp() override {
    StoryFixture::SetUp();
    if (HasFatalFailure())
      return;
    styles = new DelveCore::StoryRemarkStyleManager;
    ui = new DelveCore::StoryUIDefaultImpl(*manager, tsr::ProgressInfo::NoProgress());
    // The renderer's first frame has no number of its own.
    Draw();
  }
  void TearDown() override {
    ui = nullptr;
    styles = nullptr;
    StoryFixture::TearDown();
  }
  RefCounterPtr<DelveCore::StoryRemark> Remark(const wchar_t* id, const wchar_t* style,
                                               float duration = 0.0f) {
    return new DelveCore::StoryRemark(std::make_shared<const std::wstring>(L"hall_intro"), id,
                                      styles->GetStyle(style), duration);
  }
  void Play(const wchar_t* id, const wchar_t* style, float duration = 0.0f) {
    remark = Remark(id, style);
    ui->PlayRemark(*remark, duration);
  }
  bool Typing() const { return ui->GetRemarkText()->GetText().IsCharCountLimited(); }
  template <class Done> int FramesUntil(Done done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return i;
      ui->CalcScene(storytest::c_Frame);
    }
    return done() ? limit : -1;
  }
  tsr::TButton& Button(const wchar_t* name) const {
    RefCounterPtr<tsr::TButton> button;
    ui->GetStoryScreen().GetObjects().GetExistingObject(name, button);
    return *button;
  }
  // Hit tests use the positions of the last drawing.
  void Draw() { gametest::Frame(*renderer, ui->GetStoryScreen()); }
  // A press or a release on the story view, drawn first.
  void Mouse(bool down) {
    Draw();
    const tsr::ObjectZPosition& z = ui->GetStoryScreen().GetZPosition();
    tsr::MouseHitTestInfo hit(tsr::PointT<int>(10, 10));
    hit.SetHitTest(tsr::ObjectZPosition(z.frame, z.screen, 0), L"", L"");
    const tsr::MouseInputButtonEvent event(tsr::e_MouseButton_Left, hit);
    auto& sink = static_cast<tsr::MouseInputEventSink&>(*ui);
    if (down)
      sink.OnMouseButtonDown(window->GetMouseInput(), event);
    else
      sink.OnMouseButtonUp(window->GetMouseInput(), event);
  }
  void Click() {
    Mouse(true);
    Mouse(false);
  }

  RefCounterPtr<DelveCore::StoryRemarkStyleManager> styles;
  RefCounterPtr<DelveCore::StoryUIDefaultImpl> ui;
  RefCounterPtr<DelveCore::StoryRemark> remark;
};

TEST_F(StoryUIDefaultImplTest, AnUntimedRemarkIsTypedShownAndFaded) {
  ui->ShowStoryUI(true);
  EXPECT_TRUE(ui->IsStoryUIShown());
  Play(L"Arrival", L"Narrator");
  ASSERT_EQ(L"The hall smells of dust and old candles.", ui->GetRemarkText()->GetText().GetText());
  EXPECT_EQ(L"Narrator", ui->GetCaptionText().GetText().GetText());
  EXPECT_FALSE(ui->IsRemarkOver());
  // 40 characters at 0.05 s, then the style's 6.5 s shown, then a fade of 0.5 s.
  EXPECT_NEAR(120, FramesUntil([&] { return !Typing(); }), 1);
  EXPECT_NEAR(390, FramesUntil([&] { return ui->IsFading(); }), 1);
  EXPECT_FALSE(ui->IsRemarkOver());
  EXPECT_NEAR(30, FramesUntil([&] { return ui->IsRemarkOver(); }), 1);
  EXPECT_LE(ui->GetRemarkText()->GetText().GetAlpha(), 0.0f);
  ui->HideStoryUI();
  EXPECT_FALSE(ui->IsStoryUIShown());
}

// A timed remark fades its style's fade-out time before its end, typed or not.
TEST_F(StoryUIDefaultImplTest, ATimedRemarkFadesBeforeItsEnd) {
  struct Case {
    const wchar_t* id;
    const wchar_t* style;
    float given;
    int fadeFrame;
  };
  for (const Case& c : {Case{L"Greeting", L"Keeper", 0.0f, 156},  // its own 3 s, fade 0.4 s
                        Case{L"Arrival", L"Narrator", 3.0f, 150}, // fade 0.5 s
                        Case{L"Arrival", L"Narrator", 1.0f, 30}}) {
    SCOPED_TRACE(c.given);
    ui->ShowStoryUI(true);
    remark = Remark(c.id, c.style, c.id == std::wstring(L"Greeting") ? 3.0f : 0.0f);
    ui->PlayRemark(*remark, c.given);
    EXPECT_NEAR(c.fadeFrame, FramesUntil([&] { return ui->IsFading(); }), 1);
    if (c.given == 1.0f) {
      EXPECT_TRUE(Typing()) << "fades while still typing";
    }
    EXPECT_TRUE(FramesUntil([&] { return ui->IsRemarkOver(); }, 40) > 0);
  }
}

TEST_F(StoryUIDefaultImplTest, ClicksCompleteTheTypingThenFade) {
  ui->ShowStoryUI(true);
  Play(L"Arrival", L"Narrator");
  FramesUntil([] { return false; }, 10);
  Click();
  EXPECT_FALSE(Typing()) << "the whole text at once";
  EXPECT_FALSE(ui->IsFading());
  EXPECT_TRUE(ui->IsStoryForwarded());
  ui->NextSection();
  EXPECT_FALSE(ui->IsStoryForwarded());
  FramesUntil([] { return false; }, 10);
  EXPECT_FALSE(ui->IsFading());
  Click();
  EXPECT_TRUE(ui->IsFading());
  EXPECT_NEAR(30, FramesUntil([&] { return ui->IsRemarkOver(); }), 1);

  Play(L"Arrival", L"Narrator");
  ui->OnButtonClick(Button(L"Forward"));
  EXPECT_TRUE(ui->IsRemarkOver()) << "Forward ends the remark at once";
  EXPECT_FALSE(ui->IsStoryCancelled());

  Play(L"Arrival", L"Narrator");
  ui->OnButtonClick(Button(L"Skip"));
  EXPECT_TRUE(ui->IsStoryCancelled());
  EXPECT_TRUE(ui->IsRemarkOver());
  Play(L"Greeting", L"Keeper");
  EXPECT_TRUE(ui->IsRemarkOver()) << "stays cancelled";
  ui->ShowStoryUI(true);
  EXPECT_FALSE(ui->IsStoryCancelled());
  Play(L"Greeting", L"Keeper");
  EXPECT_FALSE(ui->IsRemarkOver());
}

// The release of a press made before the view showed (the click that solved
// the last puzzle, held while the story opens) must not skip its first remark.
TEST_F(StoryUIDefaultImplTest, OnlyAClickPressedOnTheViewGoesOn) {
  Mouse(true);
  ui->ShowStoryUI(true);
  Play(L"Arrival", L"Narrator");
  Mouse(false);
  EXPECT_FALSE(ui->IsStoryForwarded());
  EXPECT_TRUE(Typing());
  // Pressed while the view showed, released after it was shown again.
  Mouse(true);
  ui->ShowStoryUI(true);
  Play(L"Arrival", L"Narrator");
  Mouse(false);
  EXPECT_FALSE(ui->IsStoryForwarded());
  // One press answers one release only.
  Click();
  EXPECT_TRUE(ui->IsStoryForwarded());
  ui->NextSection();
  Mouse(false);
  EXPECT_FALSE(ui->IsStoryForwarded());
  EXPECT_FALSE(ui->IsFading());
}

TEST_F(StoryUIDefaultImplTest, WithoutCaptionTheRemarkTakesItsRoom) {
  const float remarkHeight = ui->GetTemplateText().GetText().GetHeight();
  EXPECT_GT(ui->GetFullTextHeight(), remarkHeight);
  ui->ShowStoryUI(false);
  EXPECT_FALSE(ui->GetCaptionText().IsEnabled());
  EXPECT_EQ(ui->GetFullTextHeight(), ui->GetTemplateText().GetText().GetHeight());
  Play(L"Arrival", L"Narrator");
  EXPECT_EQ(ui->GetFullTextHeight(), ui->GetRemarkText()->GetText().GetHeight());
  ui->ShowStoryUI(true);
  EXPECT_TRUE(ui->GetCaptionText().IsEnabled());
  EXPECT_EQ(remarkHeight, ui->GetTemplateText().GetText().GetHeight());
}

TEST_F(StoryUIDefaultImplTest, TheShownViewClaimsEveryPoint) {
  tsr::MouseInputEventSink& sink = *ui;
  Draw();
  tsr::MouseHitTestInfo before(tsr::PointT<int>(3, 4));
  sink.OnMouseHitTest(window->GetMouseInput(), &before);
  EXPECT_EQ(tsr::ObjectZPosition(0, 0, 0), before.GetZPosition()) << "hidden: nothing claimed";
  ui->ShowStoryUI(true);
  Draw();
  tsr::MouseHitTestInfo hit(tsr::PointT<int>(3, 4));
  sink.OnMouseHitTest(window->GetMouseInput(), &hit);
  const tsr::ObjectZPosition& z = ui->GetStoryScreen().GetZPosition();
  EXPECT_EQ(tsr::ObjectZPosition(z.frame, z.screen, 0), hit.GetZPosition());
}

// Each remark takes its style's font; the spent text stays until the next.
TEST_F(StoryUIDefaultImplTest, EachRemarkGetsItsOwnText) {
  ui->ShowStoryUI(true);
  Play(L"Arrival", L"Narrator");
  tsr::TText* first = ui->GetRemarkText();
  Play(L"Greeting", L"Keeper");
  tsr::TText* second = ui->GetRemarkText();
  EXPECT_NE(first, second);
  const auto& objects = ui->GetStoryScreen().GetObjects().GetObjectVector();
  EXPECT_EQ(objects.end(), std::find(objects.begin(), objects.end(), first));
  const auto at = std::find(objects.begin(), objects.end(), second);
  ASSERT_NE(objects.end(), at);
  EXPECT_EQ(&ui->GetTemplateText(), (at + 1)->Get()) << "just before the template";
  // The demo's keeper speaks in the story's text font, as the narrator.
  EXPECT_EQ(L"Text", second->GetObjectNode().GetString(L"Source", L""));
  EXPECT_EQ(L"The keeper", ui->GetCaptionText().GetText().GetText());
}

// A style made from the given settings.
RefCounterPtr<DelveCore::StoryRemarkStyle> Style(const std::string& xml) {
  const RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(xml.data(), static_cast<uint32_t>(xml.size()), L"style.xml");
  RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::LoadFromStream(*stream, root);
  const RefCounterPtr<tsr::SettingsNode> node = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
  return new DelveCore::StoryRemarkStyle(*node);
}

// A style of no typing delay types at once; a fade-out time of 0 takes the
// default, 0.5 s.
TEST_F(StoryUIDefaultImplTest, AStyleWithoutDelaysTypesAtOnceAndFadesByDefault) {
  const RefCounterPtr<DelveCore::StoryRemarkStyle> quick =
      Style("<Quick><TypingDelay>0</TypingDelay><ShowTime>1</ShowTime><FadeOutTime>0</FadeOutTime></Quick>");
  EXPECT_EQ(0.5f, quick->GetFadeOutTime());
  RefCounterPtr<tsr::SettingsNode> font;
  EXPECT_FALSE(quick->CreateTextNode(font)) << "the template's font";
  remark = new DelveCore::StoryRemark(std::make_shared<const std::wstring>(L"hall_intro"), L"Arrival", *quick,
                                      0.0f);
  ui->ShowStoryUI(true);
  ui->PlayRemark(*remark, 0.0f);
  ui->CalcScene(storytest::c_Frame);
  EXPECT_FALSE(Typing()) << "the whole text in the first frame";
  EXPECT_NEAR(60, FramesUntil([&] { return ui->IsFading(); }), 1);
  EXPECT_NEAR(30, FramesUntil([&] { return ui->IsRemarkOver(); }), 1);
}

} // namespace
