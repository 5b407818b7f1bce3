// The title's remark renderer over the demo data in a real window: bubbles
// open a frame late and replace each other without transitions, arrows stand
// at their target's anchor and follow whether it can be shown.
#include "Support/DemoScreensFixture.h"
#include "Support/ScreenFrames.h"

#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWRemarkUI.h>

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/UIObjectLocator.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DelveCore::e_HintArrowDir;
using tsr::RefCounterPtr;

// The interface screen of the demo, driving the renderer every frame.
class HostScreen : public tsr::TScreen {
public:
  explicit HostScreen(tsr::GameContext& context)
      : TScreen(context, tsr::ProgressInfo::NoProgress(),
                tsr::TScreenSettings(L"project/Screens/GameUI", tsr::e_TScreenType_Screen, nullptr)) {}
  void CalcScene() override {
    if (ui)
      ui->CalcScene(GetClock().GetTimeDelta());
    TScreen::CalcScene();
  }
  RefCounterPtr<Mirewood::MWRemarkUI> ui;
};

class FixedRect : public DelveCore::RectBinding {
public:
  explicit FixedRect(const tsr::RectT<float>& rect) : m_rect(rect) {}
  bool GetRectBinding(tsr::RectT<float>& rect) const override {
    rect = m_rect;
    return true;
  }

private:
  tsr::RectT<float> m_rect;
};

class MWRemarkUITest : public demotest::DemoScreensFixture {
protected:
  void SetUp() override {
    DemoScreensFixture::SetUp();
    if (HasFatalFailure())
      return;
    host = new HostScreen(*context);
    host->ui = new Mirewood::MWRemarkUI(*manager, *host, tsr::ProgressInfo::NoProgress());
    ui = host->ui.Get();
  }
  void TearDown() override {
    if (ui)
      ui->Dispose();
    ui = nullptr;
    if (host)
      host->ui = nullptr;
    host = nullptr;
    DemoScreensFixture::TearDown();
  }
  // Frames of the interface screen's own loop on the fixed-step clock.
  void RunFrames(int frames) { mwtest::RunScreenFrames(*manager, *host, frames); }
  // One frame of the renderer alone.
  void Step() { ui->CalcScene(1.0f / 60); }
  size_t ObjectCount() const { return host->GetObjects().GetObjectVector().size(); }
  tsr::PointT<float> ArrowPosition(size_t i) const {
    return ui->GetArrows().at(i).image->GetGraphic()->Placement().GetPosition(false);
  }
  tsr::PointT<float> World(float x, float y) const {
    return host->GetCoordConv().WindowFloatToWorld(tsr::PointT<float>(x, y));
  }
  // Where the shown bubble and a control stand, in window pixels.
  tsr::RectT<float> BubbleRect() const {
    return ui->GetShownBubble()->GetCoordConv().WorldToWindowFloat(ui->GetRemarkTextRect());
  }
  tsr::RectT<float> WindowRect(tsr::TObject& control) const {
    return host->GetCoordConv().WorldToWindowFloat(control.GetGraphic()->GetPlacementRect(true));
  }
  // Moves the control so that its top left corner stands at the window point.
  void MoveTo(tsr::TObject& control, float x, float y) {
    const tsr::RectT<float> at = WindowRect(control);
    const tsr::PointT<float> from = World(at.left, at.top);
    const tsr::PointT<float> to = World(x, y);
    const tsr::PointT<float> moved = control.GetGraphic()->Placement().GetTranslation();
    control.GetGraphic()->Placement().SetTranslation(moved.x + to.x - from.x, moved.y + to.y - from.y);
  }

