// The interface screen over the demo data in a real window: its parts, the
// parallax button, combining during a task, the board manager and the board
// wait.
#include "DelveCore/GameUI/InterfaceScreenFixture.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/InventoryPanel.h>
#include <DelveCore/GameUI/ScoreCalculator.h>
#include <DelveCore/GameUI/ShowGameBoardWaitedOp.h>
#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/SearchPool.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using DelveCore::e_GameBoard;
using tsr::RefCounterPtr;

// Records the requested ends of the loop instead of leaving it. Plain and faded quits are kept
// apart so that a test can tell which way was taken.
class LoopDouble : public DelveCore::GameScreenLoopController {
public:
  void QuitScreenLoop(DelveCore::e_GameNavigate reason, const std::wstring&) override {
    quits.push_back(reason);
  }
  void FadeQuitScreenLoop(DelveCore::e_GameNavigate reason, const std::wstring&) override {
    fadeQuits.push_back(reason);
  }
  std::vector<int> quits;
  std::vector<int> fadeQuits;
};

// Creates nothing and leaves the output references as they were passed, so the screen under test
// runs without separate game, remark or story interfaces.
class NoFactory : public DelveCore::GameUIFactory {
public:
  void CreateGameUI(DelveCore::GameState&, tsr::ScreenManager&, DelveCore::GameScreenLoopController&,
                    tsr::ProgressInfo, tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>&) override {}
  void CreateRemarkUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                      tsr::RefCounterPtr<DelveCore::RemarkUI>&) override {}
  void CreateStoryUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                     tsr::RefCounterPtr<DelveCore::StoryUI>&) override {}
};

// Shows boards at once, or holds them moving while `moving` is set.
class TestUI : public DelveCore::GameUIScreen {
public:
  TestUI(DelveCore::GameState& state, tsr::ScreenManager& manager, LoopDouble& loop, NoFactory& factory)
      : GameUIScreen(state, manager, loop, factory, tsr::ProgressInfo::NoProgress()) {}
  void SetLocationScreenImpl(DelveCore::LocationScreen*) override {}
  // Keeps the panel handed over by the base class, so a test can compare it with the current task
  // panel.
  void SetHOTaskImpl(DelveCore::HOCollector*, DelveCore::HOPanel* panel) override { implPanel = panel; }
  // The new board counts as shown at once, even while `moving` is set. That flag only holds back
  // the end of the animation.
  void ShowGameBoardImpl(e_GameBoard board) override { shown = board; }
  e_GameBoard GetShownGameBoardImpl() const override { return shown; }
  bool IsShowGameBoardAnimationOverImpl() const override { return !moving; }
  // Also adds up the frame times, so that the fade tests can work out the expected alpha from the
  // time that really passed on the screen's clock.
  void UpdateScore(const std::wstring& text) override {
    score = text;
    elapsed += GetClock().GetTimeDelta();
    // Frames that take no time are let through; the others must have the fixed step of 1/60 s.
    if (GetClock().GetTimeDelta() > 0.0f) {
      EXPECT_FLOAT_EQ(1.0f / 60, GetClock().GetTimeDelta()) << "the fixed-step clock";
    }
  }

  e_GameBoard shown = DelveCore::e_GameBoard_None;
  std::wstring score;
  DelveCore::HOPanel* implPanel = nullptr;
  bool moving = false;
  float elapsed = 0.0f;
};

using gameuitest::TaskDouble;

class GameUIScreenTest : public gameuitest::InterfaceScreenFixture<TestUI> {
protected:
  void MakeUI() override { ui = new TestUI(*state, *manager, loop, factory); }
  // How often the saved equipment names the flashlight.
  int SavedFlashlights() const {
    // The state is saved into a fresh node, so the count reflects only what a save at this moment
    // would write.
    tsr::RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::CreateNewRoot(L"Equipment", root);
    state->GetInventory()->GetEquipment().SaveGameState(*root);
    // Commas at both ends let the first and last names match as whole words, and longer names that
    // contain the word do not count.
    const std::wstring names = L"," + root->GetString(L"EquipmentItems", std::wstring()) + L",";
    int count = 0;
    // The search goes on one character after the last hit, not behind it, because neighbours share
    // a comma: in ",flashlight,flashlight," the hits are at 0 and 11.
    for (std::size_t at = names.find(L",flashlight,"); at != std::wstring::npos;
         at = names.find(L",flashlight,", at + 1))
      ++count;
    return count;
  }
  std::wstring Caption() const { return ui->GetParallaxButton()->GetCaption()->GetText().GetText(); }

