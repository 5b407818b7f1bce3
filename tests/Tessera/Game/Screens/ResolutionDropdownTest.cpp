/*
 * Checks the popup that lists the monitor's video modes as rows, and the function that turns a
 * mode into its resolution and ratio strings. The fixture writes a small project tree, gives the
 * test monitor a mode list and opens the popup without blocking, so a test can feed keys, box
 * changes or mouse events and read the outcome at once. The modes have to be set before Open,
 * since the rows follow the list found at opening. A finished popup reports a modal result and,
 * after OK, the chosen mode.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/Screens/FormatVideoMode.h>
#include <Tessera/Game/Screens/ResolutionDropdown.h>

using namespace screentest;
using tsr::RefCounterPtr;
using tsr::VideoMode;
using tsr::impl::ResolutionDropdown;

namespace {

// The row source gfx/row stands for three pictures that ScreenFixture writes: row_light, row_dark
// and row_bottom. Broken has an empty picture source and NoRatio lacks the RatioDropdown text;
// both serve only MissingPartsThrow.
const char* const c_ProjectXml = R"(<project>
  <TText><Source>Main</Source></TText>
  <TCheckBox><Source>gfx/box</Source></TCheckBox>
  <Popups><Settings><ResolutionDropdown>
    <Width>400</Width><Height>300</Height><Position>100,100</Position>
    <TPanel><Resolution>
      <Position>20,20</Position><Width>300</Width><Height>200</Height>
      <Dropdown><Source>gfx/row</Source><Position>left+0,top+0</Position></Dropdown>
      <TText><Dropdown><Position>40,5</Position></Dropdown><RatioDropdown><Position>150,5</Position></RatioDropdown></TText>
      <TCheckBox><Dropdown><Position>5,5</Position></Dropdown></TCheckBox>
    </Resolution></TPanel>
  </ResolutionDropdown></Settings>
  <Broken><TPanel><Resolution><Dropdown><Source></Source></Dropdown>
    <TText><Dropdown/><RatioDropdown/></TText><TCheckBox><Dropdown/></TCheckBox>
  </Resolution></TPanel></Broken>
  <NoRatio><TPanel><Resolution><Dropdown><Source>gfx/row</Source></Dropdown>
    <TText><Dropdown/></TText><TCheckBox><Dropdown/></TCheckBox>
  </Resolution></TPanel></NoRatio></Popups>
</project>)";

// The ratio is a familiar label, not a reduced fraction: 1280x1024 is exactly 5:4 yet is expected
// as 4:3, and 1366x768, about 1.779, counts as 16:9.
TEST(FormatVideoModeTest, ResolutionAndRatio) {
  struct Case {
    int width, height;
    const wchar_t* resolution;
    const wchar_t* ratio;
  } const cases[] = {
      {1024, 768, L"1024x768", L"4:3"},    {1280, 800, L"1280x800", L"16:10"},
      {1920, 1080, L"1920x1080", L"16:9"}, {1280, 1024, L"1280x1024", L"4:3"},
      {1366, 768, L"1366x768", L"16:9"},   {1440, 900, L"1440x900", L"16:10"},
  };
  for (const Case& c : cases) {
    std::wstring resolution, ratio;
    tsr::FormatVideoMode(VideoMode(c.width, c.height, 32), resolution, ratio);
    EXPECT_EQ(c.resolution, resolution);
    EXPECT_EQ(c.ratio, ratio) << c.width << "x" << c.height;
  }
  // An empty mode leaves both strings as they were. The settings tests rely on this: with a
  // default mode their search text stays empty and matches no row.
  std::wstring resolution = L"old", ratio = L"kept";
  tsr::FormatVideoMode(VideoMode(), resolution, ratio);
  EXPECT_EQ(L"old", resolution);
  EXPECT_EQ(L"kept", ratio);
}

class ResolutionDropdownTest : public ScreenFixture {
protected:
  // The project file must be written and the loader's cache cleared before the popup is
  // constructed, because the constructor takes its layout from that path.
  void SetUp() override {
    ScreenFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    tsr::ResourceLoader::Instance().ClearCache();
    MakeManager();
    dropdown = new ResolutionDropdown(*manager, tsr::ProgressInfo::NoProgress(),
                                      L"project/Popups/Settings/ResolutionDropdown");
  }
  // The popup is released before the manager it was constructed with, and the context goes last,
  // in the base fixture.
  void TearDown() override {
    dropdown = nullptr;
    ReleaseManager();
    ScreenFixture::TearDown();
  }
  // Ending the previous loop first lets one test open the same popup repeatedly. InitScreenLoop
  // returns with the loop marked as running, so the test body itself fires the input.
  void Open() {
    dropdown->QuitScreenLoop();
    dropdown->SetActive(true);
    dropdown->InitScreenLoop(false);
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test goes on with the failure
  // recorded.
  void SetModes(std::vector<VideoMode> modes, const VideoMode& preferred) {
    monitor->modes = std::move(modes);
    ASSERT_TRUE(context->GetWindowModeController().SetPreferredVideoMode(preferred, false));
  }
  std::vector<std::wstring> Textures() const {
    std::vector<std::wstring> names;
    for (const auto& picture : dropdown->GetRowPictures())
      names.push_back(picture->GetTexture().GetTextureName());
    return names;
  }
  // The casts are unchecked and rely on each row box being a TCheckBox.
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (const auto& box : dropdown->GetRowBoxes())
      checks.push_back(static_cast<tsr::TCheckBox*>(box.Get())->IsChecked());
    return checks;
  }
  void Key(tsr::e_Key key) { window->GetKeyboardInput().FireKeyDown(key, false); }
  bool Ended() const { return !dropdown->IsScreenLoopRunning(); }

  RefCounterPtr<ResolutionDropdown> dropdown;
};

// Row pictures are assigned from the last row upwards: bottom, dark, light, dark. Read from the
// top, three rows are light, dark, bottom and four are dark, light, dark, bottom.
TEST_F(ResolutionDropdownTest, RowsAlternateFromTheBottomAndAreBuiltOnce) {
  SetModes({VideoMode(1024, 768, 32), VideoMode(1280, 800, 32), VideoMode(1280, 1024, 32)},
           VideoMode(1280, 800, 32));
  Open();
  EXPECT_EQ((std::vector<std::wstring>{L"row_light.bmp", L"row_dark.bmp", L"row_bottom.bmp"}), Textures());
  EXPECT_EQ((std::vector<bool>{false, true, false}), Checks());
  ASSERT_EQ(3u, dropdown->GetRowTexts().size());
  EXPECT_EQ(L"1280x800", Shown(*static_cast<tsr::TText*>(dropdown->GetRowTexts()[1].Get())));
  EXPECT_EQ(L"16:10", Shown(*static_cast<tsr::TText*>(dropdown->GetRowRatioTexts()[1].Get())));
  // Each row is as tall as its picture; the rows sit inside the panel.
  const auto rowY = [this](size_t row) {
    return static_cast<tsr::TText*>(dropdown->GetRowTexts()[row].Get())
        ->GetText()
        .Placement()
        .GetPosition(false)
        .y;
  };
  // A row text sits at y 5 within its row and the picture above is 30 high, so the second text is
  // at 30 + 5 = 35.
  EXPECT_EQ(5.0f, rowY(0));
  EXPECT_EQ(35.0f, rowY(1));
  const tsr::RectT<float> panel = dropdown->GetPanel().GetPlacementRect(true);
  const tsr::RectT<float> second = dropdown->GetRowPictures()[1]->GetPlacementRect(true);
  EXPECT_EQ(panel.left, second.left);
  EXPECT_EQ(panel.top + 30, second.top);

  SetModes({VideoMode(1024, 768, 32), VideoMode(1280, 800, 32), VideoMode(1152, 864, 32),
            VideoMode(1280, 1024, 32)},
           VideoMode(1024, 768, 32));
  Open();
  EXPECT_EQ(
      (std::vector<std::wstring>{L"row_dark.bmp", L"row_light.bmp", L"row_dark.bmp", L"row_bottom.bmp"}),
      Textures());
  // Opening again with an unchanged list must not add a second set. Four modes give four boxes
  // and, with a resolution and a ratio text each, 4 x 2 = 8 texts.
  Open();
  size_t boxes = 0, texts = 0;
  for (const auto& object : dropdown->GetPanel().GetObjectList().GetObjectVector()) {
    boxes += dynamic_cast<tsr::TCheckBox*>(object.Get()) != nullptr;
    texts += dynamic_cast<tsr::TText*>(object.Get()) != nullptr;
  }
  EXPECT_EQ(4u, boxes) << "one set of rows, no template";
  EXPECT_EQ(8u, texts);
}

TEST_F(ResolutionDropdownTest, KeysMoveTheSelection) {
  SetModes({VideoMode(1024, 768, 32), VideoMode(1280, 800, 32), VideoMode(1280, 1024, 32)},
           VideoMode(1024, 768, 32));
  // The preferred mode leaves the list only after it was accepted, so no row matches it. The
  // selection then equals the row count, 2, one past the last index.
  monitor->modes = {VideoMode(1280, 800, 32), VideoMode(1280, 1024, 32)};
  Open();
  EXPECT_EQ(2, dropdown->GetSelection()) << "the preferred mode is not listed";
  EXPECT_EQ((std::vector<bool>{false, false}), Checks());
  // With no row selected, Return acts as a cancel and yields an empty mode.
  Key(tsr::e_Key_Return);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(dropdown->GetModalResult() == tsr::mr_Cancel);
  EXPECT_TRUE(dropdown->GetSelectedVideoMode().IsEmpty());
  // From 2, outside the list, Up goes to the first row. After that the ends hold without wrapping:
  // Up at 0 stays 0 and Down at 1 stays 1.
  struct Step {
    tsr::e_Key key;
    int selection;
  } const steps[] = {{tsr::e_Key_Up, 0},   {tsr::e_Key_Up, 0},  {tsr::e_Key_Down, 1}, {tsr::e_Key_Down, 1},
                     {tsr::e_Key_Home, 0}, {tsr::e_Key_End, 1}, {tsr::e_Key_A, 1}};
  Open();
  for (const Step& step : steps) {
    Key(step.key);
    EXPECT_EQ(step.selection, dropdown->GetSelection()) << step.key;
    EXPECT_FALSE(Ended());
  }
  EXPECT_EQ((std::vector<bool>{false, true}), Checks());
  Key(tsr::e_Key_Return);
  EXPECT_TRUE(dropdown->GetModalResult() == tsr::mr_OK);
  EXPECT_EQ(VideoMode(1280, 1024, 32), dropdown->GetSelectedVideoMode());
  Open();
  Key(tsr::e_Key_Down);
  EXPECT_EQ(1, dropdown->GetSelection()) << "from outside the list: the last row";
  Key(tsr::e_Key_Escape);
  EXPECT_TRUE(dropdown->GetModalResult() == tsr::mr_Cancel);
}

// A click on the row already in use unticks its box, so unticking has to count as a choice too.
TEST_F(ResolutionDropdownTest, ClickingARowChoosesItEvenTheCheckedOne) {
  SetModes({VideoMode(1024, 768, 32), VideoMode(1280, 800, 32)}, VideoMode(1280, 800, 32));
  Open();
  auto* checked = static_cast<tsr::TCheckBox*>(dropdown->GetRowBoxes()[1].Get());
  checked->SetChecked(false);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(dropdown->GetModalResult() == tsr::mr_OK);
  EXPECT_EQ(VideoMode(1280, 800, 32), dropdown->GetSelectedVideoMode());
  Open();
  // Ticking row 0 makes the popup untick row 1 itself. That change must not be taken for another
  // click, or the choice would move off 1024x768.
  static_cast<tsr::TCheckBox*>(dropdown->GetRowBoxes()[0].Get())->SetChecked(true);
  EXPECT_EQ(VideoMode(1024, 768, 32), dropdown->GetSelectedVideoMode());
  EXPECT_EQ((std::vector<bool>{true, false}), Checks()) << "the refresh changes nothing further";
}

TEST_F(ResolutionDropdownTest, AReleaseOutsideTheRowsCancels) {
  SetModes({VideoMode(1024, 768, 32), VideoMode(1280, 800, 32)}, VideoMode(1280, 800, 32));
  Open();
  const tsr::CoordConv conv = dropdown->GetCoordConv();
  const tsr::RectT<float> box =
      static_cast<tsr::TCheckBox*>(dropdown->GetRowBoxes()[0].Get())->GetPlacementRect(true);
  const bool up[tsr::MouseInput::c_ButtonCount] = {};
  const tsr::PointT<int> onRow = conv.WorldToWindow(tsr::PointT<float>(box.left + 2, box.top + 2));
  // The box starts 5 below the row's top and its picture is 20 high, so this point lies near 125,
  // past the two rows' 30 + 34 = 64.
  const tsr::PointT<int> background = conv.WorldToWindow(tsr::PointT<float>(box.left + 2, box.bottom + 100));
  tsr::MouseInput& mouse = window->GetMouseInput();
  mouse.FireMouseEnter(background, up);
  mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
  mouse.FireMouseMove(onRow);
  mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
  EXPECT_FALSE(Ended()) << "a release over a row is left to its box";
  mouse.FireMouseMove(background);
  mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
  mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(dropdown->GetModalResult() == tsr::mr_Cancel);
  // Without modes every release cancels.
  monitor->modes.clear();
  Open();
  EXPECT_TRUE(dropdown->GetRowBoxes().empty());
  // This is the window position used before, but with no rows built nothing covers it, so the
  // release cancels.
  mouse.FireMouseMove(onRow);
  mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
  mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
  EXPECT_TRUE(Ended());
}

TEST_F(ResolutionDropdownTest, MissingPartsThrow) {
  for (const wchar_t* path :
       {L"project/Popups/Broken", L"project/Popups/NoRatio", L"project/Popups/Nothing"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    EXPECT_THROW(ResolutionDropdown(*manager, tsr::ProgressInfo::NoProgress(), path), tsr::Exception);
  }
}

} // namespace
