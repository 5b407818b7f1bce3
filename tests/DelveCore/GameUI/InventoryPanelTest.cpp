// The inventory strip: its layout, scrolling with the buttons, dragging,
// sticky items, drops on the strip, on thumbnails and on the location, fades
// of arriving and leaving items, and the effect that holds the board.
#include "DelveCore/GameUI/PanelTestSupport.h"

#include <DelveCore/GameUI/GameBoardManager.h>

#include <Tessera/Game/Objects/TButton.h>

#include <gtest/gtest.h>

namespace {

using paneltest::PanelFixture;

// Records what a drop asks of the controller; combinations go on as usual.
class ControllerDouble : public DelveCore::InventoryCombineController {
public:
  bool OnCheckInventoryCombineAllowed() override { return allowed; }
  void OnCombineFailed(const std::wstring& failTextId) override { failed.push_back(failTextId); }
  bool allowed = true;
  std::vector<std::wstring> failed;
};

class InventoryPanelTest : public PanelFixture {
protected:
  void SetUp() override {
    PanelFixture::SetUp();
    Build(paneltest::InventoryPanelXml(), paneltest::EquipmentPanelXml(""));
    Strip().GetTPanel().SetEnabled(true);
    Strip().SetCombineController(&controller);
  }
  void Hold(const wchar_t* first, std::initializer_list<const wchar_t*> more = {}) {
    Items().AddItem(first);
    for (const wchar_t* name : more)
      Items().AddItem(name);
    ASSERT_TRUE(Settle());
  }
  int IndexOf(const wchar_t* name) const {
    const std::vector<std::wstring>& names = Strip().GetNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
  }
  // A point of the location well above the strip.
  tsr::PointT<int> Location() const { return Window(300, 100); }
  // The gap between slots 0 and 1, inside the panel.
  tsr::PointT<int> EmptyStrip() const { return Window(118 + 64 + 4, 440); }