  LoopDouble loop;
  NoFactory factory;
};

TEST_F(GameUIScreenTest, BuildsItsPartsFromTheDemoSettings) {
  const std::vector<DelveCore::e_HOTaskType> kinds = {
      DelveCore::e_HOTaskType_WordList, DelveCore::e_HOTaskType_PictureList, DelveCore::e_HOTaskType_WordTask,
      DelveCore::e_HOTaskType_DragDrop};
  // Must hold before the loop, which uses the same index for both lists.
  ASSERT_EQ(kinds.size(), ui->GetTaskPanels().size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i], ui->GetTaskPanels()[i]->GetTaskType());
    EXPECT_EQ(ui->GetTaskPanels()[i].Get(), ui->GetTaskPanel(kinds[i]));
    EXPECT_TRUE(ui->GetTaskPanels()[i]->GetInventoryBinding()) << "each panel knows where items fly";
  }
  // The screen itself decides whether items may be combined; this link is what lets it hold
  // combining back during a task.
  EXPECT_EQ(ui.Get(), &ui->GetInventoryPanel().GetCombineController());
  ASSERT_NE(nullptr, ui->GetParallaxButton());
  EXPECT_EQ(0.0f, ui->GetParallaxButton()->GetAlpha()) << "the button starts invisible";
  RefCounterPtr<DelveCore::RectBinding> anchor;
  // An unknown name returns false and leaves the anchor empty, while a known one fills it.
  EXPECT_FALSE(ui->LocateUIObject(L"search_help", anchor));
  EXPECT_FALSE(anchor);
  EXPECT_TRUE(ui->LocateUIObject(L"parallax_switch", anchor));
  EXPECT_TRUE(anchor);

  // A task binds the panel of its kind and asks for the task board.
  BindTask();
  // The panel is chosen by the kind of the bound task, here a word list.
  EXPECT_EQ(ui->GetTaskPanel(DelveCore::e_HOTaskType_WordList), ui->GetCurrentTaskPanel());
  EXPECT_EQ(ui->GetCurrentTaskPanel(), ui->implPanel);
  EXPECT_EQ(DelveCore::e_GameBoard_Tasks, ui->shown);

  // A flight toward a task panel shows the tasks board while it lasts.
  ui->ShowGameBoard(DelveCore::e_GameBoard_None);
  RefCounterPtr<DelveCore::UIBinding> flight;
  ui->CreateUIBinding(ui->GetInventoryPanel(), flight);
  ASSERT_TRUE(flight);
  // Beginning the flight switches the board and hands out a token, and ending it with that token
  // restores the board.
  const int token = flight->BeginUIBinding();
  EXPECT_EQ(DelveCore::e_GameBoard_Tasks, ui->shown);
  flight->EndUIBinding(token);
  EXPECT_EQ(DelveCore::e_GameBoard_Tasks, ui->shown) << "the task list was the board to come back";

  // Disposing cuts the links between the screen and its panels in both directions and lets go of
  // the task.
  ui->Dispose();
  EXPECT_FALSE(ui->GetTaskPanels().front()->GetInventoryBinding()) << "disposing unbinds the panels";
  EXPECT_NE(ui.Get(), &ui->GetInventoryPanel().GetCombineController());
  EXPECT_EQ(nullptr, ui->GetHOTask());
}

