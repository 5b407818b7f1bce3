// The Tangram screen over the demo data and a location of two layers, on the
// fake renderer with the fixed-step clock and the recording sound library.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/MiniGames/JigsawScreenSupport.h"
#include "Support/DrawnPictures.h"

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using tsr::RefCounterPtr;

// Drives a tangram screen inside a location parsed from hand-written layer XML, either by mouse
// events or by setting the puzzle solved outright. Set-up only copies the data, so a test calls
// OpenIn first, and the layers it passes decide whether the screen finds a background to draw its
// whirls into. The tests then run frames one at a time and read back the emitters, the scan line,
// the cover's alpha, the sounds and the recorded draws. The screen holds on to the location it was
// built with, so it must be closed before that location is replaced or released.
class JigsawTangramScreenTest : public jigsawtest::JigsawScreenFixture {
protected:
  void SetUp() override {
    JigsawScreenFixture::SetUp();
    CopyTangramData();
  }
  // The screen goes before the location it was built on. The base class calls Close again, which
  // does nothing once puzzle is null.
  void TearDown() override {
    Close();
    location = nullptr;
    JigsawScreenFixture::TearDown();
  }
  // The layers are child nodes of the root folder, and an empty string gives a root without
  // children. For a second screen in one test call Close first, because the assignment below drops
  // the old location.
  void OpenIn(const std::string& layers) {
    const std::string xml =
        "<Location>" + loctest::Group("Folder", "root", 0, false, "", layers) + "</Location>";
    location =
        new DelveCore::Location(L"tower", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
    Open(new DelveCore::JigsawTangramPuzzleScreen(*location, *manager,
                                                  L"project/Screens/MiniGames/JigsawTangramPuzzle",
                                                  tsr::ProgressInfo::NoProgress()));
  }
  // The cast is unchecked and puzzle is null before OpenIn and after Close, so call this only in
  // between.
  DelveCore::JigsawTangramPuzzleScreen& Tangram() {
    return static_cast<DelveCore::JigsawTangramPuzzleScreen&>(*puzzle);
  }
  static int Count(const std::vector<std::string>& heard, const std::string& name) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), name));
  }

  RefCounterPtr<DelveCore::Location> location;
};

// A bare root is enough here, as the outline is looked for among the screen's own objects and not
// in the location.
TEST_F(JigsawTangramScreenTest, TheTargetAreaIsOutlined) {
  OpenIn("");
  EXPECT_TRUE(jigsawtest::OutlinesTarget(Tangram()));
}

TEST_F(JigsawTangramScreenTest, AFixFlaresTheEmittersOfItsPieces) {
  OpenIn(loctest::Group("Folder", "background"));
  ASSERT_EQ(5u, Tangram().GetPieceEmitters().size());
  // A step is one turn or one drop, so a piece lying at turn 2 takes six clicks to reach 8, which
  // is 0, and then a drag. The loop stops at the first fix that sets an emitter flaring.
  for (int step = 0; step < 40 && Tangram().GetFlaringCount() == 0; ++step) {
    PlayOneStep();
    Frame();
  }
  ASSERT_GT(Tangram().GetFlaringCount(), 0u);
  // The fixed group is the first; each of its pieces' emitters burns.
  for (const DelveCore::JigsawTile& tile : state->gameField[0].tiles) {
    for (const auto& emitter : Tangram().GetPieceEmitters()) {
      // Emitters are matched to pieces by name: an emitter's object name is the tile's name.
      if (emitter->GetObjectName() == tile.name) {
        EXPECT_TRUE(emitter->GetEmitter().IsAlive()) << tile.name;
      }
    }
  }
  // A flare stops after its highlight time and leaves the list once dead;
  // the closing show of a solved puzzle waits for the last one.
  puzzle->SetSolved();
  for (int i = 0; i < 300 && Tangram().GetFlaringCount() > 0; ++i) {
    EXPECT_FALSE(Tangram().GetScanLine().IsEnabled());
    Frame();
  }
  EXPECT_EQ(0u, Tangram().GetFlaringCount());
  // The loop ends on the frame that removes the last flare. The scan line may start only in the
  // frame after it, so one more runs before the check.
  Frame();
  EXPECT_TRUE(Tangram().GetScanLine().IsEnabled());
}

