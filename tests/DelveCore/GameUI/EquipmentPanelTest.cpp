// The equipment cells: the slide by the hidden lower part, the order in which
// cells are used, the active picture, clicks, and equipment made by combining
// that waits for the strip and the board.
#include "DelveCore/GameUI/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelFixture;

class EquipmentPanelTest : public PanelFixture {
protected:
  // By default 20 units of the panel can hide, at a speed of 20 / 0.5 = 40 units a second.
  void Build(const std::string& properties = "<BottomHalf>20</BottomHalf><SlideTime>0.5</SlideTime>") {
    PanelFixture::Build(paneltest::InventoryPanelXml(), paneltest::EquipmentPanelXml(properties));
  }
  // The panel's downward shift: 0 shows all of it, 20 hides the lower part of the default build.
  float Slide() const { return Cells().GetTPanel().Placement().GetTranslation().y; }
  // The name of the cell node the item's pictures use.
  std::wstring CellOf(const std::wstring& name) const {
    // An item without a cell gives an empty name, which the tests use to check that it has left
    // the panel.
    const auto found = Cells().GetCells().find(name);
    return found == Cells().GetCells().end() ? L"" : found->second.first->GetObjectNode().GetName();
  }
  DelveCore::Equipment& Tools() const { return Items().GetEquipment(); }
};

TEST_F(EquipmentPanelTest, SlidesByTheHiddenPartAtItsSpeedAndNeverWithoutOne) {
  // A slide time of 0 must not lead to a division by zero: the expected speed is 40, the same as
  // with 0.5 s. Without a BottomHalf there is nothing to hide and the speed is 0.
  struct Case {
    const char* properties;
    float speed, start, afterQuarterSecondOfStory;
  } cases[] = {{"<BottomHalf>20</BottomHalf><SlideTime>0.5</SlideTime>", 40, 20, 30},
               {"", 0, 0, 0},
               {"<BottomHalf>20</BottomHalf><SlideTime>0</SlideTime>", 40, 20, 30}};
  for (const Case& c : cases) {
    Build(c.properties);
    EXPECT_EQ(c.speed, Cells().GetSlideSpeed()) << c.properties;
    EXPECT_EQ(c.start, Slide()) << "four free cells hide the lower part at once: " << c.properties;
    for (int i = 0; i < 15; ++i) {
      Draw();
      // The true stands for a running story, which pushes the panel down beyond its hidden part:
      // 15 frames of 1/60 s at speed 40 add 10, from 20 to 30.
      Cells().CalcScene(ui->GetClock().GetTimeDelta(), true);
    }
    EXPECT_NEAR(c.afterQuarterSecondOfStory, Slide(), 1e-3f) << c.properties;
  }
  // After the story it comes back up to the hidden part, never past it.
  Build();
  // Three items leave one of the four cells free, which brings the panel up. The 30 frames are
  // half a second, just enough for 20 units at speed 40.
  Tools().AddItem(L"divingset");
  Tools().AddItem(L"armor");
  Tools().AddItem(L"hammer");
  Frames(30);
  EXPECT_NEAR(0.0f, Slide(), 1e-5f) << "with one cell free the whole panel shows";
}

TEST_F(EquipmentPanelTest, ANewItemTakesTheCellFreeLongest) {
  Build();
  Tools().AddItem(L"divingset");
  Tools().AddItem(L"armor");
  EXPECT_EQ(L"Cell1", CellOf(L"divingset"));
  EXPECT_EQ(L"Cell2", CellOf(L"armor"));
  // The freed cell joins the end of the queue: after cells 1 and 2 were taken it reads 3, 4, and
  // now 3, 4, 1.
  Tools().RemoveItem(L"divingset");
  EXPECT_EQ(L"", CellOf(L"divingset"));
  Tools().AddItem(L"hammer");
  EXPECT_EQ(L"Cell3", CellOf(L"hammer")) << "cells 3 and 4 were free before cell 1";
  // The binding is the point a new item flies to, in window coordinates, and follows the cell next
  // in the queue.
  const tsr::PointT<float> next = Cells().GetPositionBinding();
  EXPECT_EQ(Window(500 + 210 + 32, 400 + 32 + Slide()).x, static_cast<int>(next.x)) << "toward cell 4";
  Tools().AddItem(L"flashlight");
  Tools().AddItem(L"goggles");
  EXPECT_EQ(L"Cell4", CellOf(L"flashlight"));
  EXPECT_EQ(L"Cell1", CellOf(L"goggles"));
  EXPECT_EQ(tsr::PointT<float>(0, 0), Cells().GetPositionBinding()) << "no cell is free";
  // A slot binding exists only for an item that has a cell, and divingset was removed above.
  EXPECT_FALSE(Cells().GetSlotBinding(L"divingset"));
  EXPECT_TRUE(Cells().GetSlotBinding(L"hammer"));
}