TEST_F(GameUIScreenTest, ParallaxButtonFadesAtTwoUnitsASecond) {
  // The option lives in a singleton that outlasts a single test, so it is set here rather than
  // taken for granted.
  DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  tsr::TButton& button = *ui->GetParallaxButton();
  ui->SetLocationScreen(&MakeLocationScreen(L"garden"));
  EXPECT_TRUE(button.IsEnabled()) << "the garden has a twin";
  EXPECT_EQ(L"2D", Caption()) << "with the option on, the button offers to switch it off";

  RunFrames(15);
  // Makes sure that time really passed. With an elapsed time of 0 the next check would hold for a
  // button that never fades.
  EXPECT_GT(ui->elapsed, 10.0f / 60);
  // 15 frames are 0.25 s, so the alpha is expected near 0.5.
  EXPECT_NEAR(2.0f * ui->elapsed, button.GetAlpha(), 1e-4f);
  // At two units a second the fade is complete after half a second. These 30 frames go past that
  // point, so the alpha has to be held at 1.
  RunFrames(30);
  EXPECT_EQ(1.0f, button.GetAlpha()) << "the fade stops at full";

  ui->SetLocationScreen(&MakeLocationScreen(L"hall"));
  EXPECT_FALSE(button.IsEnabled()) << "the hall has none";
  // Counting starts anew, so that the formula below covers only the fade out, which begins at 1.
  ui->elapsed = 0.0f;
  RunFrames(15);
  EXPECT_NEAR(1.0f - 2.0f * ui->elapsed, button.GetAlpha(), 1e-4f);
  RunFrames(30);
  EXPECT_EQ(0.0f, button.GetAlpha());

  // A click turns the option off, hides the remark and ends the loop with a settings change.
  ui->OnButtonClick(button);
  EXPECT_FALSE(DelveCore::GameExtraSettingsObserver::Instance().IsParallaxEnabled());
  EXPECT_EQ(L"3D", Caption());
  EXPECT_TRUE(ui->GetRemark().IsRemarkHidden());
  // The vector must hold just this one reason, so a second quit for the same click would fail as
  // well.
  EXPECT_EQ(std::vector<int>{DelveCore::e_GameNavigate_ParallaxChanged}, loop.fadeQuits);
}

TEST_F(GameUIScreenTest, CombiningWaitsUntilTheTaskIsSolved) {
  DelveCore::Inventory& inventory = *state->GetInventory();
  for (const wchar_t* item : {L"rope", L"hook", L"battery", L"torch"})
    inventory.AddItem(item);
  DelveCore::InventoryPanel& panel = ui->GetInventoryPanel();
  // The task starts unsolved, and that alone blocks the combination below.
  TaskDouble& bound = BindTask();

  // The results tell the outcomes apart: 0 when the screen refuses, 1 when the items were
  // combined, 2 when the pair does not fit.
  EXPECT_EQ(0, panel.CombineItems(L"rope", L"hook"));
  EXPECT_EQ(L"common/FirstSolveTask", ui->GetRemark().GetShownRemark());
  EXPECT_TRUE(inventory.IsItemInInventory(L"rope")) << "nothing is combined";
  EXPECT_FALSE(inventory.IsItemInInventory(L"grapple"));

  bound.solved = true;
  // The remark of the refused attempt is closed first. The check for an empty remark after the
  // next combination would otherwise see the old one.
  ui->GetRemark().CloseRemark();
  EXPECT_EQ(1, panel.CombineItems(L"rope", L"hook"));
  EXPECT_TRUE(inventory.IsItemInInventory(L"grapple"));
  EXPECT_FALSE(inventory.IsItemInInventory(L"rope"));
  EXPECT_EQ(L"", ui->GetRemark().GetShownRemark());

  // A failed pair says its fail text; one without a fail text says nothing.
  EXPECT_EQ(2, panel.CombineItems(L"grapple", L"battery"));
  EXPECT_EQ(L"", ui->GetRemark().GetShownRemark());
  // The first rope was used up for the grapple, so another is needed for the failing pair. The
  // battery survived the failed attempt with the grapple.
  inventory.AddItem(L"rope");
  EXPECT_EQ(2, panel.CombineItems(L"rope", L"battery"));
  EXPECT_EQ(L"inventory/RopeBattery", ui->GetRemark().GetShownRemark());

  // Equipment waits until the strip and the board stand still.
  RunFrames(60);
  ASSERT_TRUE(panel.IsItemsAnimationOver()) << "the new thumbnails have faded in";
  ui->moving = true;
  EXPECT_EQ(1, panel.CombineItems(L"torch", L"battery"));
  EXPECT_FALSE(inventory.GetEquipment().IsItemInEqipment(L"flashlight"));
  // Further frames alone do not deliver the item as long as the board moves.
  RunFrames(2);
  EXPECT_FALSE(inventory.GetEquipment().IsItemInEqipment(L"flashlight"));
  // A save in the meantime keeps the new item: the sources are gone already.
  EXPECT_EQ(1, SavedFlashlights());
  ui->moving = false;
  // One frame with everything at rest is enough for the delivery.
  RunFrames(1);
  EXPECT_TRUE(inventory.GetEquipment().IsItemInEqipment(L"flashlight"));
  // Still a single entry: once delivered, the item is no longer saved as one on its way in
  // addition to the equipment.
  EXPECT_EQ(1, SavedFlashlights());
}