TEST_F(JigsawTangramScreenTest, SolvedOnlyWhenTheWhiteCoverIsOpaque) {
  OpenIn(loctest::Group("Folder", "background"));
  EXPECT_TRUE(Tangram().HasBackgroundLayer());
  // Reading the sounds also empties the list, so the counts below cover only what the solved show
  // plays.
  Heard();
  puzzle->SetSolved();
  Frame();
  std::vector<std::string> heard = Heard();
  EXPECT_EQ(1, Count(heard, "Tangram Final Turn"));
  EXPECT_EQ(1, Count(heard, "Tangram Finish"));
  EXPECT_TRUE(Tangram().GetScanLine().IsEnabled());
  EXPECT_TRUE(Tangram().GetPortal().GetEmitter().IsEmitting());

  float lastX = 0;
  // Starts at 1 because the frame that began the show has already run.
  int frames = 1;
  for (; frames < 600 && !puzzle->IsSolved(); ++frames) {
    // Read before the frame runs, so lastX ends as the position seen just before the solving
    // frame. By then the scan is long over and the line rests at its end.
    const float x = Tangram().GetScanLine().GetSprite()->Placement().GetTranslation().x;
    EXPECT_GE(x, lastX);
    lastX = x;
    // Checked while the puzzle is still unsolved: the cover may reach 1 only in the frame that
    // reports it solved.
    EXPECT_LT(Tangram().GetCoverAlpha(), 1.0f);
    Frame();
  }
  ASSERT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(1.0f, Tangram().GetCoverAlpha());
  EXPECT_EQ(120.0f, lastX);
  EXPECT_EQ(0.0f, Tangram().GetScanLine().GetSprite()->GetAlpha());
  // A 2 s scan, a 1 s delay and a 1 s fade at 60 frames a second.
  EXPECT_NEAR(240, frames, 4);
  heard = Heard();
  // The second reading holds only sounds made since the first, so the turn sound must not repeat
  // during the show.
  EXPECT_EQ(0, Count(heard, "Tangram Final Turn"));
}

// The ending fades the picture the pieces make to white, as the other
// puzzles' endings show over their boards: the room around it stays in view.
TEST_F(JigsawTangramScreenTest, TheWhiteFadeCoversOnlyThePicture) {
  OpenIn(loctest::Group("Folder", "background"));
  const tsr::RectT<float> board = Engine().GetTargetArea();
  ASSERT_GT(board.GetWidth(), 0.0f);
  puzzle->SetSolved();
  int faded = 0;
  for (int i = 0; i < 600 && !puzzle->IsSolved(); ++i) {
    // Forgets the earlier draws, so each fill is checked and counted once.
    renderer->draws.clear();
    Frame();
    // The fill is the one draw without a texture.
    for (const rendertest::Draw& draw : renderer->draws) {
      // Skipping empty draws also keeps the division below from dividing by zero.
      if (draw.texture || draw.count == 0)
        continue;
      ++faded;
      // The vertex size is worked out from the draw itself: 96 bytes for 4 vertices give 24. The
      // position is the first two floats of each vertex, copied out because the bytes need not be
      // aligned for floats.
      const size_t stride = draw.bytes.size() / draw.count;
      for (size_t v = 0; v < draw.count; ++v) {
        float xy[2];
        std::memcpy(xy, draw.bytes.data() + v * stride, sizeof(xy));
        EXPECT_TRUE(xy[0] >= board.left && xy[0] <= board.right && xy[1] >= board.top &&
                    xy[1] <= board.bottom)
            << "frame " << i << ": a corner of the white at " << xy[0] << "," << xy[1] << " off the board "
            << board.left << "," << board.top << "," << board.right << "," << board.bottom;
      }
    }
  }
  EXPECT_TRUE(puzzle->IsSolved());
  // A fade of 1 s is about 60 frames, so with one fill a frame the bound asks for roughly half of
  // them. It also keeps the corner checks from passing because nothing was drawn.
  EXPECT_GT(faded, 30) << "the fade of about a second drew no white";
}

