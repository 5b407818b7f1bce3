#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>

using namespace objtest;
using tsr::ObjectZPosition;
using tsr::PointT;
using tsr::RefCounterPtr;
using tsr::TButton;
using tsr::TPanel;

namespace {

// Two overlapping buttons (Upper drawn after Lower, both 40 x 20) and a
// panel holding a third at its +10,+10.
const char* const c_ProjectXml = R"(<project>
  <Screens><Hits>
    <TButton>
      <Lower><Source>gfx/plain</Source><Position>100,100</Position></Lower>
      <Upper><Source>gfx/plain</Source><Position>120,110</Position></Upper>
    </TButton>
    <TPanel><Box><Position>300,100</Position><Width>100</Width><Height>100</Height>
      <TButton><Inside><Source>gfx/plain</Source><Position>left+10,top+10</Position></Inside></TButton>
    </Box></TPanel>
  </Hits></Screens>
</project>)";

// The hit index of the screen is built while drawing; these change what lies
// under the pointer after the drawing, before the next one.
class ControlHitIndexTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    PutPictures("plain", {"_s"}, 40, 20);
    BuildProject(c_ProjectXml, L"project/Screens/Hits");
    lower = Get<TButton>(L"Lower");
    upper = Get<TButton>(L"Upper");
    inside = Get<TButton>(L"Inside");
    box = Get<TPanel>(L"Box");
    Frame();
  }
  void TearDown() override {
    lower = upper = inside = nullptr;
    box = nullptr;
    ControlFixture::TearDown();
  }
  ObjectZPosition HitAt(int x, int y) { return Mouse().HitTestImpl(PointT<int>(x, y)).GetZPosition(); }

  RefCounterPtr<TButton> lower, upper, inside;
  RefCounterPtr<TPanel> box;
};

const ObjectZPosition c_Nothing(0, 0, 0);

TEST_F(ControlHitIndexTest, OverlapsFollowTheLastDrawingOrder) {
  MoveTo(130, 115);
  EXPECT_EQ(upper->GetZPosition(), HitAt(130, 115));
  EXPECT_EQ(tsr::e_TButtonState_MouseOver, upper->GetButtonState());
  EXPECT_EQ(tsr::e_TButtonState_Normal, lower->GetButtonState());
  EXPECT_EQ(L"Upper", Mouse().HitTestImpl(PointT<int>(130, 115)).GetObjectName());
  EXPECT_EQ(lower->GetZPosition(), HitAt(105, 105));

  // Drawn the other way round, the lower button lies on top.
  renderer->NextScreenZPosition();
  upper->Render();
  lower->Render();
  renderer->Display();
  EXPECT_EQ(lower->GetZPosition(), HitAt(130, 115));
  MoveTo(131, 115);
  EXPECT_EQ(tsr::e_TButtonState_MouseOver, lower->GetButtonState());
  EXPECT_EQ(tsr::e_TButtonState_Normal, upper->GetButtonState());
  Press();
  Release();
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
}

TEST_F(ControlHitIndexTest, MovedControlsAreHitWhereTheyAreNow) {
  lower->Placement().SetPosition(PointT<float>(500, 300));
  EXPECT_EQ(lower->GetZPosition(), HitAt(510, 310));
  EXPECT_EQ(c_Nothing, HitAt(105, 105));
  ClickAt(539, 319);
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());

  // A button inside a moved panel moves with it.
  EXPECT_EQ(inside->GetZPosition(), HitAt(315, 115));
  box->Placement().SetPosition(PointT<float>(600, 400));
  EXPECT_EQ(inside->GetZPosition(), HitAt(615, 415));
  EXPECT_EQ(c_Nothing, HitAt(315, 115));

  // After the next drawing too.
  Frame();
  EXPECT_EQ(lower->GetZPosition(), HitAt(510, 310));
  EXPECT_EQ(inside->GetZPosition(), HitAt(615, 415));
  EXPECT_EQ(c_Nothing, HitAt(540, 310));
  EXPECT_EQ(c_Nothing, HitAt(105, 105));
}

TEST_F(ControlHitIndexTest, HiddenRemovedAndAddedControls) {
  // Hidden: the point goes to the button beneath.
  upper->SetEnabled(false);
  EXPECT_EQ(lower->GetZPosition(), HitAt(130, 115));
  MoveTo(130, 115);
  EXPECT_EQ(tsr::e_TButtonState_MouseOver, lower->GetButtonState());
  upper->SetEnabled(true);
  EXPECT_EQ(upper->GetZPosition(), HitAt(130, 115));

  // Removed: it claims nothing, before and after drawing.
  list->ReleaseObject(upper.Get());
  upper = nullptr;
  EXPECT_EQ(lower->GetZPosition(), HitAt(130, 115));
  Frame();
  EXPECT_EQ(lower->GetZPosition(), HitAt(130, 115));
  EXPECT_EQ(c_Nothing, HitAt(150, 125));

  // Added: hit once it has been drawn.
  RefCounterPtr<TButton> added = static_cast<TButton*>(lower->Clone());
  added->Placement().SetPosition(PointT<float>(700, 500));
  list->AddObjects(std::vector<RefCounterPtr<TButton>>{added}, nullptr);
  EXPECT_EQ(c_Nothing, HitAt(710, 510));
  Frame();
  EXPECT_EQ(added->GetZPosition(), HitAt(710, 510));
  ClickAt(710, 510);
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
}