// An item still on its way belongs to the game it was made in: a new game or
// a loaded one, started before it arrived, never receives it.
TEST_F(GameUIScreenTest, AnItemOnItsWayIsDroppedByANewOrLoadedGame) {
  struct Case {
    const char* name;
    bool load;
  };
  DelveCore::Inventory& inventory = *state->GetInventory();
  // Both cases share one screen and one inventory, which is why each begins with a restart.
  for (const Case& c : {Case{"restart", false}, Case{"load", true}}) {
    state->RestartGame();
    for (const wchar_t* item : {L"battery", L"torch"})
      inventory.AddItem(item);
    // Saved before the items are combined. Loading therefore brings torch and battery back, while
    // a restart leaves neither.
    state->SaveGameState();
    RunFrames(60);
    ASSERT_TRUE(ui->GetInventoryPanel().IsItemsAnimationOver()) << c.name;
    ui->moving = true;
    ASSERT_EQ(1, ui->GetInventoryPanel().CombineItems(L"torch", L"battery")) << c.name;
    // Without an item on its way, the check for null after the restart or load would prove
    // nothing.
    ASSERT_NE(nullptr, ui->GetNewEquipmentEffect().GetPendingItem()) << c.name;
    if (c.load)
      state->LoadGameState();
    else
      state->RestartGame();
    // The item is dropped by the restart or load itself, before another frame runs.
    EXPECT_EQ(nullptr, ui->GetNewEquipmentEffect().GetPendingItem()) << c.name;
    ui->moving = false;
    // With the board at rest, a leftover item would be delivered during these frames.
    RunFrames(60);
    EXPECT_FALSE(inventory.GetEquipment().IsItemInEqipment(L"flashlight")) << c.name;
    EXPECT_EQ(0, SavedFlashlights()) << c.name;
    // The expected value is the case itself: the sources are back after a load and gone after a
    // restart.
    EXPECT_EQ(c.load, inventory.IsItemInInventory(L"torch")) << c.name;
    EXPECT_EQ(c.load, inventory.IsItemInInventory(L"battery")) << c.name;
  }
}

class ScoreDouble : public DelveCore::ScoreCalculator {
public:
  std::wstring GetScore() const override { return L"12"; }
};