// A scan or fade time of zero or less means at once: the show of a solved
// puzzle is the 1 s delay and a frame.
TEST_F(JigsawTangramScreenTest, ZeroScanAndFadeTimesEndAtOnce) {
  const std::string project = m_temp.Path() + "/data/GameData/xml/project.xml";
  // Read once, so the second round edits the original text and not the result of the first.
  const std::string original = mwtest::ReadFile(project);
  for (const std::string seconds : {"0", "-1"}) {
    std::string xml = original;
    const size_t tangram = xml.find("<JigsawTangramPuzzle>");
    ASSERT_NE(std::string::npos, tangram);
    for (const std::string key : {"ScanTime", "FadeTime"}) {
      // The search starts at the tangram's own section, so equal keys in earlier sections stay as
      // they are. The added 2 skips the angle brackets: for ScanTime the value begins 10
      // characters after the tag does.
      const size_t from = xml.find("<" + key + ">", tangram) + key.size() + 2;
      xml.replace(from, xml.find("</" + key + ">", from) - from, seconds);
    }
    mwtest::WriteFile(project, xml);
    // Without this the screen could be built from the project data cached before the edit.
    tsr::ResourceLoader::Instance().ClearCache();
    OpenIn(loctest::Group("Folder", "background"));
    puzzle->SetSolved();
    Frame();
    // One frame is enough to put the line at its end position, which otherwise takes the 2 s scan.
    EXPECT_EQ(120.0f, Tangram().GetScanLine().GetSprite()->Placement().GetTranslation().x) << seconds;
    int frames = 1;
    for (; frames < 600 && !puzzle->IsSolved(); ++frames)
      Frame();
    EXPECT_TRUE(puzzle->IsSolved()) << seconds;
    // 60 frames for the delay and one for the frame that ends it.
    EXPECT_NEAR(61, frames, 2) << seconds;
    Close();
  }
}

