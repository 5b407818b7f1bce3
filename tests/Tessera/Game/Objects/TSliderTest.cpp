/*
 * Drives slider objects built from project XML with simulated mouse moves and presses, and checks
 * their value, their drag state and the signals they send. The fixture builds the screen, keeps
 * the slider named Volume at 0.25 and records its signals in the listener's log. A drag turns
 * mouse travel into value over the track length less the knob length, so Volume has 200 - 40 = 160
 * units of travel. Mouse positions are in screen coordinates, while the mask rectangle is relative
 * to the slider.
 */
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TSlider.h>

#include <limits>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TSlider;

namespace {

// Tracks of 200 x 20 with a 40 x 20 knob.
const char* const c_ProjectXml = R"(<project>
  <Screens><Sliders><TSlider>
    <TSlider><Source>gfx/knob</Source><Width>200</Width><Height>20</Height></TSlider>
    <Volume><Position>100,300</Position></Volume>
    <Upright><Position>400,100</Position><Orientation>Horizontal</Orientation><Width>20</Width>
      <Height>200</Height></Upright>
    <Narrow><Position>100,500</Position><Width>40</Width></Narrow>
  </TSlider></Sliders></Screens>
</project>)";

class TSliderTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    PutPictures("knob", {"_s", "_g"}, 40, 20);
    BuildProject(c_ProjectXml, L"project/Screens/Sliders");
    volume = Get<TSlider>(L"Volume");
    volume->SetValue(0.25f);
    Frame();
    // Setting 0.25 signals a change itself, so the log is emptied here and each test sees only its
    // own signals.
    listener.log.clear();
  }
  void TearDown() override {
    volume = nullptr;
    ControlFixture::TearDown();
  }

  RefCounterPtr<TSlider> volume;
};

// Only a real change of the clamped value signals: 0.3, then 1.5 cut to 1, then -1 raised to 0.
// Setting 2 gives 1 again and NaN leaves the value alone, so neither adds an entry.
TEST_F(TSliderTest, ValuesAreClampedAndSignalledOnChange) {
  volume->SetValue(0.3f);
  volume->SetValue(1.5f);
  EXPECT_EQ(1.0f, volume->GetValue());
  volume->SetValue(2.0f);
  volume->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(1.0f, volume->GetValue());
  volume->SetValue(-1.0f);
  EXPECT_EQ(0.0f, volume->GetValue());
  EXPECT_EQ((Log{L"slider value", L"slider value", L"slider value"}), listener.log);
}

TEST_F(TSliderTest, DraggingTheKnobMovesTheValue) {
  // The knob of 0.25 covers 140..180 of the track at 100..300.
  EXPECT_EQ(tsr::RectT<float>(40, 0, 80, 20), volume->GetMaskRect());
  // HitTest tells the parts apart: 2 for the knob, 1 for the rest of the track, 0 outside.
  EXPECT_EQ(2, volume->HitTest(tsr::PointT<int>(150, 310)));
  EXPECT_EQ(1, volume->HitTest(tsr::PointT<int>(110, 310)));
  EXPECT_EQ(1, volume->HitTest(tsr::PointT<int>(299, 319)));
  EXPECT_EQ(0, volume->HitTest(tsr::PointT<int>(302, 310)));
  EXPECT_EQ(0, volume->HitTest(tsr::PointT<int>(150, 298)));
  MoveTo(150, 310);
  EXPECT_EQ(tsr::e_TButtonState_MouseOver, volume->GetKnob().GetActiveState());
  Press();
  EXPECT_TRUE(volume->IsDragging());
  MoveTo(190, 310);
  MoveTo(230, 390); // off the track: the drag goes on
  // From 150 to 230 is 80 of the 160 units, which adds 0.5 to the starting 0.25. The stop at 190
  // gave 0.5 on the way, hence two value signals before the stop signal.
  EXPECT_EQ(0.75f, volume->GetValue());
  EXPECT_EQ(tsr::e_TButtonState_Pressed, volume->GetKnob().GetActiveState());
  Release();
  EXPECT_FALSE(volume->IsDragging());
  EXPECT_EQ((Log{L"slider value", L"slider value", L"slider stop"}), listener.log);
  // The knob is drawn where the value puts it.
  Frame();
  // 0.75 of 160 is 120, so the knob's left edge lies at 100 + 120 = 220.
  EXPECT_EQ(tsr::RectT<float>(220, 300, 260, 320), volume->GetKnob().GetPlacementRect(true));
}

TEST_F(TSliderTest, OnlyLeftPressesOnTheKnobDrag) {
  // A press on the track next to the knob: no jump, no drag.
  MoveTo(110, 310);
  Press();
  MoveTo(200, 310);
  Release();
  EXPECT_EQ(0.25f, volume->GetValue());
  EXPECT_TRUE(listener.log.empty());
  // A right press or release neither starts nor ends a drag.
  MoveTo(150, 310);
  Press(tsr::e_MouseButton_Right);
  MoveTo(230, 310);
  EXPECT_FALSE(volume->IsDragging());
  Release(tsr::e_MouseButton_Right);
  MoveTo(150, 310);
  Press();
  Release(tsr::e_MouseButton_Right);
  EXPECT_TRUE(volume->IsDragging());
  Release();
  // The left release ends the drag and signals the stop even though the value did not change.
  EXPECT_EQ(Log{L"slider stop"}, listener.log);
}

TEST_F(TSliderTest, GrayedSlidersIgnoreTheMouseButClaimHits) {
  volume->SetGrayed(true);
  EXPECT_EQ(L"knob_g.bmp",
            dynamic_cast<const ImageTexture&>(volume->GetKnob().GetSprite().GetTexture()).name);
  MoveTo(150, 310);
  Press();
  MoveTo(230, 310);
  Release();
  EXPECT_EQ(0.25f, volume->GetValue());
  EXPECT_TRUE(listener.log.empty());
  EXPECT_EQ(L"TSlider", Mouse().HitTestImpl(tsr::PointT<int>(110, 310)).GetObjectType());
  volume->SetGrayed(false);
  // The mouse was left at 230, beyond the knob's 140..180, so the knob returns to normal and not
  // to mouse-over.
  EXPECT_EQ(tsr::e_TButtonState_Normal, volume->GetKnob().GetActiveState());
}

TEST_F(TSliderTest, OrientationAndShortTracks) {
  const RefCounterPtr<TSlider> upright = Get<TSlider>(L"Upright");
  EXPECT_TRUE(volume->IsHorizontal());
  EXPECT_FALSE(upright->IsHorizontal()); // only "horizontal" exactly
  // A vertical drag: the knob 20 high at 0 covers 100..120; 90 of 180 is 0.5.
  MoveTo(410, 110);
  Press();
  MoveTo(410, 200);
  Release();
  EXPECT_EQ(0.5f, upright->GetValue());
  // A track no longer than its knob keeps its value.
  const RefCounterPtr<TSlider> narrow = Get<TSlider>(L"Narrow");
  // Narrow is 40 wide like its knob, so there is no travel to divide the mouse movement by.
  MoveTo(110, 510);
  Press();
  MoveTo(200, 510);
  Release();
  EXPECT_EQ(0.0f, narrow->GetValue());
}

} // namespace