TEST_F(GameUIScreenTest, ClearedPanelsAndEndedLoops) {
  BindTask();
  DelveCore::HOPanel& panel = *ui->GetCurrentTaskPanel();
  ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory);
  // A cleared panel takes away only its own board. With the inventory in front nothing changes;
  // with the tasks in front the board goes.
  ui->OnHOPanelCleared(panel);
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, ui->shown) << "the inventory board stays";
  ui->ShowGameBoard(DelveCore::e_GameBoard_Tasks);
  ui->OnHOPanelCleared(panel);
  EXPECT_EQ(DelveCore::e_GameBoard_None, ui->shown) << "the cleared task list goes";
  for (const DelveCore::e_GameBoard before :
       {DelveCore::e_GameBoard_None, DelveCore::e_GameBoard_Inventory}) {
    ui->ShowGameBoard(before);
    // A new part of the task always brings its board forward, unlike the clearing above, which
    // depends on the board shown.
    ui->OnHOPanelNewTask(panel);
    EXPECT_EQ(DelveCore::e_GameBoard_Tasks, ui->shown) << "a task's next part shows, after " << before;
  }

  ScoreDouble score;
  // The screen is given a pointer to a local object, so it has to forget it before the test ends;
  // the end of the location loop below does that.
  ui->SetScoreCalculator(&score);
  ui->CalcScene();
  EXPECT_EQ(L"12", ui->score);
  ui->OnEndLocationLoop(Find(L"garden"));
  ui->CalcScene();
  // Without a calculator the score is updated with an empty text, so the old number does not stay
  // on the screen.
  EXPECT_EQ(L"", ui->score) << "the calculator is forgotten with the loop";
}

TEST_F(GameUIScreenTest, OnlyAnOpenPassageHidesTheBoardAndTheRemark) {
  DelveCore::Location& garden = Find(L"garden");
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  garden.GetObjects(objects);
  DelveCore::LocPassage* passage = nullptr;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    // Only the first passage of the garden is kept. The cast gives null for other kinds of
    // objects, and the search then goes on.
    if (!passage)
      passage = dynamic_cast<DelveCore::LocPassage*>(object.Get());
  }
  ASSERT_NE(nullptr, passage);
  const std::pair<DelveCore::LocPassage*, tsr::PointT<float>> click(passage, tsr::PointT<float>(1, 1));

  passage->SetPassageOpen(false, true);
  ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory);
  ui->GetRemark().ShowRemark(L"common/FirstSolveTask", false, DelveCore::e_RemarkPriority_Low);
  // The handler is called directly with the same click in both halves, so the state of the passage
  // is the only difference.
  ui->OnPassageClicked(garden, click);
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, ui->shown) << "a closed passage changes nothing";
  EXPECT_TRUE(ui->GetRemark().IsRemarkShown());

  passage->SetPassageOpen(true, true);
  ASSERT_TRUE(passage->IsPassageOpen());
  // The board and the remark from the first half are still showing here, so this click has
  // something to hide.
  ui->OnPassageClicked(garden, click);
  EXPECT_EQ(DelveCore::e_GameBoard_None, ui->shown);
  EXPECT_FALSE(ui->GetRemark().IsRemarkShown());
}

// One step of a board case: "s<board>" switches (its token gets the next
// letter), "r<letter>" restores that token, "r?" restores one never handed
// out, "c" clears the stack, "h0" hides the board directly, "k<board>" shows
// a board as a level script does, "t" binds a new task; the board shown after
// the step.
struct BoardStep {
  const char* op;
  e_GameBoard shown;
};

// The start of a case: the board shown, whether a task is bound, and whether the inventory holds
// an item. The last two decide which boards may be brought back.
struct BoardCase {
  const char* name;
  e_GameBoard initial;
  bool task;
  bool items;
  std::vector<BoardStep> steps;
};