  // A panel of the given shares of the window's width and height, its top
  // left corner at the window point.
  RefCounterPtr<tsr::TPanel> AddPanel(float widthShare, float heightShare, float x, float y) {
    const tsr::VideoMode& mode = host->GetWindow().GetVideoMode();
    const tsr::PointT<float> origin = World(0, 0);
    const tsr::PointT<float> corner = World(static_cast<float>(mode.GetWidth()) * widthShare,
                                            static_cast<float>(mode.GetHeight()) * heightShare);
    const std::string xml = "<Probe><Width>" + std::to_string(corner.x - origin.x) + "</Width><Height>" +
                            std::to_string(corner.y - origin.y) + "</Height></Probe>";
    tsr::RefCounterPtr<tsr::XmlNode> root;
    const RefCounterPtr<tsr::MemoryInputStream> in =
        new tsr::MemoryInputStream(xml.data(), static_cast<uint32_t>(xml.size()), L"probe");
    tsr::XmlFactory::LoadFromStream(*in, root);
    const RefCounterPtr<tsr::SettingsNode> node = new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
    const RefCounterPtr<tsr::TPanel> panel = new tsr::TPanel(*host, *node, tsr::ProgressInfo::NoProgress());
    host->GetObjects().AddObjects(std::vector<RefCounterPtr<tsr::TPanel>>{panel}, nullptr);
    MoveTo(*panel, x, y);
    return panel;
  }
  // How many of the panels the bubble lies on.
  int Covered(const std::vector<RefCounterPtr<tsr::TPanel>>& panels) const {
    int covered = 0;
    for (const auto& panel : panels)
      covered += BubbleRect().Intersects(WindowRect(*panel));
    return covered;
  }

  RefCounterPtr<HostScreen> host;
  RefCounterPtr<Mirewood::MWRemarkUI> ui;
};

