/*
 * Clicks and switches a check box built from inline XML, then compares its checked state, the
 * clicks noted by the fixture's listener and the name of the picture it shows. SetUp leaves the
 * box unchecked, after one Frame and with an empty log, so a test counts just its own signals.
 */
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TCheckBox.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TCheckBox;

namespace {

const char* const c_ProjectXml = R"(<project>
  <Screens><Boxes><TCheckBox>
    <Box><Source>gfx/box</Source><Position>100,100</Position><TexturePriority>7</TexturePriority></Box>
  </TCheckBox></Boxes></Screens>
  <Bare><TCheckBox><Box/></TCheckBox></Bare>
</project>)";

class TCheckBoxTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // Two looks times three states give six files, from box_true_s to box_false_g. A 30 x 30
    // picture at position 100,100 covers 110,110, the point the tests click.
    for (const char* look : {"_true", "_false"})
      PutPictures(std::string("box") + look, {"_s", "_m", "_g"}, 30, 30);
    BuildProject(c_ProjectXml, L"project/Screens/Boxes");
    box = Get<TCheckBox>(L"Box");
    Frame();
    listener.log.clear();
  }
  void TearDown() override {
    // Let go of the box before the base fixture takes down what it was built from.
    box = nullptr;
    ControlFixture::TearDown();
  }
  std::wstring Image() const {
    return dynamic_cast<const ImageTexture&>(box->GetCore().GetButtonAnimation().GetSprite().GetTexture())
        .name;
  }

  RefCounterPtr<TCheckBox> box;
};

TEST_F(TCheckBoxTest, LeftClicksToggleAndSignalOnce) {
  EXPECT_FALSE(box->IsChecked());
  ClickAt(110, 110);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(Log{L"check box"}, listener.Clicks());
  // If both buttons toggled, the two changes would cancel out in IsChecked; the exact log after
  // the next left click rules that out as well.
  for (tsr::e_MouseButton other : {tsr::e_MouseButton_Right, tsr::e_MouseButton_Middle})
    ClickAt(110, 110, other);
  EXPECT_TRUE(box->IsChecked());
  ClickAt(110, 110);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ((Log{L"check box", L"check box"}), listener.Clicks());
  // Code signals changes only.
  box->SetChecked(false);
  // The box is unchecked here, so false signalled nothing; the first true adds the third entry and
  // its repeat adds none.
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ((Log{L"check box", L"check box", L"check box"}), listener.Clicks());
}

TEST_F(TCheckBoxTest, EachLookHasItsOwnStateImages) {
  EXPECT_EQ(L"box_false_s.bmp", Image());
  MoveTo(110, 110);
  EXPECT_TRUE(box->IsMouseOver());
  EXPECT_EQ(L"box_false_m.bmp", Image());
  box->SetChecked(true);
  EXPECT_EQ(L"box_true_m.bmp", Image());
  EXPECT_FALSE(box->GetCore().GetButtonAnimation().IsActiveStateAnimating());
  EXPECT_EQ(7, box->GetCore().GetTheme().GetStandardImage().GetTexturePriority());
  // Grayed: the grayed image of the current look, and clicks do nothing.
  box->SetGrayed(true);
  EXPECT_EQ(L"box_true_g.bmp", Image());
  listener.log.clear();
  ClickAt(110, 110);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_TRUE(listener.Clicks().empty());
  box->SetChecked(false);
  EXPECT_EQ(L"box_false_g.bmp", Image());
  // A clone starts unchecked; a node without "Source{os}" builds nothing.
  box->SetChecked(true);
  // The source is checked at this moment, so an unchecked clone shows that the state is not
  // copied.
  const RefCounterPtr<tsr::TObject> clone = box->Clone();
  EXPECT_FALSE(dynamic_cast<TCheckBox&>(*clone).IsChecked());
  EXPECT_THROW(Load(L"project/Bare"), tsr::Exception);
}

} // namespace