TEST_F(GameUIScreenTest, BoardManagerTokens) {
  using B = e_GameBoard;
  const B none = DelveCore::e_GameBoard_None, tasks = DelveCore::e_GameBoard_Tasks,
          inv = DelveCore::e_GameBoard_Inventory;
  // In the second case, a and b both switch to the inventory over the tasks. Ending a, the lower
  // one, changes nothing; ending b brings the tasks back. In the third, b asks for the tasks while
  // a shows the inventory: the inventory stays in front, and the tasks appear only when a ends.
  const std::vector<BoardCase> cases = {
      {"nothing shown: the inventory stays after its switch", none, false, true, {{"s2", inv}, {"ra", inv}}},
      {"two switches over the tasks: only the top one's end brings them back",
       tasks,
       true,
       true,
       {{"s2", inv}, {"s2", inv}, {"ra", inv}, {"rb", tasks}}},
      {"the same without a task panel keeps the inventory",
       tasks,
       false,
       true,
       {{"s2", inv}, {"s2", inv}, {"ra", inv}, {"rb", inv}}},
      {"tasks asked over the inventory: the inventory stays, the tasks come last",
       none,
       true,
       true,
       {{"s2", inv}, {"s1", inv}, {"rb", inv}, {"ra", tasks}}},
      {"the inventory comes back when it holds items",
       inv,
       false,
       true,
       {{"s2", inv}, {"h0", none}, {"ra", inv}}},
      {"an empty inventory is not brought back",
       inv,
       false,
       false,
       {{"s2", inv}, {"h0", none}, {"ra", none}}},
      {"no board, unknown and spent tokens change nothing",
       tasks,
       true,
       true,
       {{"s0", tasks}, {"r?", tasks}, {"s2", inv}, {"ra", tasks}, {"s2", inv}, {"ra", inv}}},
      {"a cleared stack forgets its tokens", tasks, true, true, {{"s2", inv}, {"c", inv}, {"ra", inv}}},
      {"what a script shows during flights into the task list stays once they end",
       tasks,
       true,
       true,
       {{"s1", tasks}, {"s1", tasks}, {"k2", inv}, {"rb", inv}, {"ra", inv}}},
      {"the same, the flights ending the other way round",
       tasks,
       true,
       true,
       {{"s1", tasks}, {"s1", tasks}, {"k2", inv}, {"ra", inv}, {"rb", inv}}},
      {"a task bound while a new item shows: its list comes back once the item's show ends",
       none,
       false,
       true,
       {{"s2", inv}, {"t", tasks}, {"ra", tasks}}},
  };
  for (const BoardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Task and stack are cleared first, because the cases share one screen and a token left from
    // an earlier case could still restore a board.
    ui->SetHOTask(nullptr);
    ui->m_boardManager.Clear();
    if (c.task)
      BindTask();
    state->GetInventory()->ResetGameState();
    if (c.items)
      state->GetInventory()->AddItem(L"rope");
    // Set directly and only now, because binding a task above has already asked for the task
    // board. A case that starts with no board would otherwise begin with the tasks.
    ui->shown = c.initial;
    std::map<char, int> tokens;
    char next = 'a';
    // Starts at 0, so the first token of a case must be positive. Later ones must be larger than
    // the one before.
    int last = 0;
    for (const BoardStep& step : c.steps) {
      SCOPED_TRACE(step.op);
      if (step.op[0] == 's') {
        // The digit is turned into the board's enum value: in "s2", '2' - '0' gives 2, the
        // inventory.
        const int token = ui->m_boardManager.SwitchGameBoard(static_cast<B>(step.op[1] - '0'));
        if (step.op[1] == '0') {
          // Switching to no board hands out no token, only -1, so no letter is used up for it.
          EXPECT_EQ(-1, token);
          continue;
        }
        EXPECT_GT(token, last) << "tokens count up";
        last = token;
        tokens[next++] = token;
      } else if (step.op[0] == 'r') {
        // 100 above the last token is a number not handed out in this case. A letter that was
        // never given makes at() throw, so a mistake in the table does not pass unnoticed.
        ui->m_boardManager.RestoreGameBoard(step.op[1] == '?' ? last + 100 : tokens.at(step.op[1]));
      } else if (step.op[0] == 'h') {
        ui->ShowGameBoard(DelveCore::e_GameBoard_None);
      } else if (step.op[0] == 't') {
        BindTask();
      } else if (step.op[0] == 'k') {
        // As a level script shows a board.
        ui->ShowGameBoard(static_cast<B>(step.op[1] - '0'));
        // Showing the board is not enough while switches are open, since their ends would bring
        // the tasks back. After "s1", "s1", "k2" this call makes the inventory stay, whichever of
        // the two ends first.
        ui->m_boardManager.KeepShownAfterSwitches(static_cast<B>(step.op[1] - '0'));
      } else {
        ui->m_boardManager.Clear();
      }
      EXPECT_EQ(step.shown, ui->shown);
    }
  }
}

