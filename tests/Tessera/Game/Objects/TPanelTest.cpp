#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPanel.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TButton;
using tsr::TPanel;

namespace {

// A click area at (100, 100) of 200 x 100 holding a button at its +10,+10;
// a plain panel with a background over it.
const char* const c_ProjectXml = R"(<project>
  <Screens><Panels><TPanel>
    <Area><Position>100,100</Position><Width>200</Width><Height>100</Height><ClickArea>true</ClickArea>
      <TButton><Inner><Source>gfx/plain</Source><Position>left+10,top+10</Position></Inner></TButton>
    </Area>
    <Shade><Position>400,100</Position><Width>50</Width><Height>40</Height><BackgroundColor>00000080</BackgroundColor>
      <TImage><Picture><Source>gfx/plain_s.bmp</Source><Position>left+5,top+6</Position></Picture></TImage>
    </Shade>
  </TPanel></Panels></Screens>
</project>)";

class TPanelTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    PutPictures("plain", {"_s"}, 40, 20);
    BuildProject(c_ProjectXml, L"project/Screens/Panels");
    area = Get<TPanel>(L"Area");
    shade = Get<TPanel>(L"Shade");
    inner = Get<TButton>(L"Inner");
    Frame();
  }
  void TearDown() override {
    area = shade = nullptr;
    inner = nullptr;
    ControlFixture::TearDown();
  }
  std::wstring HitName(int x, int y) { return Mouse().HitTestImpl(tsr::PointT<int>(x, y)).GetObjectName(); }

  RefCounterPtr<TPanel> area, shade;
  RefCounterPtr<TButton> inner;
};

TEST_F(TPanelTest, ClickAreasClaimTheirEmptySpots) {
  const tsr::MouseHitTestInfo empty = Mouse().HitTestImpl(tsr::PointT<int>(250, 150));
  EXPECT_EQ(L"Area", empty.GetObjectName());
  EXPECT_EQ(L"TPanel", empty.GetObjectType());
  // The child drawn later wins over the panel; right and bottom edges are
  // outside; a panel without "ClickArea" claims nothing.
  struct Case {
    int x, y;
    const wchar_t* name;
  } cases[] = {{115, 115, L"Inner"}, {100, 100, L"Area"}, {299, 199, L"Area"},
               {300, 150, L""},      {150, 200, L""},     {420, 120, L""}};
  for (const Case& c : cases)
    EXPECT_EQ(c.name, HitName(c.x, c.y)) << c.x << "," << c.y;
  // Disabled, neither the panel nor its children take hits.
  area->SetEnabled(false);
  EXPECT_FALSE(area->HitTest(tsr::PointT<int>(250, 150)));
  EXPECT_EQ(L"", HitName(250, 150));
  EXPECT_EQ(L"", HitName(115, 115));
}

TEST_F(TPanelTest, ChildrenArePlacedInThePanelAndHeardThroughIt) {
  EXPECT_EQ(tsr::RectT<float>(110, 110, 150, 130), inner->GetPlacementRect(true));
  // A click on the button inside reaches the screen's listeners and the log.
  ClickAt(115, 115);
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
  EXPECT_NE(
      std::string::npos,
      MainLog().find("TButton click. Mouse: Left. Id: project/Screens/Panels/TPanel/Area/TButton/Inner"));
  // The panel moves its children with it.
  area->Placement().SetPosition(tsr::PointT<float>(0, 0));
  EXPECT_EQ(tsr::RectT<float>(10, 10, 50, 30), inner->GetPlacementRect(true));
}

TEST_F(TPanelTest, AddedObjectsTakeThePanelAsParent) {
  tsr::TObjectList& objects = area->GetObjectList();
  const RefCounterPtr<tsr::TObject> copy = inner->Clone();
  objects.AddObjects(std::vector<RefCounterPtr<tsr::TObject>>{copy}, nullptr);
  EXPECT_EQ(area.Get(), copy->GetParent());
  objects.ReleaseObject(inner.Get());
  EXPECT_EQ(nullptr, inner->GetParent());
  EXPECT_EQ(area.Get(), copy->GetParent());
  const RefCounterPtr<tsr::TObject> clone = area->Clone();
  EXPECT_EQ(1u, dynamic_cast<TPanel&>(*clone).GetObjectList().GetObjectVector().size());
}

TEST_F(TPanelTest, BackgroundsFollowThePanelUnderItsChildren) {
  EXPECT_EQ(nullptr, area->GetBackground());
  const tsr::FillRect* background = shade->GetBackground();
  ASSERT_NE(nullptr, background);
  EXPECT_EQ(tsr::Color(0, 0, 0, 128), background->GetColor());
  EXPECT_EQ(tsr::RectT<float>(400, 100, 450, 140), background->GetPlacementRect(true));
  shade->Placement().SetPosition(tsr::PointT<float>(500, 300));
  Frame();
  EXPECT_EQ(tsr::RectT<float>(500, 300, 550, 340), background->GetPlacementRect(true));
  // Drawn before the picture inside: the background's quad comes first.
  renderer->End2DScene(); // flushes the sprite batch
  renderer->draws.clear();
  renderer->NextScreenZPosition();
  shade->Render();
  renderer->End2DScene();
  ASSERT_EQ(2u, renderer->draws.size());
  EXPECT_EQ(nullptr, renderer->draws[0].texture);
  EXPECT_NE(nullptr, renderer->draws[1].texture);
}

} // namespace
