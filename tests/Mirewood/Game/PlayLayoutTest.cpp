// The interface over a location as the game shows it in its own window: the
// story's words stand clear of the buttons, the story shows no pictures over
// the room, the hint tank covers none of the hall's things wherever the
// player scrolls, the tools make way for a puzzle, no remark bubble covers
// the open item strip, a button or a thing the player must reach, and a
// puzzle's goal bubble stands off its board.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/DrawnPictures.h"
#include "Support/ObjectGraphics.h"

#include <Mirewood/GhostDetector.h>
#include <Mirewood/HintTank.h>
#include <Mirewood/InventoryBoard.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/MWRemarkUI.h>
#include <Mirewood/TaskBoard.h>

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/StoryUIDefaultImpl.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using titletest::DrivenGame;
using titletest::Script;

using PlayLayoutTest = titletest::TitleGameFixture;
using tsr::RefCounterPtr;

// Where an object of a screen is drawn, in window pixels.
tsr::RectT<float> WindowRect(const tsr::TScreen& screen, tsr::TObject& object) {
  return screen.GetCoordConv().WorldToWindowFloat(object.GetGraphic()->GetPlacementRect(true));
}

std::string Text(const tsr::RectT<float>& r) {
  return std::to_string(static_cast<int>(r.left)) + "," + std::to_string(static_cast<int>(r.top)) + "," +
         std::to_string(static_cast<int>(r.right)) + "," + std::to_string(static_cast<int>(r.bottom));
}

// Where the graphic was drawn in the last frames, when it was.
bool Drawn(const tsr::RefCounterPtr<tsr::Graphic>& graphic, tsr::RectT<float>& window) {
  tsr::SpriteDrawing drawing;
  if (!graphic || !tsr::SpriteDrawLog::Find(dynamic_cast<const void*>(graphic.Get()), drawing))
    return false;
  window = drawing.window;
  return true;
}

void Quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