  ControllerDouble controller;
};

TEST_F(InventoryPanelTest, LaysOutFourSlotsAndAtLeastOne) {
  struct Case {
    int rightButton;
    int slots;
    float gap, margin;
  } cases[] = {{308, 4, 8, 10}, {158, 2, 7, 7.5f}, {58, 1, -7, -7}};
  for (const Case& c : cases) {
    Build(paneltest::InventoryPanelXml(c.rightButton), paneltest::EquipmentPanelXml(""));
    EXPECT_EQ(c.slots, Strip().GetSlotCount()) << c.rightButton;
    EXPECT_EQ(c.gap, Strip().GetGap()) << c.rightButton;
    EXPECT_EQ(c.margin, Strip().GetMargin()) << c.rightButton;
  }
  Build(paneltest::InventoryPanelXml(), paneltest::EquipmentPanelXml(""));
  const tsr::RectT<float> area = Strip().GetScrollArea();
  EXPECT_EQ(118, area.left);
  EXPECT_EQ(398, area.right);
  EXPECT_FALSE(Strip().GetTPanel().IsEnabled()) << "the board enables it";
  // Found objects fly to the first slot, then to the one after the last visible.
  const tsr::PointT<float> empty = Strip().GetPositionBinding();
  EXPECT_EQ(Window(118 + 32, 440), tsr::PointT<int>(static_cast<int>(empty.x), static_cast<int>(empty.y)));
  Strip().GetTPanel().SetEnabled(true);
  Hold(L"coin", {L"key"});
  EXPECT_NEAR(Window(118 + 2 * 72 + 32, 440).x, Strip().GetPositionBinding().x, 1.0f);
}

// An item of a group arrives after the last of its group; the strip filled
// anew (after a load) keeps that order.
TEST_F(InventoryPanelTest, AStripFilledAnewKeepsTheOrderItemsArrivedIn) {
  Hold(L"keya", {L"coin", L"keyb", L"keyc"});
  const std::vector<std::wstring> arrived = {L"keya", L"keyb", L"keyc", L"coin"};
  EXPECT_EQ(arrived, Strip().GetNames());
  Strip().OnInventoryReset(Items());
  EXPECT_EQ(arrived, Strip().GetNames());
}

TEST_F(InventoryPanelTest, SixItemsScrollWithTheButtonsAndTheEndsGrey) {
  const size_t heard = library.Names().size();
  Hold(L"rope", {L"hook", L"torch", L"battery", L"lens", L"frame"});
  EXPECT_EQ(std::vector<std::string>(6, "Add"), PanelSounds(heard));
  EXPECT_EQ(2, Strip().GetFirst()) << "the newest item was made visible";
  Frames(1);
  EXPECT_FALSE(Strip().GetLeftButton().IsGrayed());
  EXPECT_TRUE(Strip().GetRightButton().IsGrayed());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(i >= 2, Strip().GetThumbnail(i)->IsEnabled()) << "only the four of the view show: " << i;

  // Holding "Left" scrolls one item per slide down to the start.
  Press(CentreOf(Strip().GetLeftButton()));
  Frames(1);
  EXPECT_EQ(1, Strip().GetFirst());
  Frames(10);
  EXPECT_EQ(1, Strip().GetFirst()) << "72 units at 240 a second take 18 frames";
  Frames(20);
  EXPECT_EQ(0, Strip().GetFirst());
  Release();
  ASSERT_TRUE(Settle());
  Frames(1);
  EXPECT_TRUE(Strip().GetLeftButton().IsGrayed());
  EXPECT_FALSE(Strip().GetRightButton().IsGrayed());
  EXPECT_EQ(0.0f, Translation(0));

  // Holding "Right" at the end does nothing more.
  Strip().EnsureVisible(5);
  ASSERT_TRUE(Settle());
  Press(CentreOf(Strip().GetRightButton()));
  Frames(40);
  Release();
  EXPECT_EQ(2, Strip().GetFirst());
  EXPECT_TRUE(Strip().GetRightButton().IsGrayed());
}

TEST_F(InventoryPanelTest, AClickMakesAnItemStickyUntilTheNextClickEscapeOrTheRightButton) {
  Hold(L"coin", {L"key"});
  tsr::TImage& coin = *Strip().GetThumbnail(0);
  const tsr::PointT<int> at = SlotCentre(0);

  // Escape and the right button return a sticky item.
  for (const bool escape : {true, false}) {
    Click(at);
    ASSERT_TRUE(Strip().IsSticky());
    ASSERT_NE(nullptr, Strip().GetDragImage());
    EXPECT_FALSE(coin.IsEnabled()) << "the thumbnail leaves its slot";
    EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_Panel, Strip().GetEventsTrap());
    MoveTo(tsr::PointT<int>(at.x + 30, at.y - 50));
    const tsr::PointT<float> moved = Strip().GetDragImage()->GetSprite()->Placement().GetTranslation();
    const tsr::PointT<float> world = ui->GetCoordConv().WindowToWorld(tsr::PointT<int>(at.x + 30, at.y - 50));
    const tsr::PointT<float> press = ui->GetCoordConv().WindowToWorld(at);
    EXPECT_FLOAT_EQ(world.x - press.x, moved.x) << "the drag image follows the pointer";
    EXPECT_FLOAT_EQ(world.y - press.y, moved.y);
    if (escape)
      window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
    else
      Click(at, tsr::e_MouseButton_Right);
    EXPECT_FALSE(Strip().IsSticky());
    EXPECT_EQ(nullptr, Strip().GetDragImage());
    EXPECT_TRUE(coin.IsEnabled());
    EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_None, Strip().GetEventsTrap());
  }

  // The next left click drops it: on empty strip space it comes back with a sound.
  const size_t heard = library.Names().size();
  Click(at);
  ASSERT_TRUE(Strip().IsSticky());
  Click(EmptyStrip());
  EXPECT_EQ(std::vector<std::string>{"False"}, PanelSounds(heard));
  EXPECT_FALSE(Strip().IsSticky());
  EXPECT_EQ(nullptr, Strip().GetDragImage());
  EXPECT_TRUE(Items().IsItemInInventory(L"coin"));
}

