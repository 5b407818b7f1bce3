// Button and check-box sounds over the recording audio library.
#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Objects/TSonoSound.h>

using namespace objtest;
using tsr::RefCounterPtr;

namespace {

using EventList = std::vector<std::string>;

// The entry named like its class is the template of its block: Go takes picture and Click sound
// from it, while Hover replaces the pressed sound with Knock. Mute stands in a second TButton
// block without a template, so it names its own picture and has no sound to inherit.
const char* const c_ProjectXml = R"(<project><Screens><Panel>
  <TButton>
    <TButton><Source>gfx/plain</Source><SoundPressed><Start>Click</Start></SoundPressed></TButton>
    <Go><Position>100,100</Position></Go>
    <Hover><Position>300,100</Position><SoundPressed><Start>Knock</Start></SoundPressed>
      <SoundMouseover><Start>Hum</Start><Stop>Hum Stop</Stop></SoundMouseover></Hover>
    <Dim><Position>100,300</Position><Grayed>true</Grayed></Dim>
  </TButton>
  <TCheckBox><Box><Source>gfx/box</Source><Position>300,300</Position>
    <SoundPressed><Start>Tick</Start></SoundPressed></Box></TCheckBox>
  <TButton><Mute><Source>gfx/plain</Source><Position>500,100</Position></Mute></TButton>
</Panel></Screens></project>)";

class ButtonSoundTest : public RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/plain_s.bmp", spritetest::WhiteBmp(40, 20));
    for (const char* look : {"box_true_s", "box_false_s"})
      Put(std::string("GameData/gfx/") + look + ".bmp", spritetest::WhiteBmp(20, 20));
    screen->SetActive(true);
    renderer->Display(); // frame numbers from 0: earlier claims lose to no claim
    list = Load(L"project/Screens/Panel");
    Frame();
    const bool up[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(0, 0), up);
    // Empties the record, so that the first check of a test sees just the events it caused.
    Heard();
  }
  void TearDown() override {
    // The objects go before the base fixture takes down what they were built on; the member itself
    // would live on past TearDown.
    list = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void Frame() {
    renderer->NextScreenZPosition();
    list->Render();
    renderer->Display();
    list->CalcScene();
  }
  // A window point inside the object's picture.
  tsr::PointT<int> Inside(const std::wstring& name) {
    // The pictures are 40 x 20 and 20 x 20, so 5 units in from the top left corner lies inside
    // either. Mouse events take window points, hence the conversion from world coordinates.
    RefCounterPtr<tsr::TControl> control;
    list->GetExistingObject(name, control);
    const tsr::RectT<float> rect = control->GetGraphic()->GetPlacementRect(true);
    return renderer->GetWorldProjection().GetCoordConv(*window).WorldToWindow(
        tsr::PointT<float>(rect.left + 5, rect.top + 5));
  }
  void MoveTo(const tsr::PointT<int>& point) { window->GetMouseInput().FireMouseMove(point); }
  // Moves before each button event, so that press and release may fall on different places.
  void Click(const tsr::PointT<int>& press, const tsr::PointT<int>& release) {
    MoveTo(press);
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    MoveTo(release);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  }

  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(ButtonSoundTest, APressOverTheControlSendsItsSoundOnce) {
  const tsr::PointT<int> away(700, 500);
  // A null press or release stands for the away point, which is clear of the controls.
  const struct {
    const char* what;
    const wchar_t* press;
    const wchar_t* release;
    EventList heard;
  } cases[] = {
      {"a click of the template's sound", L"Go", L"Go", {"Click"}},
      {"a press held and released elsewhere", L"Go", nullptr, {"Click"}},
      {"a release after a press elsewhere", nullptr, L"Go", {}},
      {"a grayed button", L"Dim", L"Dim", {}},
      {"a check box", L"Box", L"Box", {"Tick"}},
      {"a button without sound", L"Mute", L"Mute", {}},
  };
  for (const auto& c : cases) {
    Click(c.press ? Inside(c.press) : away, c.release ? Inside(c.release) : away);
    // Leaves the control before the next case, so that no mouse-over state is carried along.
    MoveTo(away);
    Frame();
    // The whole list is compared: a second Click, or one at the release, would fail too.
    EXPECT_EQ(c.heard, Heard()) << c.what;
  }
  // Nothing on an inactive screen.
  screen->SetActive(false);
  // The same click gave Click in the first case, so the silence comes from the inactive screen.
  Click(Inside(L"Go"), Inside(L"Go"));
  EXPECT_EQ(EventList{}, Heard());
}

TEST_F(ButtonSoundTest, TheMouseOverSoundFollowsTheMouse) {
  MoveTo(Inside(L"Hover"));
  EXPECT_EQ(EventList{"Hum"}, Heard());
  // Pressed is not mouse-over: the hum stops while the knock plays.
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  // The order counts: the old state's sound stops before the new one starts.
  EXPECT_EQ((EventList{"Hum Stop", "Knock"}), Heard());
  window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  // The pointer is still over the button, so the release leads back to mouse-over and the hum
  // starts again.
  EXPECT_EQ(EventList{"Hum"}, Heard());
  MoveTo(tsr::PointT<int>(700, 500));
  EXPECT_EQ(EventList{"Hum Stop"}, Heard());
}

} // namespace