TEST_F(MWRemarkUITest, TheBubbleOpensAFrameLaterAndAReplacementHasNoTransitions) {
  RunFrames(1);
  ui->ShowRemark(L"First words", L"ignored");
  EXPECT_TRUE(ui->IsShown()) << "shown from the request on";
  EXPECT_EQ(nullptr, ui->GetShownBubble());
  EXPECT_TRUE(ui->GetPopupId().IsFree());

  RunFrames(1);
  const tsr::ScreenRefCounterPtr<Mirewood::MWRemarkMessageScreen> first = ui->GetShownBubble();
  ASSERT_TRUE(first);
  const tsr::ScreenId firstId = ui->GetPopupId();
  EXPECT_TRUE(manager->IsPopupShown(firstId));
  EXPECT_EQ(L"First words", first->GetMessageText().GetText().GetText());
  EXPECT_EQ(L"Remark Appear", first->GetAppearSound());
  EXPECT_EQ(tsr::e_TransitionEffect_Fade, first->GetTransition(tsr::e_Transition_Open).GetEffect())
      << "on an empty screen the bubble opens with its own transition";
  tsr::RectT<float> rect = ui->GetRemarkTextRect();
  EXPECT_GT(rect.GetWidth(), 0.0f);

  RunFrames(30); // the open fade is over
  ui->ShowRemark(L"Second words", L"");
  RunFrames(1);
  const tsr::ScreenRefCounterPtr<Mirewood::MWRemarkMessageScreen> second = ui->GetShownBubble();
  ASSERT_TRUE(second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(L"Second words", second->GetMessageText().GetText().GetText());
  EXPECT_EQ(tsr::e_TransitionEffect_None, first->GetTransition(tsr::e_Transition_Close).GetEffect());
  EXPECT_EQ(tsr::e_TransitionEffect_None, second->GetTransition(tsr::e_Transition_Open).GetEffect());
  RunFrames(1);
  EXPECT_FALSE(manager->IsPopupShown(firstId)) << "the old bubble vanishes without a close transition";
  EXPECT_EQ(second.Get(), ui->GetShownBubble());
  EXPECT_TRUE(manager->IsPopupShown(ui->GetPopupId()));

  ui->CloseRemark();
  EXPECT_FALSE(ui->IsShown()) << "closed from the request on";
  EXPECT_TRUE(ui->GetShownBubble()) << "the popup goes at the next frame";
  RunFrames(1);
  EXPECT_EQ(nullptr, ui->GetShownBubble());
  EXPECT_TRUE(ui->GetPopupId().IsFree());
  EXPECT_EQ(tsr::RectT<float>(), ui->GetRemarkTextRect());

  // A show and a close in one frame show nothing.
  ui->ShowRemark(L"Never seen", L"");
  ui->CloseRemark();
  RunFrames(1);
  EXPECT_EQ(nullptr, ui->GetShownBubble());
  EXPECT_FALSE(ui->IsShown());
}

TEST_F(MWRemarkUITest, ArrowsStandOnTheSideOppositeToTheirDirection) {
  struct Case {
    e_HintArrowDir dir;
    float x, y;
  };
  const Case cases[] = {
      {DelveCore::e_HintArrowDir_North, 200, 260},     {DelveCore::e_HintArrowDir_South, 200, 200},
      {DelveCore::e_HintArrowDir_East, 100, 230},      {DelveCore::e_HintArrowDir_West, 300, 230},
      {DelveCore::e_HintArrowDir_NorthEast, 100, 260}, {DelveCore::e_HintArrowDir_SouthEast, 100, 200},
      {DelveCore::e_HintArrowDir_NorthWest, 300, 260}, {DelveCore::e_HintArrowDir_SouthWest, 300, 200},
  };
  const size_t before = ObjectCount();
  const RefCounterPtr<FixedRect> target = new FixedRect(tsr::RectT<float>(100, 200, 300, 260));
  for (const Case& c : cases)
    ui->ShowTutorArrow(c.dir, *target);
  EXPECT_EQ(before + 8, ObjectCount()) << "arrows are objects of the interface screen at once";
  Step();
  ASSERT_EQ(8u, ui->GetArrows().size());
  for (size_t i = 0; i < 8; ++i) {
    const tsr::PointT<float> expected = World(cases[i].x, cases[i].y);
    EXPECT_FLOAT_EQ(expected.x, ArrowPosition(i).x) << DelveCore::HintArrowDirToString(cases[i].dir).size();
    EXPECT_FLOAT_EQ(expected.y, ArrowPosition(i).y) << i;
    EXPECT_TRUE(ui->GetArrows()[i].image->IsEnabled());
    EXPECT_EQ(1.0f, ui->GetArrows()[i].image->GetSprite()->GetAlpha());
  }

  // Hidden arrows stay but turn invisible; a new arrow brings them back.
  ui->HideRemark(true);
  Step();
  for (const Mirewood::MWRemarkUI::ArrowImage& arrow : ui->GetArrows())
    EXPECT_EQ(0.0f, arrow.image->GetSprite()->GetAlpha());
  ui->ShowTutorArrow(DelveCore::e_HintArrowDir_North, *target);
  Step();
  for (const Mirewood::MWRemarkUI::ArrowImage& arrow : ui->GetArrows())
    EXPECT_EQ(1.0f, arrow.image->GetSprite()->GetAlpha());

  // A close takes the arrows off the screen at once.
  ui->CloseRemark();
  EXPECT_TRUE(ui->GetArrows().empty());
  EXPECT_EQ(before, ObjectCount());
}

TEST_F(MWRemarkUITest, AnArrowAtADisabledControlDisappearsUntilItIsEnabled) {
  RefCounterPtr<tsr::TButton> button;
  host->GetObjects().GetExistingObject(L"Parallax", button);
  const RefCounterPtr<DelveCore::RectBinding> binding = new DelveCore::RectBindingTObject(*button);
  tsr::RectT<float> rect;
  ASSERT_TRUE(binding->GetRectBinding(rect));
  ui->ShowTutorArrow(DelveCore::e_HintArrowDir_West, *binding);
  RunFrames(1);
  ASSERT_EQ(1u, ui->GetArrows().size());
  tsr::TImage& arrow = *ui->GetArrows()[0].image;
  EXPECT_TRUE(arrow.IsEnabled());
  const tsr::PointT<float> anchor = World(rect.right, rect.top + rect.GetHeight() * 0.5f);
  EXPECT_FLOAT_EQ(anchor.x, ArrowPosition(0).x);
  EXPECT_FLOAT_EQ(anchor.y, ArrowPosition(0).y);

  button->SetEnabled(false);
  RunFrames(1);
  EXPECT_FALSE(arrow.IsEnabled());
  button->SetEnabled(true);
  RunFrames(1);
  EXPECT_TRUE(arrow.IsEnabled());
  EXPECT_FLOAT_EQ(anchor.x, ArrowPosition(0).x);
}

TEST_F(MWRemarkUITest, HidingKeepsTheBubbleOpen) {
  ui->ShowRemark(L"Words", L"");
  RunFrames(1);
  ASSERT_TRUE(ui->GetShownBubble());
  ui->HideRemark(true);
  EXPECT_TRUE(ui->GetShownBubble()->IsHidden());
  RunFrames(1);
  EXPECT_TRUE(ui->IsShown()) << "hidden is not closed";
  ui->ShowRemark(L"More words", L"");
  RunFrames(1);
  ASSERT_TRUE(ui->GetShownBubble());
  EXPECT_FALSE(ui->GetShownBubble()->IsHidden()) << "the next remark shows again";
  ui->HideRemark(true);
  const tsr::RefCounterPtr<FixedRect> target = new FixedRect(tsr::RectT<float>(0, 0, 10, 10));
  ui->ShowTutorArrow(DelveCore::e_HintArrowDir_South, *target);
  EXPECT_FALSE(ui->GetShownBubble()->IsHidden()) << "so does a new arrow";
}

// A bubble recreated (a new video mode) comes back from the recreated
// template with its text, still hidden when it was, at the place it had
// been moved to (a puzzle's).
TEST_F(MWRemarkUITest, ARecreatedBubbleKeepsItsText) {
  ui->ShowRemark(L"Words", L"");
  RunFrames(1);
  const tsr::ScreenRefCounterPtr<Mirewood::MWRemarkMessageScreen> old = ui->GetShownBubble();
  ASSERT_TRUE(old);
  ui->HideRemark(true);
  old->Placement().SetPosition(tsr::PointT<float>(-16, 100)).SetCenter(1, 0);
  tsr::RectT<float> placed;
  ASSERT_TRUE(old->GetScreenRect(placed));
  old->Recreate(tsr::ProgressInfo::NoProgress());
  Mirewood::MWRemarkMessageScreen* renewed = ui->GetShownBubble();
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed, old.Get()) << "both pointers follow the replacement";
  EXPECT_EQ(L"Words", renewed->GetMessageText().GetText().GetText());
  EXPECT_EQ(L"Remark Appear", renewed->GetAppearSound());
  EXPECT_TRUE(renewed->IsHidden());
  tsr::RectT<float> rect;
  ASSERT_TRUE(renewed->GetScreenRect(rect));
  EXPECT_EQ(placed, rect);
  ui->HideRemark(false);
  RunFrames(1);
  EXPECT_TRUE(ui->IsShown());
}