// No big triangle ends on the place that bears its own name, so the puzzle can count as solved
// only if the engine goes by the shape a piece shows and not by its name.
TEST_F(JigsawTangramScreenTest, EqualShapesTakeEachOthersPlacesAndTheFilledFigureIsSolved) {
  OpenIn("");
  const tsr::RectT<float> target = Engine().GetTargetArea();
  // A sample's rectangle is relative to the target area: a sample at 10, 20 in a target at 100, 50
  // has its place at 110, 70.
  const auto place = [&](const wchar_t* name) {
    const tsr::RectT<float> r =
        Engine().GetConfiguration(0).samples.at(name).image->GetSprite()->GetPlacementRect(false);
    return jigsawtest::PointF(target.left + r.left, target.top + r.top);
  };
  // The two small triangles lie at home; the three big ones lie loose,
  // a and c a quarter turn (apex right and apex down), b a half turn (apex
  // left): a shows b's shape, b c's and c a's.
  const auto group = [](int n, const jigsawtest::PointF& at, int turn, const char* tile) {
    const std::string name = "Group" + std::to_string(n);
    return "<" + name + "><Position>" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           "</Position><Destination>0, 0</Destination><Rotation>" + std::to_string(turn) +
           "</Rotation><Tiles>" + tile + "</Tiles></" + name + ">";
  };
  state = new DelveCore::JigsawState;
  state->Load(*loctest::ParseXml(
      "<S><Solved>false</Solved><SelectedConfiguration>0</SelectedConfiguration><GoupsCount>5</GoupsCount>"
      "<GameField>" +
      group(1, place(L"d"), 0, "d") + group(2, place(L"e"), 0, "e") + group(3, {100, 420}, 2, "a") +
      group(4, {300, 420}, 4, "b") + group(5, {760, 420}, 2, "c") + "</GameField></S>"));
  puzzle->SetGameState(*state);
  Frame();
  // Looks a loose piece up by name before each drop, since a fixed group moves to the front and
  // shifts the indices. Gives -1 if the piece is joined to another or already at home.
  const auto indexOf = [&](const std::wstring& name) {
    for (size_t i = 0; i < state->gameField.size(); ++i) {
      if (state->gameField[i].tiles.size() == 1 && state->gameField[i].tiles[0].name == name &&
          !Engine().IsAtHome(state->gameField[i]))
        return static_cast<int>(i);
    }
    return -1;
  };
  // Each drop puts a loose piece onto the place of its shown shape, 3 units off.
  struct Drop {
    const wchar_t* piece;
    const wchar_t* place;
  } drops[] = {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}};
  for (const Drop& drop : drops) {
    const int index = indexOf(drop.piece);
    ASSERT_GE(index, 0) << drop.place;
    // The rectangle as seen, with the turn applied. The group's own rect is the unturned one and
    // would give the wrong offset for a turned piece.
    const tsr::RectT<float> shown = Engine().GetRotatedRect(index);
    // Where the other loose pieces are seen: a swap must not move them.
    std::vector<tsr::RectT<float>> others;
    for (size_t i = 0; i < state->gameField.size(); ++i) {
      if (static_cast<int>(i) != index && !Engine().IsAtHome(state->gameField[i]))
        others.push_back(Engine().GetRotatedRect(static_cast<int>(i)));
    }
    const jigsawtest::PointF from((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    const jigsawtest::PointF to = place(drop.place);
    MoveTo(from);
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    MoveTo(jigsawtest::PointF(from.x + 30, from.y + 30));
    // The pointer travels as far as the shown corner has to, plus 3 across and minus 2 down. With
    // shown.left at 100 and the place at 250 it moves 153, leaving the piece at 253 for the engine
    // to pull back to 250.
    MoveTo(jigsawtest::PointF(from.x + to.x + 3 - shown.left, from.y + to.y - 2 - shown.top));
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    Frame();
    // Fixed where it was dropped, as it looks.
    ASSERT_TRUE(Engine().IsAtHome(state->gameField[0])) << drop.place;
    EXPECT_EQ(drop.piece, state->gameField[0].tiles[0].name);
    // The tolerance is far below the 3 units of the drop, so this fails unless the piece was
    // snapped into place.
    EXPECT_NEAR(to.x, Engine().GetRotatedRect(0).left, 0.01f) << drop.place;
    EXPECT_NEAR(to.y, Engine().GetRotatedRect(0).top, 0.01f) << drop.place;
    // Walks the saved rectangles in step with the groups still loose. This relies on the loose
    // groups keeping their order among themselves while their indices shift.
    size_t n = 0;
    for (size_t i = 0; i < state->gameField.size(); ++i) {
      if (Engine().IsAtHome(state->gameField[i]))
        continue;
      ASSERT_LT(n, others.size());
      const tsr::RectT<float> now = Engine().GetRotatedRect(static_cast<int>(i));
      EXPECT_NEAR(others[n].left, now.left, 0.01f) << drop.place;
      EXPECT_NEAR(others[n++].top, now.top, 0.01f) << drop.place;
    }
  }
  EXPECT_TRUE(Engine().IsSolved());
  EXPECT_TRUE(state->IsSolved());
}

// A piece lying loose at any turn takes a press wherever it shows and
// nowhere else: its hit area is turned as its picture is drawn.
TEST_F(JigsawTangramScreenTest, ATurnedPieceAnswersWhereItIsDrawn) {
  // Held for the whole test, because SpriteDrawLog::Find below needs the sprites' drawing to be
  // recorded.
  const mwtest::DrawLogOn log;
  OpenIn("");
  const tsr::RectT<float> target = Engine().GetTargetArea();
  const auto group = [](int n, const jigsawtest::PointF& at, int turn, const wchar_t* tile) {
    const std::string name = "Group" + std::to_string(n);
    return "<" + name + "><Position>" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           "</Position><Destination>0, 0</Destination><Rotation>" + std::to_string(turn) +
           "</Rotation><Tiles>" + tsr::CharConv::WToU8(tile) + "</Tiles></" + name + ">";
  };
  const wchar_t* const pieces[] = {L"a", L"b", L"c", L"d", L"e"};
  for (const wchar_t* piece : pieces) {
    tsr::RefCounterPtr<tsr::Image> picture;
    tsr::ResourceLoader::Instance().Image().LoadImage(
        tsr::ResourceLocator(std::wstring(L"gfx/minigames/tangram_") + piece), picture);
    // A turn is 45 degrees, so the eight values go once round; turn 3 is 135 degrees.
    for (int turn = 0; turn < 8; ++turn) {
      // The piece loose below the figure, the others at home.
      std::string groups;
      int n = 0;
      for (const wchar_t* other : pieces) {
        if (other == piece)
          continue;
        const tsr::RectT<float> r =
            Engine().GetConfiguration(0).samples.at(other).image->GetSprite()->GetPlacementRect(false);
        groups += group(++n, {target.left + r.left, target.top + r.top}, 0, other);
      }
      // Written last so that the tested piece is the last group, which the index below relies on
      // and the assertion on its name confirms.
      groups += group(++n, {440, 430}, turn, piece);
      state = new DelveCore::JigsawState;
      state->Load(*loctest::ParseXml("<S><Solved>false</Solved><SelectedConfiguration>0</"
                                     "SelectedConfiguration><GoupsCount>5</GoupsCount><GameField>" +
                                     groups + "</GameField></S>"));
      puzzle->SetGameState(*state);
      // The sprite must be drawn at this turn before its drawing can be looked up.
      Frame();
      const int index = static_cast<int>(state->gameField.size()) - 1;
      ASSERT_EQ(piece, state->gameField.back().tiles[0].name);
      ASSERT_FALSE(Engine().IsAtHome(state->gameField.back()));
      tsr::SpriteDrawing drawing;
      ASSERT_TRUE(tsr::SpriteDrawLog::Find(*state->gameField.back().tiles[0].image->GetSprite(), drawing));
      const int w = picture->GetWidth(), h = picture->GetHeight();
      int tried = 0, wrong = 0;
      std::string first;
      for (int y = 1; y < h; y += 2) {
        for (int x = 1; x < w; x += 2) {
          const bool shown = mwtest::Opaque(*picture, x, y);
          // Only pixels well inside or well outside the picture's outline.
          bool clear = true;
          // All 49 pixels of the surrounding 7 by 7 square must agree with this one. Pixels near
          // the edge are left out, where rounding could tip the answer either way.
          for (int j = -3; j <= 3 && clear; ++j) {
            for (int i = -3; i <= 3 && clear; ++i)
              clear = mwtest::Opaque(*picture, x + i, y + j) == shown;
          }
          if (!clear)
            continue;
          // Takes the pixel's centre, measured from the middle of the picture: in a picture 100
          // wide, x = 1 becomes -48.5. The recorded drawing carries that point to the window, and
          // its map then back to the world units the hit test takes.
          const tsr::PointT<float> at =
              mwtest::WindowPointOf(drawing, tsr::PointT<float>(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f));
          const tsr::PointT<float> world = drawing.map.WindowFloatToWorld(at);
          ++tried;
          // The count goes up only on a mismatch, as the right side is not evaluated otherwise,
          // and only the first mismatch is described.
          if (Engine().HitTestGroup(world, index) != shown && wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + (shown ? " shows" : " is clear");
        }
      }
      // Keeps a picture with hardly any usable pixels from passing unnoticed.
      EXPECT_GT(tried, 100);
      EXPECT_EQ(0, wrong) << "piece " << tsr::CharConv::WToU8(piece) << " at turn " << turn << ": " << wrong
                          << " of " << tried << " points answer otherwise than drawn, first " << first;
    }
  }
}

TEST_F(JigsawTangramScreenTest, WhirlsAreDrawnOnlyIntoABackgroundLayer) {
  OpenIn(loctest::Group("Folder", "background"));
  ASSERT_EQ(2u, Tangram().GetWhirls().size());
  RefCounterPtr<DelveCore::LocLayer> background = location->GetRootLayer().GetChild(L"background");
  // The layers are asked to render directly, without a frame, so a change in the number of draws
  // comes from that layer's signal alone.
  size_t before = renderer->draws.size();
  background->SignalRenderScene(DelveCore::e_RenderZOrder_LayerOver, false);
  EXPECT_GT(renderer->draws.size(), before);
  before = renderer->draws.size();
  location->GetRootLayer().SignalRenderScene(DelveCore::e_RenderZOrder_Layer, false);
  EXPECT_EQ(before, renderer->draws.size());
  Close();

  // Without the layer the show still ends.
  OpenIn(loctest::Group("Folder", "back"));
  // A layer called back does not count as the background.
  EXPECT_FALSE(Tangram().HasBackgroundLayer());
  puzzle->SetSolved();
  for (int i = 0; i < 600 && !puzzle->IsSolved(); ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
}

} // namespace