// Hit-tests another point, by mouse and by touch, whenever the index asks it
// about the given one.
class NestedHitTest : public tsr::MouseInputEventSink {
public:
  explicit NestedHitTest(tsr::TouchInput& touch_) : touch(touch_) {}
  void OnMouseHitTest(tsr::MouseInput& input, tsr::MouseHitTestInfo* info) override {
    if (!info || !(info->GetMousePosition() == outer))
      return;
    inner = input.HitTestImpl(innerPoint).GetZPosition();
    tsr::MouseHitTestInfo touched(innerPoint);
    touch.HitTestImpl(touched);
    innerTouch = touched.GetZPosition();
  }
  tsr::TouchInput& touch;
  PointT<int> outer, innerPoint;
  ObjectZPosition inner, innerTouch;
};

TEST_F(ControlHitIndexTest, AHitTestMadeDuringAnotherKeepsEachPointForItsOwnHolders) {
  // The listener takes the removed button's slot: it is asked before the
  // panel's button, in the middle of the outer hit test.
  list->ReleaseObject(upper.Get());
  upper = nullptr;
  NestedHitTest nested(window->GetTouchInput());
  tsr::impl::ControlHitIndex& index = screen->GetControlHitIndex();
  const std::size_t slot = index.Add(nested);
  struct Case {
    PointT<int> innerPoint;
    ObjectZPosition inner;
  };
  const Case cases[] = {
      {{105, 105}, lower->GetZPosition()},
      {{700, 500}, c_Nothing},
      {{320, 120}, inside->GetZPosition()},
  };
  for (const Case& c : cases) {
    nested.outer = PointT<int>(315, 115);
    nested.innerPoint = c.innerPoint;
    nested.inner = nested.innerTouch = ObjectZPosition(-1, -1, -1);
    EXPECT_EQ(inside->GetZPosition(), HitAt(315, 115)) << c.innerPoint.x;
    EXPECT_EQ(c.inner, nested.inner) << c.innerPoint.x;
    EXPECT_EQ(c.inner, nested.innerTouch) << c.innerPoint.x;
    EXPECT_EQ(L"Inside", Mouse().HitTestImpl(PointT<int>(315, 115)).GetObjectName()) << c.innerPoint.x;
  }
  index.Remove(slot);
}

// Enough buttons for whole blocks of the index and a part of one: each is
// hit at its own place, and the gaps between them hit nothing.
using ControlHitIndexGridTest = ControlFixture;

TEST_F(ControlHitIndexGridTest, EveryButtonOfAManyButtonScreenIsHitWhereItLies) {
  const int c_Count = 37;
  const auto left = [](int i) { return (i % 8) * 60; };
  const auto top = [](int i) { return (i / 8) * 30; };
  std::string buttons;
  for (int i = 0; i < c_Count; ++i)
    buttons += "<B" + std::to_string(i) + "><Source>gfx/plain</Source><Position>" + std::to_string(left(i)) +
               "," + std::to_string(top(i)) + "</Position></B" + std::to_string(i) + ">";
  PutPictures("plain", {"_s"}, 40, 20);
  BuildProject("<project><Screens><Hits><TButton>" + buttons + "</TButton></Hits></Screens></project>",
               L"project/Screens/Hits");
  Frame();
  const auto hitAt = [&](int x, int y) { return Mouse().HitTestImpl(PointT<int>(x, y)).GetZPosition(); };
  for (int i = 0; i < c_Count; ++i) {
    EXPECT_EQ(Get<TButton>(L"B" + std::to_wstring(i))->GetZPosition(), hitAt(left(i) + 39, top(i) + 19)) << i;
    EXPECT_EQ(c_Nothing, hitAt(left(i) + 50, top(i) + 5)) << i;
    EXPECT_EQ(c_Nothing, hitAt(left(i) + 5, top(i) + 25)) << i;
  }

  // Buttons moved out of their blocks' places, one beside the first row, are hit
  // where they are now, before and after the next drawing.
  const RefCounterPtr<TButton> first = Get<TButton>(L"B0");
  const RefCounterPtr<TButton> last = Get<TButton>(L"B36");
  const RefCounterPtr<TButton> middle = Get<TButton>(L"B20");
  for (int drawn = 0; drawn < 2; ++drawn) {
    first->Placement().SetPosition(PointT<float>(700, 500));
    last->Placement().SetPosition(PointT<float>(0, 400));
    middle->Placement().SetPosition(PointT<float>(500, 5));
    if (drawn)
      Frame();
    EXPECT_EQ(first->GetZPosition(), hitAt(739, 519)) << drawn;
    EXPECT_EQ(last->GetZPosition(), hitAt(1, 401)) << drawn;
    EXPECT_EQ(middle->GetZPosition(), hitAt(510, 10)) << drawn;
    EXPECT_EQ(c_Nothing, hitAt(left(0) + 1, top(0) + 1)) << drawn;
    EXPECT_EQ(c_Nothing, hitAt(left(36) + 1, top(36) + 1)) << drawn;
    EXPECT_EQ(c_Nothing, hitAt(left(20) + 1, top(20) + 1)) << drawn;
  }
}

} // namespace