TEST_F(EquipmentPanelTest, TheActivePictureFollowsTheStateAndClicksToggleUnlessPlayIsBlocked) {
  // Without a hidden part the panel does not slide, so the click points below stay valid
  // throughout the test.
  Build("");
  Tools().AddItem(L"divingset");
  Tools().AddItem(L"armor");
  // A reference to the panel's own map, so the lookups after the reset further down see the
  // rebuilt cells.
  const auto& cells = Cells().GetCells();
  const auto shows = [&](const wchar_t* name) {
    const auto& pair = cells.at(name);
    EXPECT_NE(pair.first->IsEnabled(), pair.second->IsEnabled()) << "one picture at a time";
    return pair.second->IsEnabled() ? "active" : "plain";
  };
  // A new item fades in over FadeInTime (default 0.5 s).
  EXPECT_EQ(0.0f, cells.at(L"armor").first->GetSprite()->GetAlpha());
  Frames(15);
  EXPECT_NEAR(0.5f, cells.at(L"armor").first->GetSprite()->GetAlpha(), 1e-3f);
  // Both pictures of an item fade in together. The active one is full after 30 frames although
  // armor is not active yet, so switching later needs no new fade.
  Frames(15);
  EXPECT_EQ(1.0f, cells.at(L"armor").second->GetSprite()->GetAlpha());

  Tools().SetItemActive(L"armor", true);
  EXPECT_STREQ("active", shows(L"armor"));
  EXPECT_STREQ("plain", shows(L"divingset"));

  const tsr::PointT<int> divingset = CentreOf(*cells.at(L"divingset").first);
  Click(divingset);
  EXPECT_TRUE(Tools().IsItemActive(L"divingset"));
  EXPECT_STREQ("active", shows(L"divingset"));
  Click(Window(500 + 66, 400 + 32));
  EXPECT_TRUE(Tools().IsItemActive(L"divingset")) << "between two cells nothing toggles";
  EXPECT_TRUE(Tools().IsItemActive(L"armor"));
  state->SetGamePlayBlocked(true);
  Click(divingset);
  EXPECT_TRUE(Tools().IsItemActive(L"divingset")) << "no toggle while play is blocked";
  state->SetGamePlayBlocked(false);
  Click(divingset, tsr::e_MouseButton_Right);
  EXPECT_TRUE(Tools().IsItemActive(L"divingset")) << "only the left button";
  Click(divingset);
  EXPECT_FALSE(Tools().IsItemActive(L"divingset"));
  EXPECT_STREQ("plain", shows(L"divingset"));

  // A reset builds the cells anew, an active item with its active picture at once.
  Tools().SetItemActive(L"armor", true);
  // Only the event is sent and the items stay as they are. Cells are handed out afresh in item
  // order, so divingset comes first and armor gets the second again.
  Tools().Signal(&DelveCore::EquipmentEventSink::OnEquipmentReset, Tools());
  EXPECT_EQ(L"Cell2", CellOf(L"armor"));
  EXPECT_STREQ("active", shows(L"armor"));
  EXPECT_EQ(1.0f, cells.at(L"armor").second->GetSprite()->GetAlpha());
}

TEST_F(EquipmentPanelTest, QuicklyCombinedEquipmentArrivesInOrder) {
  Build();
  Strip().GetTPanel().SetEnabled(true);
  for (const wchar_t* name : {L"torch", L"battery", L"lens", L"frame"})
    Items().AddItem(name);
  // The thumbnails of the four new items must have come to rest first, or their own fade would be
  // mistaken for that of the combination.
  ASSERT_TRUE(Settle());
  ui->moving = true;
  EXPECT_EQ(1, Strip().CombineItems(L"torch", L"battery"));
  Frames(1);
  EXPECT_FALSE(Tools().IsItemInEqipment(L"flashlight")) << "the strip and the board still move";
  // Only one new item waits at a time. Making the goggles pushes the waiting flashlight into the
  // equipment at once, even though the board still moves.
  EXPECT_EQ(1, Strip().CombineItems(L"lens", L"frame"));
  EXPECT_TRUE(Tools().IsItemInEqipment(L"flashlight")) << "the first is delivered when the second arrives";
  EXPECT_EQ(L"Cell1", CellOf(L"flashlight"));
  EXPECT_FALSE(Tools().IsItemInEqipment(L"goggles"));
  int frames = 0;
  // The bound of 120 frames keeps the loop from running forever if the strip never comes to rest.
  while (!Strip().IsItemsAnimationOver() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_GT(frames, 1) << "the combined thumbnails fade out";
  // The strip is still by now and only the board moves, which shows that one of the two conditions
  // is not enough.
  Frames(3);
  EXPECT_FALSE(Tools().IsItemInEqipment(L"goggles")) << "the board still moves";
  ui->moving = false;
  Frames(1);
  EXPECT_TRUE(Tools().IsItemInEqipment(L"goggles"));
  EXPECT_EQ(L"Cell2", CellOf(L"goggles"));
}

} // namespace
