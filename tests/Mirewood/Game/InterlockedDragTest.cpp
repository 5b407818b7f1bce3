// The tower's interlocked frame in the game's own window, with its interface
// and remarks over it: each piece, pressed where it is drawn and dragged
// along its way by SDL input, moves and is freed; the middle block is
// pressed on the dark dot drawn in its middle.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/DrawnPictures.h"

#include <DelveCore/Game/GameNavigate.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Imaging/Image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using titletest::DrivenGame;
using titletest::Script;
using InterlockedDragTest = titletest::TitleGameFixture;

// Jumps a running game to the tower_4 level and frees the six pieces of its sliding puzzle one by
// one with pushed SDL events. The test queues its steps in a script first and Run then plays them,
// so each step looks the puzzle screen up afresh and gets null while no active minigame is there.
// Press points come from the log of what was last drawn. Failures gather as strings and are
// compared with an empty list after the run, so one run can name several stuck pieces.
DelveCore::InterlockedPuzzleScreen* ShownFrame(DrivenGame& game) {
  DelveCore::LocationScreen* location =
      game.GetGameRunner() ? game.GetGameRunner()->GetCurrentLocationScreen() : nullptr;
  auto* wrapper = location
                      ? dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"))
                      : nullptr;
  if (!wrapper || !wrapper->IsActive())
    return nullptr;
  return dynamic_cast<DelveCore::InterlockedPuzzleScreen*>(&wrapper->GetGameScreen());
}

// The middle of the piece as the last frame drew it, in window pixels.
bool DrawnMiddle(const DelveCore::InterlockedPiece& piece, tsr::PointT<int>& at) {
  tsr::SpriteDrawing drawing;
  // A sprite missing from the log leaves the point unwritten, so the result must be checked before
  // the point is used.
  if (!tsr::SpriteDrawLog::Find(*piece.image->GetSprite(), drawing))
    return false;
  at = tsr::PointT<int>(static_cast<int>((drawing.window.left + drawing.window.right) / 2),
                        static_cast<int>((drawing.window.top + drawing.window.bottom) / 2));
  return true;
}

TEST_F(InterlockedDragTest, EachPiecePressedWhereItIsDrawnAndDraggedAlongItsWayIsFreed) {
  Script script(9000);
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  script.Do([&] { game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLevel, L"tower_4"); });
  // Holds the script until the jump has brought the puzzle up; its pieces cannot be looked up
  // earlier.
  script.Add([&] { return Playing(game)() && ShownFrame(game); });
  // Must outlive Run, since the steps read their press points from this log.
  const mwtest::DrawLogOn log;
  // The goal's remark shows over the frame by then.
  script.Wait(120);
  // Freed in an order in which nothing holds the next one; the core last.
  const wchar_t* const order[] = {L"top", L"left", L"right", L"bottom", L"bolt", L"core"};
  std::vector<std::string> stuck;
  bool dotPressed = false;
  for (const wchar_t* name : order) {
    // Shared pointers copied into the steps: this loop body is over before Run plays them, so
    // locals captured by reference would dangle. The first step fills the three values and the
    // later ones read them.
    auto index = std::make_shared<int>(-1);
    auto from = std::make_shared<tsr::PointT<int>>();
    auto step = std::make_shared<tsr::PointT<int>>();
    script.Do([&, name, index, from, step] {
      DelveCore::InterlockedPuzzleScreen* frame = ShownFrame(game);
      if (!frame) {
        stuck.push_back(tsr::CharConv::WToU8(name) + ": the frame is gone");
        return;
      }
      const std::vector<DelveCore::InterlockedPiece>& pieces = frame->GetInterlockedEngine().GetPieces();
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].image->GetObjectName() == name)
          *index = static_cast<int>(i);
      }
      // The test for -1 comes first, so a piece that was not found is never cast to a huge index.
      if (*index < 0 || !DrawnMiddle(pieces[static_cast<size_t>(*index)], *from)) {
        stuck.push_back(tsr::CharConv::WToU8(name) + ": not drawn");
        return;
      }
      // Ten pixels a motion along the piece's way, cut to whole pixels: a direction of (0, -1)
      // gives (0, -10), and eight motions end 80 pixels above the press.
      const tsr::PointT<float>& d = pieces[static_cast<size_t>(*index)].direction;
      *step = tsr::PointT<int>(static_cast<int>(d.x * 10), static_cast<int>(d.y * 10));
      if (std::wstring(name) == L"core") {
        // The dot is drawn in the middle of the block's picture.
        tsr::RefCounterPtr<tsr::Image> picture;
        tsr::ResourceLoader::Instance().Image().LoadImage(
            tsr::ResourceLocator(L"gfx/minigames/interlocked_core"), picture);
        const tsr::Color middle =
            picture->GetPixelColor(tsr::PointT<int>(picture->GetWidth() / 2, picture->GetHeight() / 2));
        const tsr::Color corner = picture->GetPixelColor(tsr::PointT<int>(2, 2));
        // Compares channel sums with a margin of 60: a middle of 120 passes against a corner of
        // 210, as 180 is less, but not against one of 180.
        dotPressed = middle.r + middle.g + middle.b + 60 < corner.r + corner.g + corner.b;
      }
      wintest::Push(wintest::MotionEvent(game.windowId, from->x, from->y, 0));
    });
    script.Do([&, from] {
      wintest::Push(wintest::ButtonEvent(game.windowId, true, SDL_BUTTON_LEFT, from->x, from->y));
    });
    // Each position is counted from the press point, not from the last motion: pressed at x 300
    // with a step of 10, the pointer goes to 310, 320 and on to 380.
    for (int i = 1; i <= 8; ++i) {
      script.Do([&, from, step, i] {
        wintest::Push(wintest::MotionEvent(game.windowId, from->x + step->x * i, from->y + step->y * i,
                                           SDL_BUTTON_LMASK));
      });
    }
    script.Do([&, from, step] {
      // Released where the last motion ended, so letting go adds no movement.
      wintest::Push(wintest::ButtonEvent(game.windowId, false, SDL_BUTTON_LEFT, from->x + step->x * 8,
                                         from->y + step->y * 8));
    });
    script.Wait(2);
    script.Do([&, name, index] {
      DelveCore::InterlockedPuzzleScreen* frame = ShownFrame(game);
      if (*index < 0 || !frame)
        return;
      // The index was found in GetPieces, so this relies on both lists keeping the same order.
      const DelveCore::InterlockedPieceState& state =
          frame->GetInterlockedEngine().GetState().pieceStates[static_cast<size_t>(*index)];
      if (!state.released)
        stuck.push_back(tsr::CharConv::WToU8(name) + " stayed at " + std::to_string(state.position.x) + "," +
                        std::to_string(state.position.y));
    });
    // The freed piece slides out and fades.
    script.Wait(90);
  }
  script.Do(titletest::PushQuit);
  Run(game);
  // A step that never came true leaves the later ones unplayed, and then an empty list of stuck
  // pieces proves nothing.
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_TRUE(dotPressed) << "the core's press point is not on its dot";
  EXPECT_EQ(std::vector<std::string>(), stuck);
}

} // namespace