// A control that shows up under an open bubble is not left under it.
TEST_F(MWRemarkUITest, AnOpenBubbleMakesWayForAControlThatShowsUnderIt) {
  RefCounterPtr<tsr::TButton> button;
  host->GetObjects().GetExistingObject(L"Parallax", button);
  button->SetEnabled(false);
  ui->ShowRemark(L"Words", L"");
  RunFrames(2);
  ASSERT_TRUE(ui->GetShownBubble());
  const tsr::RectT<float> before = BubbleRect();
  MoveTo(*button, before.left + before.GetWidth() * 0.5f, before.top + 10);
  button->SetEnabled(true);
  ASSERT_TRUE(BubbleRect().Intersects(WindowRect(*button)));
  RunFrames(1);
  EXPECT_FALSE(BubbleRect().Intersects(WindowRect(*button)))
      << "the bubble at " << BubbleRect().left << "," << BubbleRect().top;
}

// The place of an open bubble is looked for again only when something has
// changed: here a bubble too tall for the window over a control.
TEST_F(MWRemarkUITest, TheBubblesPlaceIsLookedForOnlyWhenSomethingChanged) {
  std::wstring text;
  for (int i = 0; i < 60; ++i)
    text += L"Words that fill the bubble line after line. ";
  RunFrames(150); // the interface's own animations are over
  RefCounterPtr<tsr::TButton> button;
  host->GetObjects().GetExistingObject(L"Parallax", button);
  const float middle = static_cast<float>(host->GetWindow().GetVideoMode().GetWidth()) * 0.5f;
  MoveTo(*button, middle, 20);
  ui->ShowRemark(text, L"");
  RunFrames(2);
  ASSERT_TRUE(ui->GetShownBubble());
  ASSERT_TRUE(BubbleRect().Intersects(WindowRect(*button)));
  const int opened = ui->GetSearchCount();
  EXPECT_GE(opened, 1) << "looked for when it opened";
  RunFrames(30);
  EXPECT_EQ(opened, ui->GetSearchCount()) << "nothing changed";
  MoveTo(*button, middle + 10, 20);
  RunFrames(30);
  EXPECT_EQ(opened + 1, ui->GetSearchCount()) << "a control moved once";
  ui->ShowRemark(L"Words", L"");
  RunFrames(30);
  EXPECT_EQ(opened + 2, ui->GetSearchCount()) << "another bubble opened";
  EXPECT_FALSE(BubbleRect().Intersects(WindowRect(*button))) << "a bubble that fits moves off the control";
}