TEST_F(InventoryPanelTest, ADropOnAThumbnailCombinesOrReportsTheFailure) {
  Hold(L"rope", {L"battery", L"hook"});
  const size_t heard = library.Names().size();

  // rope on battery: no such item, the fail text is reported.
  Press(SlotCentre(IndexOf(L"rope")));
  MoveTo(SlotCentre(IndexOf(L"battery")));
  Release();
  EXPECT_EQ(std::vector<std::wstring>{L"inventory/RopeBattery"}, controller.failed);
  EXPECT_EQ(std::vector<std::string>{"False"}, PanelSounds(heard));
  EXPECT_TRUE(Items().IsItemInInventory(L"rope"));
  EXPECT_EQ(nullptr, Strip().GetDragImage());

  // A refusing controller ends the search: a drop inside the strip counts as empty space.
  controller.allowed = false;
  Press(SlotCentre(IndexOf(L"rope")));
  MoveTo(SlotCentre(IndexOf(L"hook")));
  Release();
  EXPECT_TRUE(Items().IsItemInInventory(L"rope"));
  EXPECT_EQ(1u, controller.failed.size()) << "no failure reported";
  controller.allowed = true;

  // rope on hook: the grapple with its own sound; the sources vanish at once.
  const size_t before = library.Names().size();
  tsr::TImage& rope = *Strip().GetThumbnail(IndexOf(L"rope"));
  tsr::TImage& hook = *Strip().GetThumbnail(IndexOf(L"hook"));
  Press(SlotCentre(IndexOf(L"rope")));
  MoveTo(SlotCentre(IndexOf(L"hook")));
  Release();
  EXPECT_EQ(std::vector<std::string>{"Grapple Made"}, PanelSounds(before));
  EXPECT_TRUE(Items().IsItemInInventory(L"grapple"));
  EXPECT_FALSE(Items().IsItemInInventory(L"rope"));
  EXPECT_EQ(0.0f, rope.GetSprite()->GetAlpha());
  EXPECT_EQ(0.0f, hook.GetSprite()->GetAlpha());
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::wstring>{L"battery", L"grapple"}), Strip().GetNames())
      << "the grapple takes the hook's place";
}

TEST_F(InventoryPanelTest, LocationAnswersDecideTheSoundAndWhetherAStickyItemStays) {
  paneltest::ApplySink sink;
  Find(L"garden").AddSink(sink);
  Hold(L"coin");
  struct Case {
    DelveCore::e_InventoryApplyResult answer;
    bool sound;
  } cases[] = {{DelveCore::e_InventoryApplyResult_Accepted, false},
               {DelveCore::e_InventoryApplyResult_Failed, true},
               {DelveCore::e_InventoryApplyResult_FailedSilent, false},
               {DelveCore::e_InventoryApplyResult_WrongItem, true},
               {DelveCore::e_InventoryApplyResult_WrongPlace, true}};
  for (const Case& c : cases) {
    sink.result = c.answer;
    // Dragged: the item always returns.
    size_t heard = library.Names().size();
    Press(SlotCentre(0));
    MoveTo(Location());
    Release();
    EXPECT_EQ(c.sound ? std::vector<std::string>{"False"} : std::vector<std::string>{}, PanelSounds(heard))
        << c.answer;
    EXPECT_EQ(nullptr, Strip().GetDragImage()) << c.answer;
    // Sticky: it stays on the pointer after a refusal.
    heard = library.Names().size();
    Click(SlotCentre(0));
    Click(Location());
    EXPECT_EQ(c.sound ? std::vector<std::string>{"False"} : std::vector<std::string>{}, PanelSounds(heard));
    EXPECT_EQ(c.answer != DelveCore::e_InventoryApplyResult_Accepted, Strip().IsSticky()) << c.answer;
    window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  }
  EXPECT_EQ(std::vector<std::wstring>(10, L"coin"), sink.applied);
  Find(L"garden").RemoveSink(sink);
}