TEST_F(PlayLayoutTest, TheHallsStoryAndThingsStayClearOfTheInterface) {
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  script.Do([&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"hall_1"); });
  // The hall's first-visit scroll over, its story typing.
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto hall = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  const auto story = [&] {
    return dynamic_cast<DelveCore::StoryUIDefaultImpl*>(ui()->GetStory().GetStoryUI());
  };
  script.Add([&] {
    return Playing(game)() && hall()->GetLocation().GetName() == L"hall" &&
           ui()->IsStartAnimationOverImpl() && !hall()->IsScrollInProgress() && story() &&
           story()->GetRemarkText();
  });
  const mwtest::DrawLogOn log;
  script.Wait(60);
  std::vector<std::string> over;
  // The story tells in words: none of its pictures stands on the wall.
  size_t pictures = 0;
  script.Do([&] { tsr::SpriteDrawLog::Clear(); });
  script.Wait(2);
  script.Do([&] {
    for (const DelveCore::Story::BoxedObject& boxed : ui()->GetStory().GetBoxedObjects()) {
      ++pictures;
      for (tsr::TObject* shown :
           {static_cast<tsr::TObject*>(boxed.object.Get()), static_cast<tsr::TObject*>(boxed.frame.Get())}) {
        tsr::RectT<float> drawn;
        if (shown && Drawn(shown->GetGraphic(), drawn))
          over.push_back("the story's " + tsr::CharConv::WToU8(shown->GetObjectName()) + " at " +
                         Text(drawn));
      }
    }
  });
  script.Do([&] {
    for (tsr::TObject* words : {static_cast<tsr::TObject*>(story()->GetRemarkText()),
                                static_cast<tsr::TObject*>(&story()->GetCaptionText())}) {
      const tsr::RectT<float> shown = WindowRect(story()->GetStoryScreen(), *words);
      for (const wchar_t* name : {L"TaskOn", L"InventoryOn", L"Menu"}) {
        const tsr::RectT<float> button = WindowRect(*ui(), ui()->GetButton(name));
        if (shown.Intersects(button))
          over.push_back(tsr::CharConv::WToU8(words->GetObjectName() + L" " + name) + " " + Text(shown) +
                         " " + Text(button));
      }
    }
    // The things of the hall, the walls, floor and stairs aside.
    const tsr::RectT<float> tank = WindowRect(*ui(), ui()->GetHintTank().GetFrontButton());
    const float width = static_cast<float>(ui()->GetWindow().GetVideoMode().GetWidth());
    const float start = hall()->GetLevelProjection(hall()->GetFrontLevel()).GetWorldView().GetViewCenter().x;
    for (const float center : {start, 0.0f, 3500.0f}) {
      hall()->SetViewCenter(hall()->GetFrontLevel(), center, DelveCore::e_ViewChangeSpeed_Immediate);
      DelveCore::ForEachLocObject(hall()->GetLocation(), [&](DelveCore::LocObject& object) {
        tsr::RectT<float> drawn;
        if (DelveCore::RectBindingLocObject(hall()->GetLocation(), object).GetRectBinding(drawn) &&
            drawn.right - drawn.left < width / 2 && drawn.Intersects(tank))
          over.push_back("the hint tank " + Text(tank) + " over " +
                         tsr::CharConv::WToU8(object.Design().GetReferenceName(false)) + " " + Text(drawn) +
                         " at " + std::to_string(static_cast<int>(center)));
      });
    }
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_GT(pictures, 0u) << "the story has pictures it could show";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// The spot-the-differences puzzle covers the workshop: the tools at the
// lower right slide away while it shows, as during a story.
TEST_F(PlayLayoutTest, TheToolsMakeWayForAPuzzle) {
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  script.Do(
      [&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"workshop_5"); });
  const auto location = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  script.Add([&] {
    return Playing(game)() && location()->GetLocation().GetName() == L"workshop" &&
           location()->GetExtraScreen(L"minigame");
  });
  const mwtest::DrawLogOn log;
  // The tools slide out of view in under three seconds.
  script.Wait(180);
  script.Do([&] { tsr::SpriteDrawLog::Clear(); });
  script.Wait(2);
  std::vector<std::string> over;
  size_t tools = 0;
  script.Do([&] {
    const tsr::RectT<float> window(
        0, 0, static_cast<float>(game.GetGameScreen()->GetWindow().GetVideoMode().GetWidth()),
        static_cast<float>(game.GetGameScreen()->GetWindow().GetVideoMode().GetHeight()));
    for (const auto& cell : game.GetGameScreen()->GetGameUI().GetEquipmentPanel().GetCells()) {
      ++tools;
      for (const tsr::RefCounterPtr<tsr::TImage>& image : {cell.second.first, cell.second.second}) {
        tsr::RectT<float> drawn;
        if (Drawn(image->GetGraphic(), drawn) && drawn.Intersects(window))
          over.push_back("the tool " + tsr::CharConv::WToU8(cell.first) + " at " + Text(drawn));
      }
    }
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_GT(tools, 0u) << "the player has tools by then";
  EXPECT_EQ(std::vector<std::string>(), over);
}

using Kept = std::vector<std::pair<std::string, tsr::RectT<float>>>;

// The open item strip and the controls of the interface, by name.
Kept Controls(const Mirewood::MWGameUIScreen& ui) {
  Kept kept;
  kept.emplace_back("item strip", WindowRect(ui, ui.GetInventoryBoard().GetTPanel()));
  for (const wchar_t* name : {L"TaskOn", L"TaskOff", L"InventoryOn", L"InventoryOff", L"Menu"})
    kept.emplace_back(tsr::CharConv::WToU8(name), WindowRect(ui, ui.GetButton(name)));
  kept.emplace_back("hint tank", WindowRect(ui, ui.GetHintTank().GetFrontButton()));
  kept.emplace_back("ghost detector", WindowRect(ui, ui.GetGhostDetector().GetTPanel()));
  return kept;
}

// Where the remark's bubble stands, in window pixels.
tsr::RectT<float> BubbleRect(const Mirewood::MWRemarkMessageScreen& bubble) {
  return bubble.GetCoordConv().WorldToWindowFloat(bubble.GetRemarkTextRect());
}

// Notes each kept rectangle the bubble covers.
void NoteCovered(const tsr::RectT<float>& bubble, const std::string& what, const Kept& kept,
                 std::vector<std::string>& over) {
  for (const auto& part : kept)
    if (bubble.Intersects(part.second))
      over.push_back(what + " " + Text(bubble) + " over the " + part.first + " " + Text(part.second));
}

// Notes a bubble whose words come closer to its left or right border than
// its frame and a gap as wide.
void NoteWordsOnTheBorder(const Mirewood::MWRemarkMessageScreen& bubble, const std::string& what,
                          std::vector<std::string>& over) {
  const float c_Margin = 12;
  const tsr::RectT<float> frame = bubble.GetRemarkTextRect();
  const tsr::Text& words = bubble.GetMessageText().GetText();
  const tsr::RectT<float> laid = words.GetPlacementRect(true);
  for (const tsr::impl::TextLine& line : words.GetMeasuredText().GetLines()) {
    const float left = laid.left + line.rect.left;
    const float right = laid.left + line.rect.right;
    if (left - frame.left < c_Margin || frame.right - right < c_Margin)
      over.push_back(what + ": a line from " + std::to_string(left) + " to " + std::to_string(right) +
                     " in a bubble from " + std::to_string(frame.left) + " to " +
                     std::to_string(frame.right));
  }
}

// Shows each text in the game's remark bubble, as the game's frame does,
// and notes every bubble over a kept rectangle; the tallest bubble's height.
float ShowEveryRemark(Mirewood::MWGameUIScreen& ui, const std::vector<std::wstring>& texts, const Kept& kept,
                      std::vector<std::string>& over) {
  float tallest = 0;
  auto& remarks = dynamic_cast<Mirewood::MWRemarkUI&>(ui.GetRemark().GetRemarkUI());
  for (const std::wstring& text : texts) {
    remarks.ShowRemark(text, L"");
    remarks.CalcScene(0);
    const Mirewood::MWRemarkMessageScreen* bubble = remarks.GetShownBubble();
    if (!bubble) {
      over.push_back("no bubble for " + tsr::CharConv::WToU8(text));
      continue;
    }
    const tsr::RectT<float> shown = BubbleRect(*bubble);
    tallest = std::max(tallest, shown.GetHeight());
    NoteCovered(shown, tsr::CharConv::WToU8(text), kept, over);
    NoteWordsOnTheBorder(*bubble, tsr::CharConv::WToU8(text), over);
  }
  remarks.CloseRemark();
  return tallest;
}

// Where the things of the room stand that the player must reach: what a
// search still wants, what is picked up, dragged or dropped on, a door or a
// portal, a place that takes a click; and, unless left out, the lantern that
// hangs in the cellar, which its remark names.
Kept Reachable(DelveCore::LocationScreen& screen, bool named = true) {
  Kept kept;
  DelveCore::ForEachLocObject(screen.GetLocation(), [&](DelveCore::LocObject& object) {
    const DelveCore::e_LocObjectType type = object.GetType();
    const std::wstring name = object.Design().GetReferenceName(false);
    const bool reachable =
        (type == DelveCore::e_LocObjectType_Search && !object.State().IsObjectFound()) ||
        type == DelveCore::e_LocObjectType_Inventory || type == DelveCore::e_LocObjectType_Drag ||
        type == DelveCore::e_LocObjectType_Drop || type == DelveCore::e_LocObjectType_Passage ||
        type == DelveCore::e_LocObjectType_Portal || object.Settings().IsClickSite() ||
        (named && name == L"hung lantern");
    tsr::RectT<float> drawn;
    if (reachable && object.State().IsExisting() && !object.State().IsHidden() && object.GetImage() &&
        object.GetImage()->IsVisible() &&
        DelveCore::RectBindingLocObject(screen.GetLocation(), object).GetRectBinding(drawn))
      kept.emplace_back(tsr::CharConv::WToU8(screen.GetLocation().GetName() + L"'s " + name), drawn);
  });
  return kept;
}

// Every remark's text in both languages.
std::vector<std::wstring> RemarkTexts() {
  RefCounterPtr<tsr::XmlNode> document;
  tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(L"xml/text_project"), document,
                                                    false);
  RefCounterPtr<tsr::XmlNode> remarks;
  if (document)
    document->GetChild(L"Remarks", remarks);
  std::vector<std::wstring> texts;
  std::function<void(const tsr::XmlNode&)> walk = [&](const tsr::XmlNode& node) {
    for (const wchar_t* language : {L"EN", L"DE"}) {
      const std::wstring text = node.GetString(language, L"");
      if (!text.empty())
        texts.push_back(text);
    }
    for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
      walk(*child);
  };
  if (remarks)
    walk(*remarks);
  return texts;
}

// With the item strip open, the bubble of every remark, the longest in
// either language too, leaves the strip and every button of the interface
// free to click.
TEST_F(PlayLayoutTest, NoRemarkCoversTheOpenItemStripOrAButton) {
  const std::vector<std::wstring> texts = RemarkTexts();
  ASSERT_GE(texts.size(), 20u);
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  script.Add([&] { return Playing(game)() && ui()->IsStartAnimationOverImpl(); });
  script.Do([&] { ui()->ShowGameBoard(DelveCore::e_GameBoard_Inventory); });
  script.Add([&] { return ui()->IsShowGameBoardAnimationOver(); });
  script.Wait(10);
  std::vector<std::string> over;
  float tallest = 0;
  script.Do([&] {
    tallest = ShowEveryRemark(*ui(), texts, Controls(*ui()), over);
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_GT(tallest, 100.0f) << "no remark took four lines";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// In each room as its level starts, with the item strip open, the bubble of
// every remark in either language leaves free what the player must reach
// there: the cellar's ceiling hook and the lantern hung on it, the
// workshop's red key, and the strip and the controls as well.
TEST_F(PlayLayoutTest, NoRemarkCoversAThingThePlayerMustReach) {
  const std::vector<std::wstring> texts = RemarkTexts();
  ASSERT_GE(texts.size(), 20u);
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto location = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  std::vector<std::string> over;
  std::vector<std::string> seen;
  const struct {
    const wchar_t* level;
    const wchar_t* location;
  } levels[] = {{nullptr, L"garden"},     {L"hall_1", L"hall"},         {L"cellar_night", L"cellar"},
                {L"cellar_1", L"cellar"}, {L"workshop_7", L"workshop"}, {L"tower_1", L"tower"}};
  for (const auto& level : levels) {
    // The game begins in the garden.
    if (level.level)
      script.Do(
          [&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, level.level); });
    script.Add([&] {
      // The garden without parallax has a name of its own.
      return Playing(game)() && location()->GetLocation().GetName().rfind(level.location, 0) == 0 &&
             ui()->IsStartAnimationOverImpl() && !location()->IsScrollInProgress();
    });
    script.Do([&] { ui()->ShowGameBoard(DelveCore::e_GameBoard_Inventory); });
    script.Add([&] { return ui()->IsShowGameBoardAnimationOver(); });
    script.Wait(10);
    script.Do([&] {
      Kept kept = Reachable(*location());
      for (const auto& thing : kept)
        seen.push_back(thing.first);
      const Kept controls = Controls(*ui());
      kept.insert(kept.end(), controls.begin(), controls.end());
      ShowEveryRemark(*ui(), texts, kept, over);
    });
    script.Wait(2);
  }
  script.Do(Quit);
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  for (const char* named : {"cellar's lantern hook", "cellar's hung lantern", "workshop's key red"})
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), named))
        << named << " was not there to keep free";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// In the cellar by day, once the word list is done, the remark that the
// amulet's other half lies on the shelf leaves free every thing the player
// acts on there, and the strip and the controls.
TEST_F(PlayLayoutTest, TheCellarsAmuletRemarkLeavesFreeWhatThePlayerActsOn) {
  Script script(4000);
  DrivenGame game(script);
  titletest::TrophyCloser trophies(script);
  trophies.closing = true;
  game.onStart = [&](tsr::ScreenManager& manager) { trophies.Attach(manager); };
  AddNewPlayerPlays(game, script);
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto location = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  const auto bubble = [&] {
    return dynamic_cast<Mirewood::MWRemarkUI&>(ui()->GetRemark().GetRemarkUI()).GetShownBubble();
  };
  script.Do([&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"cellar_1"); });
  script.Add([&] {
    return Playing(game)() && location() && location()->GetLocation().GetName() == L"cellar" &&
           ui()->IsStartAnimationOverImpl() && ui()->GetHOTask() && !ui()->GetHOTask()->IsHOTaskSolved();
  });
  script.Do([&] { ui()->GetHOTask()->CheatSolve(); });
  // "Amulett" in German.
  script.Add([&] {
    return bubble() && bubble()->GetMessageText().GetText().GetText().find(L"mulet") != std::wstring::npos;
  });
  // Frame by frame as the word list is put away and the item strip opens,
  // the bubble leaves free what the player acts on (where nothing else
  // leaves room, it may touch the lantern); settled, the lantern and the
  // controls too.
  std::vector<std::string> over;
  std::vector<std::string> seen;
  for (int frame = 0; frame < 120; ++frame) {
    script.Do([&, frame] {
      const Kept reachable = Reachable(*location(), false);
      for (const auto& thing : reachable)
        seen.push_back(thing.first);
      NoteCovered(BubbleRect(*bubble()), "frame " + std::to_string(frame) + ": the bubble", reachable, over);
    });
    script.Wait(1);
  }
  script.Add([&] { return ui()->IsShowGameBoardAnimationOver(); });
  script.Do([&] {
    Kept kept = Reachable(*location());
    const Kept controls = Controls(*ui());
    kept.insert(kept.end(), controls.begin(), controls.end());
    NoteCovered(BubbleRect(*bubble()), "the bubble", kept, over);
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "cellar's amulet on shelf"))
      << "the half on the shelf was not there to keep free";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// A bubble already open makes way when the hall scrolls a thing the player
// acts on under it.
TEST_F(PlayLayoutTest, AnOpenBubbleMakesWayWhenTheRoomScrollsAThingUnderIt) {
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto hall = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  const auto remarks = [&] { return &dynamic_cast<Mirewood::MWRemarkUI&>(ui()->GetRemark().GetRemarkUI()); };
  const auto shown = [&] { return BubbleRect(*remarks()->GetShownBubble()); };
  script.Do([&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"hall_1"); });
  script.Add([&] {
    return Playing(game)() && hall()->GetLocation().GetName() == L"hall" &&
           ui()->IsStartAnimationOverImpl() && !hall()->IsScrollInProgress();
  });
  // At the hall's left end, nothing under the top; three lines, as low as
  // the hall's clock hangs.
  script.Do([&] {
    hall()->SetViewCenter(hall()->GetFrontLevel(), 0, DelveCore::e_ViewChangeSpeed_Immediate);
    remarks()->ShowRemark(L"Somewhere in this hall lies what I need. The clock, the books, the candles: "
                          L"if only I look closely enough.",
                          L"");
  });
  script.Add([&] { return remarks()->GetShownBubble() != nullptr; });
  script.Wait(2);
  // The first view from the hall's left end with a thing under the bubble.
  std::string under;
  script.Do([&] {
    const tsr::RectT<float> bubble = shown();
    for (float center = 0; center <= 4000 && under.empty(); center += 20) {
      hall()->SetViewCenter(hall()->GetFrontLevel(), center, DelveCore::e_ViewChangeSpeed_Immediate);
      for (const auto& thing : Reachable(*hall()))
        if (under.empty() && thing.second.Intersects(bubble))
          under = thing.first + " at " + std::to_string(static_cast<int>(center));
    }
  });
  script.Wait(2);
  std::vector<std::string> over;
  script.Do([&] {
    NoteCovered(shown(), "the bubble", Reachable(*hall()), over);
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_NE("", under) << "no view of the hall has a thing under the bubble";
  EXPECT_EQ(std::vector<std::string>(), over) << "scrolled to " << under;
}

// A puzzle's goal, shown through the game's own remark, stands at the place
// the puzzle's layout names, clear of the pictures the puzzle draws.
TEST_F(PlayLayoutTest, APuzzlesGoalBubbleStandsOffItsBoard) {
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  script.Do(
      [&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"workshop_5"); });
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto puzzle = [&] {
    return dynamic_cast<DelveCore::MinigameEffectsScreen*>(
        game.GetGameRunner()->GetCurrentLocationScreen()->GetExtraScreen(L"minigame"));
  };
  const auto bubble = [&] {
    return dynamic_cast<Mirewood::MWRemarkUI&>(ui()->GetRemark().GetRemarkUI()).GetShownBubble();
  };
  script.Add([&] {
    return Playing(game)() &&
           game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GetName() == L"workshop" &&
           puzzle() && bubble();
  });
  const mwtest::DrawLogOn log;
  script.Wait(2);
  std::vector<std::string> over;
  size_t pictures = 0;
  script.Do([&] {
    const tsr::RectT<float> shown =
        bubble()->GetCoordConv().WorldToWindowFloat(bubble()->GetRemarkTextRect());
    const float width = static_cast<float>(ui()->GetWindow().GetVideoMode().GetWidth());
    // What the puzzle draws, its backdrop over the whole room aside.
    tsr::SpriteDrawLog::Clear();
    puzzle()->GetGameScreen().RenderScene();
    for (const auto& drawing : tsr::SpriteDrawLog::GetAll()) {
      if (drawing.second.window.GetWidth() >= width)
        continue;
      ++pictures;
      if (drawing.second.window.Intersects(shown))
        over.push_back("the bubble " + Text(shown) + " over " + Text(drawing.second.window));
    }
    Quit();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_GT(pictures, 1u) << "the puzzle drew its pictures";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// The layers of a location in the order they are drawn.
void LayerOrder(const DelveCore::LocLayer& layer, std::map<const DelveCore::LocLayer*, int>& order) {
  order.emplace(&layer, static_cast<int>(order.size()));
  for (const RefCounterPtr<DelveCore::LocLayer>& child : layer.GetChildren())
    LayerOrder(*child, order);
}

// Every thirtieth call, a click where the first thing the search still
// wants lies.
void ClickAWantedThing(const DrivenGame& game, DelveCore::LocationScreen& location,
                       DelveCore::HOCollector& task, int& calls) {
  DelveCore::HOCollector::Objects wanted;
  if (!task.IsHOTaskSolved() && ++calls % 30 == 0)
    task.GetAllObjectsForSearchHelp(wanted);
  tsr::RectT<float> r;
  if (wanted.empty() ||
      !DelveCore::RectBindingLocObject(location.GetLocation(), *wanted.front()).GetRectBinding(r))
    return;
  const int x = static_cast<int>((r.left + r.right) / 2), y = static_cast<int>((r.top + r.bottom) / 2);
  wintest::Push(wintest::MotionEvent(game.windowId, x, y, 0));
  wintest::Push(wintest::ButtonEvent(game.windowId, true, SDL_BUTTON_LEFT, x, y));
  wintest::Push(wintest::ButtonEvent(game.windowId, false, SDL_BUTTON_LEFT, x, y));
}

// Each puzzle as it opens in its room: the room's things below the puzzles'
// layer are drawn before the puzzle, and, unless the puzzle covers the whole
// room, none of the room's things lies where the puzzle draws: not its own
// parts, and not the keys its room's first level had picked up. The
// calculator's drums show their strips through windows smaller than the
// strips, so only its drawing order counts. (The pivot draws its keys on the
// room's own plate.)
TEST_F(PlayLayoutTest, APuzzleIsDrawnOverTheRoomAndClearOfItsThings) {
  const struct {
    const wchar_t* level;
    std::vector<std::wstring> excused;
    bool clear;
  } puzzles[] = {
      {L"workshop_1", {}, true},
      {L"workshop_2", {}, false},
      {L"workshop_3", {L"back", L"maze_start", L"maze_finish"}, true},
      {L"workshop_4", {}, true},
      {L"workshop_5", {}, true},
      // The strip's loose tiles, like the jigsaw's and the tangram's pieces,
      // lie where chance puts them: only their drawing order counts.
      {L"workshop_6", {}, false},
      {L"workshop_7",
       {L"keyhole_blue", L"keyhole_yellow", L"keyhole_red", L"keyhole_green", L"keyhole_white",
        L"keyhole_orange"},
       true},
      {L"tower_2", {}, false},
      {L"tower_3", {}, false},
      {L"tower_4", {}, true},
      {L"tower_5", {}, true},
  };
  Script script(12000);
  DrivenGame game(script);
  titletest::TrophyCloser trophies(script);
  trophies.closing = true;
  game.onStart = [&](tsr::ScreenManager& manager) { trophies.Attach(manager); };
  AddNewPlayerPlays(game, script);
  const auto location = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  const auto puzzle = [&] {
    return dynamic_cast<DelveCore::MinigameEffectsScreen*>(location()->GetExtraScreen(L"minigame"));
  };
  const mwtest::DrawLogOn log;
  std::vector<std::string> over;
  int looked = 0;
  for (const auto& entry : puzzles) {
    script.Do(
        [&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, entry.level); });
    // A level that asks for keys first has them found, a click on each.
    auto frames = std::make_shared<int>(0);
    script.Add([&, frames] {
      if (!Playing(game)() || !location())
        return false;
      if (DelveCore::HOCollector* task = game.GetGameScreen()->GetGameUI().GetHOTask())
        ClickAWantedThing(game, *location(), *task, *frames);
      return puzzle() != nullptr;
    });
    // The puzzle's opening moves are over.
    script.Wait(120);
    auto frame = std::make_shared<std::vector<std::pair<const void*, tsr::SpriteDrawing>>>();
    script.Do([&] { tsr::SpriteDrawLog::Clear(); });
    script.Wait(1);
    script.Do([&, frame] {
      *frame = tsr::SpriteDrawLog::GetAll();
      // What the puzzle itself draws.
      tsr::SpriteDrawLog::Clear();
      puzzle()->GetGameScreen().RenderScene();
      std::set<const void*> own;
      for (const auto& drawing : tsr::SpriteDrawLog::GetAll())
        own.insert(drawing.first);
      const float width = static_cast<float>(game.GetGameScreen()->GetWindow().GetVideoMode().GetWidth());
      const std::string level = tsr::CharConv::WToU8(entry.level);
      unsigned long first = 0;
      bool covers = false;
      std::vector<tsr::RectT<float>> drawn;
      for (const auto& [graphic, drawing] : *frame) {
        if (!own.count(graphic))
          continue;
        first = first == 0 ? drawing.sequence : std::min(first, drawing.sequence);
        if (drawing.window.GetWidth() >= width)
          covers = true;
        else
          drawn.push_back(drawing.window);
      }
      if (first == 0) {
        over.push_back(level + ": the puzzle drew nothing");
        return;
      }
      ++looked;
      DelveCore::Location& room = location()->GetLocation();
      std::map<const DelveCore::LocLayer*, int> order;
      LayerOrder(room.GetRootLayer(), order);
      const RefCounterPtr<DelveCore::LocLayer> layer = room.GetRootLayer().GetChild(L"minigame");
      const int puzzles = layer ? order[layer.Get()] : static_cast<int>(order.size());
      DelveCore::ForEachLocObject(room, [&](DelveCore::LocObject& object) {
        if (!object.GetImage())
          return;
        // An excused thing may lie where the puzzle draws, but is still drawn before it.
        const std::wstring script = object.Settings().GetScriptName();
        const bool excused =
            std::find(entry.excused.begin(), entry.excused.end(), script) != entry.excused.end();
        const bool below = order[&object.GetImage()->GetLayer()] < puzzles;
        std::vector<const void*> sprites;
        DelveCore::CollectGraphicSprites(object.GetImage(), sprites);
        const std::string name = level + ": " + tsr::CharConv::WToU8(object.Design().GetReferenceName(false));
        for (const auto& [graphic, drawing] : *frame) {
          if (std::find(sprites.begin(), sprites.end(), graphic) == sprites.end() ||
              drawing.window.GetWidth() >= width)
            continue;
          if (below && drawing.sequence > first)
            over.push_back(name + " at " + Text(drawing.window) + " is drawn over the puzzle");
          for (const tsr::RectT<float>& r : drawn) {
            if (entry.clear && !covers && !excused && drawing.window.Intersects(r)) {
              over.push_back(name + " at " + Text(drawing.window) + " lies where the puzzle draws " +
                             Text(r));
              break;
            }
          }
        }
      });
    });
  }
  script.Do(Quit);
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(static_cast<int>(std::size(puzzles)), looked);
  EXPECT_EQ(std::vector<std::string>(), over);
}

// Once a word list is done and put away, the button says "Tasks" and the
// board is gone within a fifth of a second: it does not slide on down over
// the cellar's shelf as the ghost world gives way to the cellar, nor over the
// workshop's door and the lock's skip gauge as the lock opens.
TEST_F(PlayLayoutTest, AWordListPutAwayLeavesTheRoomWithinAFifthOfASecond) {
  // Frames of the fixed step clock.
  const std::size_t longest = 12;
  const struct {
    const wchar_t* level;
    // Found by clicks where the things are drawn, else all at once (the
    // ghost world's skull shows only through the goggles).
    bool clicks;
  } lists[] = {{L"cellar_ghost", false}, {L"workshop_7", true}};
  Script script(8000);
  DrivenGame game(script);
  titletest::TrophyCloser trophies(script);
  trophies.closing = true;
  game.onStart = [&](tsr::ScreenManager& manager) { trophies.Attach(manager); };
  AddNewPlayerPlays(game, script);
  const auto ui = [&] { return dynamic_cast<Mirewood::MWGameUIScreen*>(&game.GetGameScreen()->GetGameUI()); };
  const auto location = [&] { return game.GetGameRunner()->GetCurrentLocationScreen(); };
  const mwtest::DrawLogOn log;
  std::vector<std::string> over;
  std::vector<int> drawnUp(std::size(lists), 0);
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    const auto& entry = lists[i];
    script.Do(
        [&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, entry.level); });
    // The list is up.
    auto task = std::make_shared<RefCounterPtr<DelveCore::HOCollector>>();
    script.Add([&, task] {
      const RefCounterPtr<DelveCore::LevelScript> level =
          game.GetGameRunner()->GetGameState().GetCurrentLevel();
      *task = Playing(game)() && location() && level && level->GetLevelName() == entry.level
                  ? ui()->GetHOTask()
                  : nullptr;
      return *task && !(*task)->IsHOTaskSolved() && ui()->IsStartAnimationOverImpl() &&
             ui()->GetTaskBoard().IsShown() && !ui()->GetTaskBoard().IsAnimating();
    });
    auto frames = std::make_shared<int>(0);
    auto under = std::make_shared<std::vector<std::string>>();
    auto said = std::make_shared<bool>(false);
    script.Add([&, frames, task] {
      if ((*task)->IsHOTaskSolved())
        return true;
      if (!entry.clicks) {
        (*task)->CheatSolve();
        return true;
      }
      ClickAWantedThing(game, *location(), **task, *frames);
      return false;
    });
    // Six seconds, frame by frame, as the list is struck through and put away.
    for (int frame = 0; frame < 360; ++frame) {
      script.Do([&] { tsr::SpriteDrawLog::Clear(); });
      script.Wait(1);
      script.Do([&, i, frame, under, said] {
        std::vector<const void*> board;
        mwtest::CollectGraphics(ui()->GetTaskBoard().GetTPanel().GetObjectList(), board);
        int drawn = 0;
        tsr::RectT<float> where;
        for (const void* graphic : board) {
          tsr::SpriteDrawing drawing;
          if (tsr::SpriteDrawLog::Find(graphic, drawing)) {
            ++drawn;
            where = drawing.window;
          }
        }
        // The button said "Tasks" before the frame and after it.
        const bool put = ui()->GetButton(L"TaskOff").IsEnabled();
        if (!put)
          drawnUp[i] += drawn > 0;
        else if (drawn > 0 && *said)
          under->push_back("the list drawn at " + Text(where) + " " + std::to_string(frame) +
                           " frames after the last find");
        *said = put;
      });
    }
    script.Do([&, under] {
      if (under->size() > longest)
        over.push_back(tsr::CharConv::WToU8(entry.level) + ": under \"Tasks\", " + under->front() + ", in " +
                       std::to_string(under->size()) + " frames");
    });
  }
  script.Do(Quit);
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  for (std::size_t i = 0; i < std::size(lists); ++i)
    EXPECT_GT(drawnUp[i], 0) << tsr::CharConv::WToU8(lists[i].level) << ": the list was not drawn while up";
  EXPECT_EQ(std::vector<std::string>(), over);
}

// A level jump leaves the rooms it passes as playing their levels does: the
// keys found for the lock and the pivot lie no more in the workshop and the
// tower, where a later puzzle would be drawn over one.
TEST_F(PlayLayoutTest, AJumpPastALevelTakesItsFoundKeysOutOfTheRoom) {
  Script script(6000);
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  script.Do([&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"tower_2"); });
  script.Add([&] { return Playing(game)() && game.GetGameRunner()->GetCurrentLocationScreen(); });
  script.Wait(30);
  std::vector<std::string> lying;
  script.Do([&] {
    Quit();
    auto& manager = game.GetGameRunner()->GetGameState().GetLocationManager();
    const struct {
      const wchar_t* room;
      std::vector<std::wstring> keys;
    } rooms[] = {{L"workshop", {L"keyblue", L"keyyellow", L"keyred", L"keygreen", L"keywhite", L"keyorange"}},
                 {L"tower", {L"pivotkeyone", L"pivotkeytwo", L"pivotkeythree"}}};
    for (const auto& r : rooms) {
      auto location = manager.FindLocation(r.room);
      ASSERT_TRUE(location);
      for (const auto& k : r.keys) {
        tsr::RefCounterPtr<DelveCore::LocObject> object;
        ASSERT_TRUE(DelveCore::FindObjectForScript(*location, k, object)) << tsr::CharConv::WToU8(k);
        if (object->State().IsExisting())
          lying.push_back(tsr::CharConv::WToU8(k));
      }
    }
  });
  Run(game);
  EXPECT_EQ(std::vector<std::string>(), lying);
}

} // namespace