// Controls are ranked by size as the room's things are: one under half the
// window both ways is kept clear, as what the player acts on; one wider or
// taller than half is a backdrop the bubble may lie on.
TEST_F(MWRemarkUITest, ControlsUnderHalfTheWindowAreKeptClearAndLargerOnesAreBackdrops) {
  RunFrames(150); // the interface's own animations are over
  ui->ShowRemark(L"Words", L"");
  RunFrames(2);
  ASSERT_TRUE(ui->GetShownBubble());
  const tsr::RectT<float> first = BubbleRect();
  const struct {
    const char* what;
    float width, height;
    bool keptClear;
  } cases[] = {
      {"a little under half both ways", 0.45f, 0.45f, true},
      {"a little over half as wide", 0.55f, 0.1f, false},
      {"a little over half as tall", 0.1f, 0.55f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RefCounterPtr<tsr::TPanel> panel = AddPanel(c.width, c.height, first.left + 10, first.top + 10);
    ASSERT_TRUE(BubbleRect().Intersects(WindowRect(*panel)));
    RunFrames(1);
    EXPECT_EQ(c.keptClear, !BubbleRect().Intersects(WindowRect(*panel)))
        << "the bubble at " << BubbleRect().left << "," << BubbleRect().top;
    host->GetObjects().ReleaseObject(panel.Get());
    ui->ShowRemark(L"Words", L"");
    RunFrames(2);
    ASSERT_EQ(first.left, BubbleRect().left);
    ASSERT_EQ(first.top, BubbleRect().top);
  }
}

// In a window full of small controls there is no clear place: the bubble
// goes where it lies on the fewest, as over things the player acts on.
TEST_F(MWRemarkUITest, InAWindowFullOfControlsTheBubbleLiesOnTheFewest) {
  RunFrames(150);
  ui->ShowRemark(L"Words", L"");
  RunFrames(2);
  ASSERT_TRUE(ui->GetShownBubble());
  const tsr::RectT<float> first = BubbleRect();
  const tsr::VideoMode& mode = host->GetWindow().GetVideoMode();
  std::vector<RefCounterPtr<tsr::TPanel>> panels;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      panels.push_back(AddPanel(0.2f, 0.2f,
                                static_cast<float>(mode.GetWidth()) * 0.2f * static_cast<float>(column),
                                static_cast<float>(mode.GetHeight()) * 0.2f * static_cast<float>(row)));
  // Three more where the bubble stands.
  for (int i = 0; i < 3; ++i)
    panels.push_back(AddPanel(0.2f, 0.2f, first.left, first.top));
  const int before = Covered(panels);
  ASSERT_GE(before, 4);
  RunFrames(1);
  EXPECT_LT(Covered(panels), before) << "the bubble at " << BubbleRect().left << "," << BubbleRect().top;
  EXPECT_GE(Covered(panels), 1) << "no place is clear";
}

// Without all eight arrow samples the renderer cannot be built.
TEST_F(MWRemarkUITest, AMissingArrowSampleFailsTheBuild) {
  const std::string data = temp.File("data");
  ASSERT_EQ(
      0,
      std::system(("cp -r '" + std::string(std::getenv("MW_BINARY_DIR")) + "/data' '" + data + "'").c_str()));
  const std::string xmlPath = data + "/GameData/xml/project.xml";
  std::string xml = mwtest::ReadFile(xmlPath);
  const size_t begin = xml.find("<southwest>");
  const size_t end = xml.find("</southwest>");
  ASSERT_NE(std::string::npos, begin);
  xml.erase(begin, end + std::string("</southwest>").size() - begin);
  mwtest::WriteFile(xmlPath, xml);
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(data));
  tsr::ResourceLoader::Instance().ClearCache();

  try {
    const RefCounterPtr<Mirewood::MWRemarkUI> broken =
        new Mirewood::MWRemarkUI(*manager, *host, tsr::ProgressInfo::NoProgress());
    ADD_FAILURE() << "built without the southwest arrow";
  } catch (const tsr::Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"southwest")) << tsr::CharConv::WToA(e.GetText());
  }
  EXPECT_EQ(0u, ui->GetArrows().size()) << "the renderer in use is untouched";
}

