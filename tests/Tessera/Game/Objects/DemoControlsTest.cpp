/*
 * Checks the control looks kept in the source tree by loading them as a screen and driving them
 * with the mouse. The set-up copies the settings and pictures into the temporary data folder,
 * builds the screen's objects from there and draws one frame, which has to come before the mouse
 * events. The test then moves, presses and releases over a control and reads the name of the
 * texture it shows in that state.
 */
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TControlImageMask.h>
#include <Tessera/Game/Objects/TSlider.h>

#include <filesystem>

using namespace objtest;
using tsr::RefCounterPtr;

namespace {

// The committed control looks, on the screen that shows them.
class DemoControlsTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    // One entry is a file and the other a folder; the recursive copy takes both, but it needs the
    // parent folder to exist.
    for (const char* file : {"xml/demo_controls.xml", "gfx/framework/controls"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(source / file, target, std::filesystem::copy_options::recursive);
    }
    tsr::ResourceLoader::Instance().ClearCache();
    Build(L"demo_controls");
    Frame();
  }
  template <class T> static std::wstring Image(const T& control) {
    // A cast to a reference throws if the texture is of another kind, so a wrong renderer cannot
    // pass as a wrong name.
    return dynamic_cast<const ImageTexture&>(control.GetButtonAnimation().GetSprite().GetTexture()).name;
  }
};

TEST_F(DemoControlsTest, TheLooksLoadWithTheirStateImagesAndMasks) {
  const RefCounterPtr<tsr::TButton> play = Get<tsr::TButton>(L"Play");
  EXPECT_EQ(120, play->GetWidth());
  EXPECT_EQ(40, play->GetHeight());
  const auto* mask = dynamic_cast<const tsr::impl::TControlImageMask*>(&play->GetCore().GetMask());
  ASSERT_NE(nullptr, mask);
  EXPECT_EQ(tsr::e_PixelType_Luminance, mask->GetImage().GetPixelType());
  // The rounded corners are not part of the button.
  const tsr::RectT<float> rect = play->GetPlacementRect(true);
  const auto at = [&](float dx, float dy) {
    return tsr::PointT<int>(static_cast<int>(rect.left + dx), static_cast<int>(rect.top + dy));
  };
  // The button is 120 x 40: (60, 20) is its centre, (1, 1) lies in the cut-off corner.
  EXPECT_TRUE(play->HitTest(at(60, 20)));
  EXPECT_FALSE(play->HitTest(at(1, 1)));
  MoveTo(at(60, 20).x, at(60, 20).y);
  EXPECT_EQ(L"button_m.png", Image(play->GetCore()));
  Press();
  EXPECT_EQ(L"button_p.png", Image(play->GetCore()));
  Release();
  play->SetGrayed(true);
  // The pointer has not left the button, yet the grayed image wins over the mouse-over one.
  EXPECT_EQ(L"button_g.png", Image(play->GetCore()));

  const RefCounterPtr<tsr::TCheckBox> box = Get<tsr::TCheckBox>(L"FullScreen");
  const tsr::RectT<float> boxRect = box->GetPlacementRect(true);
  ClickAt(static_cast<int>(boxRect.left) + 16, static_cast<int>(boxRect.top) + 16);
  EXPECT_TRUE(box->IsChecked());
  // Checked by the click and still under the pointer, hence the mouse-over image of the true
  // state.
  EXPECT_EQ(L"checkbox_true_m.png", Image(box->GetCore()));

  const RefCounterPtr<tsr::TSlider> music = Get<tsr::TSlider>(L"Music");
  EXPECT_EQ(200, music->GetWidth());
  EXPECT_EQ(L"knob_s.png", dynamic_cast<const ImageTexture&>(music->GetKnob().GetSprite().GetTexture()).name);
}

} // namespace