TEST_F(GameUIScreenTest, BoardWaitEndsWhenTheBoardStandsStill) {
  RefCounterPtr<DelveCore::GameWaitedOp> op;
  ui->moving = true;
  // The second argument is filled with an operation that stands for the board's movement, for
  // callers that must wait for it.
  ui->ShowGameBoard(DelveCore::e_GameBoard_Inventory, &op);
  ASSERT_TRUE(op);
  EXPECT_EQ(DelveCore::e_GameBoard_Inventory, ui->shown);
  EXPECT_FALSE(op->IsWaitedOpOver());
  ui->moving = false;
  // No frame runs in between: the operation asks for the state of the animation when it is
  // queried.
  EXPECT_TRUE(op->IsWaitedOpOver());
}

TEST_F(GameUIScreenTest, TheDemoPanelsLayOutFourSlotsAndFourCells) {
  DelveCore::InventoryPanel& strip = ui->GetInventoryPanel();
  EXPECT_EQ(4, strip.GetSlotCount());
  EXPECT_EQ(8.0f, strip.GetGap());
  EXPECT_EQ(10.0f, strip.GetMargin());
  EXPECT_EQ(280.0f, strip.GetScrollArea().right - strip.GetScrollArea().left);
  DelveCore::EquipmentPanel& cells = ui->GetEquipmentPanel();
  EXPECT_EQ(4u, cells.GetFreeCells().size());
  EXPECT_EQ(40.0f, cells.GetSlideSpeed());
  EXPECT_EQ(20.0f, cells.GetTPanel().Placement().GetTranslation().y) << "the lower part hides";

  // Every demo item has its thumbnail; the equipment its active picture too.
  strip.GetTPanel().SetEnabled(true);
  DelveCore::Inventory& inventory = *state->GetInventory();
  // Added out of order on purpose. The hook comes fifth but belongs beside the rope, and the red
  // key joins the blue one, so the expected list differs from the order of adding.
  for (const wchar_t* item : {L"rope", L"battery", L"keyblue", L"torch", L"hook", L"keyred"})
    inventory.AddItem(item);
  inventory.GetEquipment().AddItem(L"spiritgoggles");
  inventory.GetEquipment().SetItemActive(L"spiritgoggles", true);
  // A full second, enough for the thumbnails to finish fading in.
  RunFrames(60);
  EXPECT_EQ((std::vector<std::wstring>{L"rope", L"hook", L"battery", L"torch", L"keyblue", L"keyred"}),
            strip.GetNames())
      << "each item joins its group";
  EXPECT_TRUE(strip.IsItemsAnimationOver());
  // Must hold before begin() is used below. With a single entry it can only be the goggles.
  ASSERT_EQ(1u, cells.GetCells().size());
  EXPECT_TRUE(cells.GetCells().begin()->second.second->IsEnabled());
}

// A screen built over the interface screen that fails in its own
// constructor: the base lets go of its bindings, which hold counts of it,
// without deleting the half-built screen a second time (ASan).
class FailingUI : public TestUI {
public:
  FailingUI(DelveCore::GameState& state, tsr::ScreenManager& manager, LoopDouble& loop, NoFactory& factory)
      : TestUI(state, manager, loop, factory) {
    // ExceptionEnd throws. The base parts are complete by then, so C++ runs their destructors but
    // not that of FailingUI, and the new expression frees the memory itself.
    tsr::ExceptionStream() << L"failed after the interface screen" << tsr::ExceptionEnd;
  }
};

TEST_F(GameUIScreenTest, AFailedScreenOverTheInterfaceLetsGoOfEverything) {
  // A plain new is enough, since the constructor throws and no pointer is left to delete. The
  // screen of the fixture exists beside it, on the same state and manager.
  EXPECT_THROW(new FailingUI(*state, *manager, loop, factory), tsr::Exception);
}

} // namespace