TEST_F(MWRemarkUITest, TheTitleFactoryMakesThisRenderer) {
  const RefCounterPtr<Mirewood::MWGameUIFactory> factory = new Mirewood::MWGameUIFactory;
  RefCounterPtr<DelveCore::RemarkUI> made;
  factory->CreateRemarkUI(*manager, *host, tsr::ProgressInfo::NoProgress(), made);
  EXPECT_NE(nullptr, dynamic_cast<Mirewood::MWRemarkUI*>(made.Get()));
  if (made)
    made->Dispose();
}

// A bubble that the screen manager drops on its own (a new main screen
// closes every popup) ends the remark at its next frame: its wait is over.
TEST_F(MWRemarkUITest, ABubbleTheManagerDropsEndsTheRemark) {
  struct NoLocator : DelveCore::UIObjectLocator {
    bool LocateUIObject(const std::wstring&, RefCounterPtr<DelveCore::RectBinding>&) const override {
      return false;
    }
  } locator;
  const RefCounterPtr<Mirewood::MWGameUIFactory> factory = new Mirewood::MWGameUIFactory;
  const RefCounterPtr<DelveCore::Remark> remark =
      new DelveCore::Remark(*manager, *factory, *host, locator, tsr::ProgressInfo::NoProgress());
  const auto frame = [&] {
    remark->CalcScene(1.0f / 60);
    RunFrames(1);
  };
  const RefCounterPtr<DelveCore::GameWaitedOp> wait =
      remark->ShowRemark(L"Words", false, DelveCore::e_RemarkPriority_Medium);
  ASSERT_TRUE(wait);
  frame();
  frame();
  ASSERT_TRUE(remark->IsRemarkShown());
  EXPECT_FALSE(wait->IsWaitedOpOver());
  // Another main screen drops every popup, the bubble among them.
  const RefCounterPtr<HostScreen> other = new HostScreen(*context);
  manager->ShowMainScreen(*other, false, 0.0);
  for (int i = 0; i < 60 && !wait->IsWaitedOpOver(); ++i)
    frame();
  EXPECT_TRUE(wait->IsWaitedOpOver()) << "the dropped bubble signalled its close";
  EXPECT_FALSE(remark->IsRemarkShown());
  remark->Dispose();
  remark->ReleaseScreen();
}

} // namespace