TEST_F(InventoryPanelTest, LeavingItemsFadeUnlessADropUsesThemAndComeBackWhenReadded) {
  Hold(L"coin", {L"key", L"lamp"});
  tsr::TImage& coin = *Strip().GetThumbnail(0);
  Items().RemoveItem(L"coin");
  Frames(15);
  EXPECT_NEAR(0.5f, coin.GetSprite()->GetAlpha(), 1e-3f) << "half of FadeTime 0.5";
  Items().AddItem(L"coin");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(&coin, Strip().GetThumbnail(0)) << "the fading thumbnail is kept";
  EXPECT_EQ(1.0f, coin.GetSprite()->GetAlpha());

  // An item used by a drop on the location vanishes at once, and the strip closes up.
  paneltest::ApplySink sink;
  sink.result = DelveCore::e_InventoryApplyResult_Accepted;
  struct UseOnApply : paneltest::ApplySink {
    DelveCore::Inventory* items = nullptr;
    void OnInventoryApplied(DelveCore::Location& location, ApplyInventoryEvent* event) override {
      ApplySink::OnInventoryApplied(location, event);
      items->RemoveItem(event->itemName);
    }
  } use;
  use.items = &Items();
  Find(L"garden").AddSink(use);
  tsr::TImage& key = *Strip().GetThumbnail(IndexOf(L"key"));
  Press(SlotCentre(IndexOf(L"key")));
  MoveTo(Location());
  Release();
  EXPECT_EQ(0.0f, key.GetSprite()->GetAlpha());
  Frames(1);
  EXPECT_EQ(-1, IndexOf(L"key"));
  Find(L"garden").RemoveSink(use);
}

TEST_F(InventoryPanelTest, ADragEndsWhenAnEntryBeforeItLeavesTheStrip) {
  Hold(L"coin", {L"key", L"lamp"});
  Press(SlotCentre(2));
  MoveTo(Location());
  ASSERT_EQ(2, Strip().GetDraggedIndex());
  Items().RemoveItem(L"coin");
  Frames(40);
  EXPECT_EQ(nullptr, Strip().GetDragImage());
  EXPECT_EQ(-1, Strip().GetDraggedIndex());
  Release();
  EXPECT_EQ((std::vector<std::wstring>{L"key", L"lamp"}), Strip().GetNames());
}

TEST_F(InventoryPanelTest, ANewItemsEffectHoldsTheInventoryBoardUntilItDies) {
  Items().AddItem(L"coin");
  ASSERT_EQ(1u, Strip().GetItemEffects().size());
  const int token = Strip().GetItemEffects().begin()->second.token;
  EXPECT_GT(token, 0);
  ASSERT_EQ(1u, ui->m_boardManager.GetRecords().size());
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, ui->shown);
  int frames = 0;
  while (!Strip().GetItemEffects().empty() && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(Strip().GetItemEffects().empty()) << "the burst dies out";
  EXPECT_GT(frames, 1);
  EXPECT_TRUE(ui->m_boardManager.GetRecords().empty()) << "the board switch has ended";

  // No thumbnail, no entry; a wide picture is scaled into its slot.
  Items().AddItem(L"plain");
  Items().AddItem(L"wide");
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::wstring>{L"coin", L"wide"}), Strip().GetNames());
  EXPECT_EQ(0.5f, Strip().GetThumbnail(1)->GetSprite()->GetScaling().x);
}

TEST_F(InventoryPanelTest, ALongPressHandsTheWindowsPointerToTheScreen) {
  Hold(L"coin");
  // On empty strip space the panel takes its screen's pointer events.
  Press(EmptyStrip());
  EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_Panel, Strip().GetEventsTrap());
  EXPECT_EQ(nullptr, Strip().GetDragImage());
  Frames(30);
  EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_Panel, Strip().GetEventsTrap())
      << "0.5 s is not yet past";
  Frames(2);
  EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_Screen, Strip().GetEventsTrap());
  Release();
  EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_None, Strip().GetEventsTrap());

  // A press while play is blocked does nothing.
  state->SetGamePlayBlocked(true);
  Press(SlotCentre(0));
  EXPECT_EQ(nullptr, Strip().GetDragImage());
  EXPECT_EQ(DelveCore::InventoryPanel::e_EventsTrap_None, Strip().GetEventsTrap());
  Release();
}

} // namespace
