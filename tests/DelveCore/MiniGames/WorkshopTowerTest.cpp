// The workshop and the tower of the demo, in a real window on the fixed-step
// clock: every puzzle level starts its kind in its location as the level
// script names it, and the puzzle draws into the location; the workshop's
// maze is a real maze, and the lock's keys fit its keyholes; a press on
// any drawn pixel of a piece takes it, in every puzzle with pieces and in
// windows of several sizes, and a loose piece of the picture shows that it
// is loose.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "Support/DemoScreensFixture.h"
#include "Support/DrawnPictures.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Maze/MazeArea.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>

#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Window/VideoMode.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;
using mwtest::Opaque;

const int c_Width = 1024;
const int c_Height = 600;
// The wrapper's skip and undo controls lie below this row.
const int c_ControlsTop = 500;

std::string Narrow(const std::wstring& text) {
  return tsr::CharConv::WToA(text);
}

// The quoted argument of the script's first call of the function; empty without one.
std::wstring CallArgument(const std::wstring& script, const std::wstring& function) {
  const std::wstring call = function + L"(\"";
  const size_t at = script.find(call);
  if (at == std::wstring::npos)
    return std::wstring();
  const size_t begin = at + call.size();
  const size_t end = script.find(L'"', begin);
  return end == std::wstring::npos ? std::wstring() : script.substr(begin, end - begin);
}

// Pixels of a picture a player may press, as pixel middles: the opaque one
// nearest its middle, one three pixels inside the middle of each edge of
// what it draws, and the middle of a mark on it (pixels of another colour
// than most of it, like a dot to grab it by).
std::vector<PointF> PressPixels(const tsr::Image& picture) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  std::vector<PointF> pixels;
  const auto nearest = [&](const PointF& to, const std::function<bool(int, int)>& wanted) {
    float best = 1e9f;
    PointF found(-1, -1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float d = std::hypot(x + 0.5f - to.x, y + 0.5f - to.y);
        if (d < best && wanted(x, y)) {
          best = d;
          found = PointF(x + 0.5f, y + 0.5f);
        }
      }
    }
    if (found.x >= 0)
      pixels.push_back(found);
  };
  nearest(PointF(w / 2.0f, h / 2.0f), [&](int x, int y) { return Opaque(picture, x, y); });
  // Along the middle row and column, from each side in.
  for (int side = 0; side < 4; ++side) {
    const int steps = side < 2 ? w : h;
    for (int i = 0; i < steps; ++i) {
      const int x = side == 0 ? i : side == 1 ? w - 1 - i : w / 2;
      const int y = side == 2 ? i : side == 3 ? h - 1 - i : h / 2;
      if (!Opaque(picture, x, y))
        continue;
      const int in = side % 2 == 0 ? 3 : -3;
      const int ix = side < 2 ? x + in : x, iy = side < 2 ? y : y + in;
      if (Opaque(picture, ix, iy))
        pixels.push_back(PointF(ix + 0.5f, iy + 0.5f));
      break;
    }
  }
  std::map<uint32_t, int> counts;
  const auto key = [&](int x, int y) {
    const tsr::Color c = picture.GetPixelColor(tsr::PointT<int>(x, y));
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (Opaque(picture, x, y))
        ++counts[key(x, y)];
    }
  }
  if (counts.empty())
    return pixels;
  const uint32_t most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
  const auto marked = [&](int x, int y) {
    const uint32_t k = key(x, y);
    int apart = 0;
    for (int shift = 0; shift < 24; shift += 8)
      apart = std::max(
          apart, std::abs(static_cast<int>((k >> shift) & 0xff) - static_cast<int>((most >> shift) & 0xff)));
    return Opaque(picture, x, y) && apart > 40;
  };
  PointF sum;
  int n = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (marked(x, y)) {
        sum = PointF(sum.x + x + 0.5f, sum.y + y + 0.5f);
        ++n;
      }
    }
  }
  if (n > 0)
    nearest(PointF(sum.x / n, sum.y / n), marked);
  return pixels;
}

// The window pixel that shows the picture's pixel where the drawing put it.
tsr::PointT<int> DrawnAt(const tsr::SpriteDrawing& drawing, const tsr::Image& picture, const PointF& pixel) {
  const PointF at = mwtest::WindowPointOf(
      drawing, PointF(pixel.x - picture.GetWidth() / 2.0f, pixel.y - picture.GetHeight() / 2.0f));
  return tsr::PointT<int>(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

bool Inside(const tsr::RectT<float>& r, const tsr::PointT<int>& p) {
  return p.x + 0.5f > r.left && p.x + 0.5f < r.right && p.y + 0.5f > r.top && p.y + 0.5f < r.bottom;
}

// Records the interlocked frame's actions and hands them on to the screen.
class ActionRecorder : public DelveCore::InterlockedActionListener {
public:
  explicit ActionRecorder(DelveCore::InterlockedActionListener& next) : m_next(next) {}
  void OnAction(DelveCore::e_InterlockedAction action, int piece) override {
    actions.emplace_back(action, piece);
    m_next.OnAction(action, piece);
  }
  std::vector<std::pair<DelveCore::e_InterlockedAction, int>> actions;

private:
  DelveCore::InterlockedActionListener& m_next;
};

// Counts the render passes a layer signals.
class PassCounter : public DelveCore::LocLayerEventSink {
public:
  void OnRenderScene(DelveCore::LocLayer&, DelveCore::e_RenderZOrder order) override { ++passes[order]; }
  std::map<int, int> passes;
};

class WorkshopTowerTest : public demotest::DemoScreensFixture {
protected:
  void SetUp() override {
    DemoScreensFixture::SetUp();
    if (HasFatalFailure())
      return;
    tsr::GameRandom::Seed(5);
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->RestartGame();
  }
  void TearDown() override {
    Leave();
    state = nullptr;
    DemoScreensFixture::TearDown();
  }
  void Enter(const std::wstring& name) {
    state->SetCurrentLocation(name);
    location = state->GetCurrentLocation();
    ASSERT_TRUE(location);
    ASSERT_EQ(name, location->GetName());
    DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
    host = std::make_unique<minitest::LocationHost>(*manager, *location, *state, screen.Get());
  }
  void Leave() {
    op = nullptr;
    host.reset();
    if (screen)
      screen->Dispose(false);
    screen = nullptr;
    location = nullptr;
  }
  void Start(const std::wstring& kind) {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(kind, loader));
    try {
      op = new DelveCore::MinigameWaitedOp(*host, kind, *loader);
    } catch (const tsr::Exception& e) {
      FAIL() << Narrow(e.GetText());
    }
    DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle();
    ASSERT_NE(nullptr, wrapper);
    wrapper->SetActive(true);
    wrapper->InitScreenLoop(false);
  }
  // One frame of the location screen, which draws and calculates the puzzle
  // with its layers; the frame's pixels when asked for.
  void Frame(std::vector<unsigned char>* pixels = nullptr) {
    renderer->Begin2DScene();
    renderer->ClearScene(tsr::Color::Black());
    screen->RenderScene();
    renderer->End2DScene();
    if (pixels) {
      pixels->assign(static_cast<size_t>(c_Width) * c_Height * 3, 0);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, c_Width, c_Height, GL_RGB, GL_UNSIGNED_BYTE, pixels->data());
    }
    screen->CalcScene();
    renderer->Display();
  }
  // Pixels that differ above the wrapper's controls.
  static int DifferingAboveControls(const std::vector<unsigned char>& a,
                                    const std::vector<unsigned char>& b) {
    int count = 0;
    for (int row = c_Height - c_ControlsTop; row < c_Height; ++row) {
      const size_t at = static_cast<size_t>(row) * c_Width * 3;
      for (size_t i = at; i < at + static_cast<size_t>(c_Width) * 3; i += 3)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    return count;
  }
  // Shows the puzzle's parts, as its level does.
  void ShowParts(const std::set<std::wstring>& names) {
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (names.count(object->Settings().GetScriptName()))
        object->State().SetExisting(true);
    }
  }
  template <class Screen> Screen& Puzzle() {
    return dynamic_cast<Screen&>(op->GetRunningPuzzle()->GetGameScreen());
  }

  // A picture a piece is drawn with: the drawing-th drawing of its sprite in
  // the last frame (the last one when negative; a sprite a puzzle shares
  // among pieces is drawn once for each).
  struct DrawnPart {
    const tsr::Sprite* sprite;
    int drawing;
    const tsr::Image* picture;
  };
  // A piece as the puzzle draws it: its name and its pictures.
  struct DrawnPiece {
    std::wstring name;
    std::vector<DrawnPart> parts;
  };
  // Whether a press at the window point took the named piece; asked while
  // the button is down.
  using Taken = std::function<bool(const std::wstring&, const tsr::PointT<int>&)>;

  static bool FindDrawing(const DrawnPart& part, tsr::SpriteDrawing& drawing) {
    const std::vector<tsr::SpriteDrawing> all = tsr::SpriteDrawLog::FindAll(*part.sprite);
    if (all.empty())
      return false;
    const size_t index = part.drawing < 0 ? all.size() - 1 : static_cast<size_t>(part.drawing);
    if (index >= all.size())
      return false;
    drawing = all[index];
    return true;
  }
  // The picture of the object's "Source", loaded once.
  const tsr::Image* Picture(const tsr::TObject& object) {
    const std::wstring source = object.GetObjectNode().GetExistingString(L"Source");
    tsr::RefCounterPtr<tsr::Image>& image = pictures[source];
    if (!image)
      tsr::ResourceLoader::Instance().Image().LoadImage(tsr::ResourceLocator(source), image);
    return image.Get();
  }
  // The top window row of the wrapper's controls (the skip button, its
  // gauge, the undo button), drawn over the puzzle.
  float ControlsTop() {
    DelveCore::MinigameEffectsScreen& wrapper = *op->GetRunningPuzzle();
    float top = static_cast<float>(window->GetVideoMode().GetHeight());
    for (const wchar_t* name : {L"Skip", L"SkipEmpty", L"Undo"}) {
      RefCounterPtr<tsr::TObject> control;
      if (wrapper.GetObjects().GetObject(name, control))
        top = std::min(
            top,
            wrapper.GetCoordConv().WorldToWindowFloat(control->GetGraphic()->GetPlacementRect(true)).top);
    }
    return top;
  }
  // Presses each picture's press pixels of each piece where the last frame
  // drew them, unless a picture of another piece drawn later covers the spot
  // or the spot lies off the window or on the controls, asks whether the
  // press took the piece, lets go, and draws a frame; gives the presses that
  // missed.
  std::vector<std::string> PressDrawnPixels(const std::function<std::vector<DrawnPiece>()>& pieces,
                                            const Taken& taken) {
    std::vector<std::string> missed;
    tsr::MouseInput& mouse = window->GetMouseInput();
    const tsr::VideoMode mode = window->GetVideoMode();
    const float controls = ControlsTop();
    for (const DrawnPiece& piece : pieces()) {
      int pressed = 0;
      for (size_t p = 0; p < piece.parts.size(); ++p) {
        for (const PointF& pixel : PressPixels(*piece.parts[p].picture)) {
          Frame();
          const std::vector<DrawnPiece> now = pieces();
          const auto self = std::find_if(now.begin(), now.end(),
                                         [&piece](const DrawnPiece& d) { return d.name == piece.name; });
          tsr::SpriteDrawing drawing;
          if (self == now.end() || p >= self->parts.size() || !FindDrawing(self->parts[p], drawing))
            break;
          const tsr::PointT<int> at = DrawnAt(drawing, *self->parts[p].picture, pixel);
          bool covered = false;
          for (const DrawnPiece& other : now) {
            for (const DrawnPart& part : other.parts) {
              tsr::SpriteDrawing over;
              covered = covered || (other.name != piece.name && FindDrawing(part, over) &&
                                    over.sequence > drawing.sequence && Inside(over.window, at));
            }
          }
          if (covered || at.x < 0 || at.y < 0 || at.x >= mode.GetWidth() || at.y + 1 > controls)
            continue;
          ++pressed;
          mouse.FireMouseMove(at);
          mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
          if (!taken(piece.name, at))
            missed.push_back(Narrow(piece.name) + " at its pixel " + std::to_string(pixel.x) + ", " +
                             std::to_string(pixel.y) + " (window " + std::to_string(at.x) + ", " +
                             std::to_string(at.y) + ")");
          mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
          // Leaving and entering the window drops a piece picked up by a click.
          mouse.FireMouseLeave();
          const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
          mouse.FireMouseEnter(at, buttons);
        }
      }
      if (pressed == 0)
        missed.push_back(Narrow(piece.name) + " shows nowhere to press");
    }
    Frame();
    return missed;
  }
  // Each puzzle opened in a window of the first size, then pressed in one of
  // the second.
  void PressEveryDrawnPixelOfEveryPuzzlesPieces(const tsr::VideoMode& opened, const tsr::VideoMode& played);
  void SetWindowSize(const tsr::VideoMode& mode) {
    if (mode.GetWidth() == window->GetVideoMode().GetWidth() &&
        mode.GetHeight() == window->GetVideoMode().GetHeight())
      return;
    window->SetVideoMode(mode, false);
    wintest::Pump(3);
  }

  std::map<std::wstring, tsr::RefCounterPtr<tsr::Image>> pictures;
  RefCounterPtr<DelveCore::GameState> state;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  std::unique_ptr<minitest::LocationHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(WorkshopTowerTest, BothAreOneLevelWithThePuzzlesLayersPassagesAndTheRootDrawnOncePerPass) {
  struct Case {
    const wchar_t* name;
    std::vector<const wchar_t*> layers;
    std::set<std::wstring> passages;
  } cases[] = {
      {L"workshop", {L"back", L"start", L"finish", L"minigame", L"front"}, {L"cellar", L"tower"}},
      {L"tower", {L"background", L"superback", L"back", L"minigame"}, {L"workshop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    Enter(c.name);
    EXPECT_FALSE(location->IsWithParallax());
    EXPECT_TRUE(location->GetWarnings().GetWarnings().empty());
    for (const wchar_t* child : c.layers)
      EXPECT_TRUE(location->GetRootLayer().GetChild(child)) << Narrow(child);
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    std::set<std::wstring> passages;
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (auto* passage = dynamic_cast<DelveCore::LocPassage*>(object.Get()))
        passages.insert(passage->GetGotoLocation());
    }
    EXPECT_EQ(c.passages, passages);

    // The root is the level itself: each pass reaches its listeners once.
    PassCounter counter;
    location->GetRootLayer().GetEvents().AddSink(counter);
    Frame();
    location->GetRootLayer().GetEvents().RemoveSink(counter);
    for (const DelveCore::e_RenderZOrder pass :
         {DelveCore::e_RenderZOrder_Layer, DelveCore::e_RenderZOrder_LocationTop,
          DelveCore::e_RenderZOrder_OverlayTop})
      EXPECT_EQ(1, counter.passes[pass]) << pass;
    Leave();
  }
  Enter(L"cellar");
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const RefCounterPtr<DelveCore::LocObject>& o) {
    auto* passage = dynamic_cast<DelveCore::LocPassage*>(o.Get());
    return passage && passage->GetGotoLocation() == L"workshop";
  })) << "the cellar leads on to the workshop";
}

TEST_F(WorkshopTowerTest, EveryPuzzleLevelStartsItsKindInItsLocationAndDrawsIt) {
  const DelveCore::LevelManager levels(tsr::ProgressInfo::NoProgress());
  std::set<std::wstring> kinds;
  for (const wchar_t* name : {L"workshop", L"tower"}) {
    Enter(name);
    std::vector<unsigned char> empty, drawn;
    Frame(&empty);
    DelveCore::LevelManager::Levels list;
    levels.GetLevels(name, list);
    EXPECT_FALSE(list.empty());
    for (const RefCounterPtr<DelveCore::LevelScript>& level : list) {
      SCOPED_TRACE(Narrow(level->GetLevelName()));
      const std::wstring& script = level->GetLuaScript();
      const std::wstring next = CallArgument(script, L"EnableLevel");
      if (!next.empty()) {
        RefCounterPtr<DelveCore::LevelScript> found;
        EXPECT_TRUE(levels.FindLevelByName(next, found, nullptr)) << Narrow(next);
      }
      const std::wstring kind = CallArgument(script, L"SolveMinigame");
      ASSERT_FALSE(kind.empty());
      EXPECT_TRUE(kinds.insert(kind).second) << "one level per kind";
      Start(kind);
      if (HasFatalFailure())
        return;
      const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
      EXPECT_EQ(wrapper.Get(), screen->GetExtraScreen(L"minigame"));
      for (int frame = 0; frame < 3; ++frame)
        Frame();
      Frame(&drawn);
      EXPECT_FALSE(op->IsWaitedOpOver());
      EXPECT_GT(DifferingAboveControls(empty, drawn), 100) << "the puzzle draws into the location";
      op = nullptr;
      EXPECT_EQ(L"false", host->stored[kind]->GetString(L"Solved", L""));
      screen->RemoveExtraScreen(L"minigame");
    }
    Leave();
  }
  EXPECT_EQ((std::set<std::wstring>{L"Collapse", L"Calculate", L"Maze", L"SlidingPuzzle", L"Difference",
                                    L"DynJigsaw", L"InfluenceActivator", L"Pivot", L"Jigsaw",
                                    L"JigsawTangram", L"Interlocked", L"Way"}),
            kinds);
}

TEST_F(WorkshopTowerTest, TheWorkshopMazeBlocksTheStraightWayAndIsWalkedToTheFinish) {
  Enter(L"workshop");
  ShowParts({L"back", L"maze_start", L"maze_finish"});
  const DelveCore::MazeArea area = DelveCore::MazeArea::FromLocation(*location);
  ASSERT_TRUE(area.mask) << "the \"back\" background has a hit mask";
  ASSERT_GT(area.start.GetWidth(), 0);
  ASSERT_GT(area.finish.GetWidth(), 0);
  const PointF start((area.start.left + area.start.right) / 2, (area.start.top + area.start.bottom) / 2);
  const PointF finish((area.finish.left + area.finish.right) / 2, (area.finish.top + area.finish.bottom) / 2);
  EXPECT_TRUE(area.mask->HitTestExact(start));
  EXPECT_TRUE(area.mask->HitTestExact(finish));
  int blocked = 0;
  for (float t = 0; t <= 1.0f; t += 1.0f / 256) {
    const PointF p(start.x + (finish.x - start.x) * t, start.y + (finish.y - start.y) * t);
    blocked += !area.mask->HitTestExact(p);
  }
  EXPECT_GT(blocked, 0) << "a wall lies between start and finish";

  Start(L"Maze");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::MazePuzzleEngine& engine = Puzzle<DelveCore::MazePuzzleScreen>().GetMazeEngine();
  EXPECT_EQ(start, engine.GetPosition());
  EXPECT_FALSE(engine.MoveTo(finish, true));
  EXPECT_EQ(start, engine.GetPosition());
  // Along the corridors: right, down the gap on the right, left, down the gap on the left.
  const float gap = area.start.left + 320;
  const float middle = (area.start.bottom + area.finish.top) / 2;
  const PointF corners[] = {{gap, start.y}, {gap, middle}, {finish.x, middle}, finish};
  for (const PointF& corner : corners)
    EXPECT_TRUE(engine.MoveTo(corner, true)) << corner.x << ", " << corner.y;
  EXPECT_TRUE(engine.IsSolved());
  const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
  EXPECT_EQ(wrapper.Get(), screen->GetExtraScreen(L"minigame"));
  bool over = false;
  for (int frame = 0; frame < 600 && !over; ++frame) {
    Frame();
    over = op->IsWaitedOpOver();
  }
  EXPECT_TRUE(over);
  EXPECT_EQ(nullptr, screen->GetExtraScreen(L"minigame")) << "the solved puzzle stays on the location";
  EXPECT_FALSE(wrapper->IsActive()) << "the solved puzzle still takes input";
  EXPECT_EQ(L"true", host->stored[L"Maze"]->GetString(L"Solved", L""));
}

TEST_F(WorkshopTowerTest, TheLockKeysLieInTheWorkshopAndEnterAtTheirKeyholes) {
  Enter(L"workshop");
  ShowParts({L"keyhole_blue", L"keyhole_yellow", L"keyhole_red", L"keyhole_green", L"keyhole_white",
             L"keyhole_orange"});
  Start(L"InfluenceActivator");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::InfluenceActivatorPuzzleEngine& engine =
      Puzzle<DelveCore::InfluenceActivatorPuzzleScreen>().GetActivatorEngine();
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  const auto find = [&objects](auto match) -> DelveCore::LocObject* {
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (match(*object))
        return object.Get();
    }
    return nullptr;
  };
  Frame();
  for (int i = 0; i < engine.GetPistonCount(); ++i) {
    const std::wstring item = DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems[i];
    const std::wstring keyhole = DelveCore::InfluenceActivatorPuzzleScreen::c_Keyholes[i];
    SCOPED_TRACE(Narrow(item));
    EXPECT_TRUE(find([&](const DelveCore::LocObject& o) {
      return o.GetType() == DelveCore::e_LocObjectType_Inventory &&
             DelveCore::MakeInventoryItemName(*location, o) == item;
    })) << "the key lies in the workshop";
    DelveCore::LocObject* hole =
        find([&](const DelveCore::LocObject& o) { return o.Design().GetReferenceName(false) == keyhole; });
    ASSERT_NE(nullptr, hole);
    const tsr::RectT<float> r = hole->Design().GetPosition();
    const tsr::PointT<int> at(static_cast<int>((r.left + r.right) / 2),
                              static_cast<int>((r.top + r.bottom) / 2));
    // A wrong key is refused, the right one enters.
    const std::wstring other = DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems[(i + 1) % 6];
    EXPECT_NE(DelveCore::e_InventoryApplyResult_Accepted, location->ApplyInventory(at, at, other));
    ASSERT_TRUE(state->GetInventory()->AddItem(item));
    EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, location->ApplyInventory(at, at, item));
    EXPECT_TRUE(engine.IsActivatorInserted(i));
    EXPECT_FALSE(state->GetInventory()->IsItemInInventory(item));
    Frame();
  }
}

TEST_F(WorkshopTowerTest, ThePivotStripsScrollOnlyBehindTheMechanismPlate) {
  Enter(L"tower");
  ShowParts({L"pivot_superback", L"pivot_back"});
  Start(L"Pivot");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::PivotPuzzleScreen& pivot = Puzzle<DelveCore::PivotPuzzleScreen>();
  const DelveCore::PivotPuzzleEngine& engine = pivot.GetPivotEngine();
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  tsr::RectT<float> plate;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    if (object->Settings().GetScriptName() == L"pivot_back")
      plate = object->Design().GetPosition();
  }
  ASSERT_GT(plate.GetWidth(), 0);
  // Every position each strip and its continuation scroll to.
  for (int d = 0; d < engine.GetDiskCount(); ++d) {
    for (tsr::TImage* strip : {&pivot.GetDisk(d), &pivot.GetDiskClone(d)}) {
      tsr::RectPlacement& placement = strip->GetSprite()->Placement();
      const PointF kept = placement.GetTranslation();
      const float width = strip->GetSprite()->GetPlacementRect(true).GetWidth();
      for (int p = 0; p < engine.GetDiskPositionsCount(); ++p) {
        placement.SetTranslation(
            -width * static_cast<float>(p) / static_cast<float>(engine.GetDiskPositionsCount()), kept.y);
        const tsr::RectT<float> r = strip->GetSprite()->GetPlacementRect(true);
        EXPECT_TRUE(r.left >= plate.left && r.right <= plate.right && r.top >= plate.top &&
                    r.bottom <= plate.bottom)
            << "disk " << d << " at " << p << ": " << r.left << ".." << r.right << " outside the plate "
            << plate.left << ".." << plate.right;
      }
      placement.SetTranslation(kept);
    }
  }
}

// Every puzzle whose pieces are pressed, each in its location: the frame of
// sliding pieces, the picture jigsaw, the tangram, the pivot's keys, the
// strip and the sliding tiles. Held pieces of the frame refuse a press, which
// takes them all the same; the frame is freed piece by piece, each pulled out
// by its drawn middle, and the pieces left take presses at every stage.
void WorkshopTowerTest::PressEveryDrawnPixelOfEveryPuzzlesPieces(const tsr::VideoMode& opened,
                                                                 const tsr::VideoMode& played) {
  const mwtest::DrawLogOn log;
  const struct {
    const wchar_t* location;
    const wchar_t* kind;
  } puzzles[] = {{L"tower", L"Interlocked"}, {L"tower", L"Jigsaw"},       {L"tower", L"JigsawTangram"},
                 {L"tower", L"Pivot"},       {L"workshop", L"DynJigsaw"}, {L"workshop", L"SlidingPuzzle"}};
  for (const auto& puzzle : puzzles) {
    SCOPED_TRACE(Narrow(puzzle.kind));
    if (!location || location->GetName() != puzzle.location) {
      Leave();
      Enter(puzzle.location);
      ASSERT_FALSE(HasFatalFailure());
      screen->SetActive(true);
    }
    if (std::wstring(puzzle.kind) == L"Pivot")
      ShowParts({L"pivot_superback", L"pivot_back"});
    SetWindowSize(opened);
    Start(puzzle.kind);
    ASSERT_FALSE(HasFatalFailure());
    Frame();
    SetWindowSize(played);
    Frame();
    DelveCore::MinigameScreen& game = op->GetRunningPuzzle()->GetGameScreen();
    std::function<std::vector<DrawnPiece>()> pieces;
    Taken taken;
    const auto one = [this](const std::wstring& name, tsr::TImage& image) {
      return DrawnPiece{name, {DrawnPart{image.GetSprite().Get(), -1, Picture(image)}}};
    };
    auto* frame = dynamic_cast<DelveCore::InterlockedPuzzleScreen*>(&game);
    std::unique_ptr<ActionRecorder> recorder;
    if (frame) {
      // A free piece is picked up, a held one refuses: either way the press took it.
      DelveCore::InterlockedPuzzleEngine& engine = frame->GetInterlockedEngine();
      recorder = std::make_unique<ActionRecorder>(*frame);
      engine.SetActionListener(recorder.get());
      pieces = [&engine, one] {
        std::vector<DrawnPiece> list;
        for (const DelveCore::InterlockedPiece& piece : engine.GetPieces()) {
          if (piece.image->IsEnabled())
            list.push_back(one(piece.image->GetObjectName(), *piece.image));
        }
        return list;
      };
      taken = [&engine, &recorder](const std::wstring& name, const tsr::PointT<int>&) {
        int index = -1;
        for (size_t i = 0; i < engine.GetPieces().size(); ++i)
          index = engine.GetPieces()[i].image->GetObjectName() == name ? static_cast<int>(i) : index;
        const bool took =
            std::any_of(recorder->actions.begin(), recorder->actions.end(), [index](const auto& a) {
              return a.second == index && (a.first == DelveCore::e_InterlockedAction_PickUp ||
                                           a.first == DelveCore::e_InterlockedAction_Blocked);
            });
        recorder->actions.clear();
        return took;
      };
    } else if (auto* jigsaw = dynamic_cast<DelveCore::JigsawPuzzleScreen*>(&game)) {
      DelveCore::JigsawPuzzleEngine& engine = jigsaw->GetJigsawEngine();
      const auto& field = dynamic_cast<const DelveCore::JigsawState&>(game.GetGameState()).gameField;
      pieces = [&field, one] {
        std::vector<DrawnPiece> list;
        for (const DelveCore::JigsawTileGroup& group : field) {
          for (const DelveCore::JigsawTile& tile : group.tiles)
            list.push_back(one(tile.name, *tile.image));
        }
        return list;
      };
      taken = [&engine, &field](const std::wstring& name, const tsr::PointT<int>&) {
        return engine.IsDragging() && !field.empty() &&
               std::any_of(field.back().tiles.begin(), field.back().tiles.end(),
                           [&name](const DelveCore::JigsawTile& t) { return t.name == name; });
      };
    } else if (auto* pivot = dynamic_cast<DelveCore::PivotPuzzleScreen*>(&game)) {
      // Every key in and every disk off its mark, again after each press: a
      // press turns its key, and no turn solves the mechanism.
      const auto reset = [pivot] {
        const RefCounterPtr<DelveCore::PivotState> turned = new DelveCore::PivotState;
        const size_t disks = static_cast<size_t>(pivot->GetPivotEngine().GetDiskCount());
        turned->diskPositions.assign(disks, 1);
        turned->keyStates.assign(disks, true);
        pivot->SetGameState(*turned);
      };
      reset();
      pieces = [pivot, one] {
        std::vector<DrawnPiece> list;
        for (int i = 0; i < pivot->GetPivotEngine().GetDiskCount(); ++i) {
          if (pivot->GetPiece(i).IsEnabled())
            list.push_back(one(L"key " + std::to_wstring(i), pivot->GetPiece(i)));
        }
        return list;
      };
      taken = [pivot, reset](const std::wstring& name, const tsr::PointT<int>&) {
        const bool took = pivot->GetTurningKeys().count(std::stoi(name.substr(4))) > 0;
        reset();
        return took;
      };
    } else if (auto* strip = dynamic_cast<DelveCore::DynJigsawPuzzleScreen*>(&game)) {
      // A tile is named by its slot in the finished strip; the strip draws
      // it as the pictures of its elements, each a drawing of the element's
      // shared sample, in the order it draws its groups.
      DelveCore::DynJigsawPuzzleEngine& engine = strip->GetDynJigsawEngine();
      const auto name = [&engine](const DelveCore::DynJigsawTile& tile) {
        const float slot =
            (tile.preferredPosition.x - engine.GetTargetArea().left) / engine.GetTileRect().right;
        return L"tile " + std::to_wstring(std::lround(slot));
      };
      pieces = [this, &engine, name] {
        std::vector<DrawnPiece> list;
        std::map<const tsr::Sprite*, int> drawn;
        for (const DelveCore::DynJigsawGroup& group : engine.GetState().groups) {
          for (const DelveCore::DynJigsawTile& tile : group) {
            DrawnPiece piece{name(tile), {}};
            for (const std::vector<std::wstring>& column : tile.columns) {
              for (const std::wstring& element : column) {
                const auto sample = engine.GetElementSamples().find(element);
                if (sample == engine.GetElementSamples().end() || !sample->second.image)
                  continue;
                const tsr::Sprite* sprite = sample->second.image->GetSprite().Get();
                piece.parts.push_back(DrawnPart{sprite, drawn[sprite]++, Picture(*sample->second.image)});
              }
            }
            list.push_back(piece);
          }
        }
        return list;
      };
      taken = [&engine, name](const std::wstring& pressed, const tsr::PointT<int>&) {
        const auto& groups = engine.GetState().groups;
        return engine.IsDragging() && !groups.empty() &&
               std::any_of(groups.back().begin(), groups.back().end(),
                           [&](const DelveCore::DynJigsawTile& tile) { return name(tile) == pressed; });
      };
    } else if (auto* sliding = dynamic_cast<DelveCore::SlidingPuzzleScreen*>(&game)) {
      // A tile beside the empty cell slides into it; one that cannot move
      // shows nothing, so the press is asked for its cell.
      DelveCore::SlidingPuzzleEngine& engine = sliding->GetSlidingEngine();
      const tsr::PointT<int> size = engine.GetGameFieldSize();
      const auto cellOf = [&engine, size](const std::wstring& name) {
        for (int i = 0; i < size.x * size.y; ++i) {
          const tsr::PointT<int> cell(i % size.x, i / size.x);
          if (!name.empty() && engine.GetTile(cell) == name)
            return cell;
        }
        return tsr::PointT<int>(-1, -1);
      };
      const auto listed = std::make_shared<std::map<std::wstring, tsr::PointT<int>>>();
      pieces = [sliding, cellOf, listed, one] {
        std::vector<DrawnPiece> list;
        for (const RefCounterPtr<tsr::TObject>& object : sliding->GetObjects().GetObjectVector()) {
          auto* tile = dynamic_cast<tsr::TImage*>(object.Get());
          const tsr::PointT<int> cell = tile ? cellOf(tile->GetObjectName()) : tsr::PointT<int>(-1, -1);
          if (cell.x < 0 || !tile->IsEnabled())
            continue;
          (*listed)[tile->GetObjectName()] = cell;
          list.push_back(one(tile->GetObjectName(), *tile));
        }
        return list;
      };
      taken = [this, sliding, &engine, size, cellOf, listed](const std::wstring& name,
                                                             const tsr::PointT<int>& at) {
        const tsr::PointT<int> cell = (*listed)[name];
        if (cellOf(name) != cell) {
          for (int wait = 0; wait < 300 && sliding->IsSliding(); ++wait)
            Frame();
          return true;
        }
        bool movable = false;
        for (const tsr::PointT<int>& d : {tsr::PointT<int>(1, 0), tsr::PointT<int>(-1, 0),
                                          tsr::PointT<int>(0, 1), tsr::PointT<int>(0, -1)}) {
          const tsr::PointT<int> next(cell.x + d.x, cell.y + d.y);
          movable = movable || (next.x >= 0 && next.y >= 0 && next.x < size.x && next.y < size.y &&
                                engine.GetTile(next).empty());
        }
        return !movable && engine.GetTile(sliding->HitTest(at)) == name;
      };
    }
    ASSERT_TRUE(pieces) << "no pieces are known of this kind";
    std::vector<std::string> missed = PressDrawnPixels(pieces, taken);
    EXPECT_TRUE(missed.empty()) << missed.size() << " presses missed, first: " << missed.front();
    for (size_t freed = 0; frame && freed < frame->GetInterlockedEngine().GetPieces().size(); ++freed) {
      const DelveCore::InterlockedPiece& piece = frame->GetInterlockedEngine().GetPieces()[freed];
      tsr::SpriteDrawing drawing;
      ASSERT_TRUE(tsr::SpriteDrawLog::Find(*piece.image->GetSprite(), drawing));
      const tsr::Image& shown = *Picture(*piece.image);
      const tsr::PointT<int> from = DrawnAt(drawing, shown, PressPixels(shown).front());
      // Ten units of the frame a step.
      const PointF step(piece.direction.x * 10 * drawing.GetScale().x,
                        piece.direction.y * 10 * drawing.GetScale().y);
      tsr::MouseInput& mouse = window->GetMouseInput();
      mouse.FireMouseMove(from);
      mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
      for (int n = 1; n <= 8; ++n) {
        mouse.FireMouseMove(tsr::PointT<int>(from.x + static_cast<int>(std::lround(step.x * n)),
                                             from.y + static_cast<int>(std::lround(step.y * n))));
        Frame();
      }
      mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
      for (int wait = 0; wait < 200 && piece.image->IsEnabled(); ++wait)
        Frame();
      ASSERT_FALSE(piece.image->IsEnabled()) << Narrow(piece.image->GetObjectName()) << " was not freed";
      missed = PressDrawnPixels(pieces, taken);
      EXPECT_TRUE(missed.empty()) << missed.size() << " presses missed after " << freed + 1
                                  << " pieces were freed, first: " << missed.front();
    }
    if (frame)
      frame->GetInterlockedEngine().SetActionListener(frame);
    op = nullptr;
    screen->RemoveExtraScreen(L"minigame");
  }
}

TEST_F(WorkshopTowerTest, APressOnAnyDrawnPixelOfAPieceTakesIt) {
  const tsr::VideoMode mode = window->GetVideoMode();
  PressEveryDrawnPixelOfEveryPuzzlesPieces(mode, mode);
}

// Windows of other sizes and shapes than the locations, which are drawn
// larger or smaller, cut at the sides or at the top and bottom: a 4:3 window
// 1.6 times as high as the locations, and a puzzle opened in the game's
// 4:3 window of 800x600 played on once the window has turned 16:9.
TEST_F(WorkshopTowerTest, APressOnAnyDrawnPixelOfAPieceTakesItInAScaledWindow) {
  const struct {
    tsr::VideoMode opened, played;
    // Where the location's corners are shown.
    PointF topLeft, bottomRight;
  } windows[] = {{tsr::VideoMode(1280, 960, 32), tsr::VideoMode(1280, 960, 32), {-179.2f, 0}, {1459.2f, 960}},
                 {tsr::VideoMode(800, 600, 32), tsr::VideoMode(1280, 720, 32), {0, -15}, {1280, 735}}};
  for (const auto& w : windows) {
    SCOPED_TRACE("opened in " + std::to_string(w.opened.GetWidth()) + "x" +
                 std::to_string(w.opened.GetHeight()) + ", played in " + std::to_string(w.played.GetWidth()) +
                 "x" + std::to_string(w.played.GetHeight()));
    PressEveryDrawnPixelOfEveryPuzzlesPieces(w.opened, w.played);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(screen);
    const tsr::CoordConv conv = screen->GetCoordConv();
    const PointF topLeft = conv.WorldToWindowFloat(PointF(0, 0));
    const PointF bottomRight = conv.WorldToWindowFloat(PointF(1024, 600));
    EXPECT_NEAR(w.topLeft.x, topLeft.x, 0.01);
    EXPECT_NEAR(w.topLeft.y, topLeft.y, 0.01);
    EXPECT_NEAR(w.bottomRight.x, bottomRight.x, 0.01);
    EXPECT_NEAR(w.bottomRight.y, bottomRight.y, 0.01);
  }
}

TEST_F(WorkshopTowerTest, APieceOfThePictureTurnedWrongInItsPlaceShowsItWithoutBeingLifted) {
  const mwtest::DrawLogOn log;
  Enter(L"tower");
  Start(L"Jigsaw");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::JigsawPuzzleScreen& jigsaw = Puzzle<DelveCore::JigsawPuzzleScreen>();
  DelveCore::JigsawPuzzleEngine& engine = jigsaw.GetJigsawEngine();
  const int selected =
      dynamic_cast<const DelveCore::JigsawState&>(jigsaw.GetGameState()).selectedConfiguration;
  const DelveCore::JigsawConfiguration& level = engine.GetConfiguration(selected);
  const tsr::RectT<float> target = engine.GetTargetArea();
  // A saved game with every piece in its place, the named one turned; its
  // frame's pixels, and where the named piece was drawn.
  tsr::RectT<float> drawn;
  const auto resume = [&](const std::wstring& turned, int turn) {
    std::string groups;
    int n = 0;
    for (const auto& sample : level.samples) {
      const tsr::RectT<float> r = sample.second.image->GetSprite()->GetPlacementRect(false);
      const std::string name = "Group" + std::to_string(++n);
      groups += "<" + name + "><Position>" + std::to_string(target.left + r.left) + ", " +
                std::to_string(target.top + r.top) + "</Position><Destination>0, 0</Destination><Rotation>" +
                std::to_string(sample.first == turned ? turn : 0) + "</Rotation><Tiles>" +
                Narrow(sample.first) + "</Tiles></" + name + ">";
    }
    RefCounterPtr<DelveCore::JigsawState> saved = new DelveCore::JigsawState;
    saved->Load(*loctest::ParseXml("<S><Solved>false</Solved><SelectedConfiguration>" +
                                   std::to_string(selected) + "</SelectedConfiguration><GoupsCount>" +
                                   std::to_string(n) + "</GoupsCount><GameField>" + groups +
                                   "</GameField></S>"));
    jigsaw.SetGameState(*saved);
    std::vector<unsigned char> pixels;
    Frame();
    Frame(&pixels);
    for (const DelveCore::JigsawTileGroup& group : saved->gameField) {
      tsr::SpriteDrawing drawing;
      if (group.tiles[0].name == turned &&
          tsr::SpriteDrawLog::Find(*group.tiles[0].image->GetSprite(), drawing))
        drawn = drawing.window;
    }
    return pixels;
  };
  const std::vector<unsigned char> whole = resume(L"", 0);
  for (const auto& sample : level.samples) {
    SCOPED_TRACE(Narrow(sample.first));
    const std::vector<unsigned char> wrong = resume(sample.first, 4);
    ASSERT_GT(drawn.GetWidth(), 0);
    // The turned piece fills its place as the right one does; around it the
    // picture is not as whole.
    int apart = 0;
    for (int y = static_cast<int>(drawn.top) - 8; y < drawn.bottom + 8; ++y) {
      for (int x = static_cast<int>(drawn.left) - 8; x < drawn.right + 8; ++x) {
        const bool ring =
            x < drawn.left - 2 || x > drawn.right + 2 || y < drawn.top - 2 || y > drawn.bottom + 2;
        if (!ring || x < 0 || y < 0 || x >= c_Width || y >= c_Height)
          continue;
        const size_t at = (static_cast<size_t>(c_Height - 1 - y) * c_Width + static_cast<size_t>(x)) * 3;
        bool differs = false;
        for (size_t k = 0; k < 3; ++k)
          differs = differs || std::abs(int{whole[at + k]} - int{wrong[at + k]}) > 24;
        apart += differs ? 1 : 0;
      }
    }
    EXPECT_GT(apart, static_cast<int>(drawn.GetWidth()))
        << "the turned piece looks like the picture around it";
  }
}

// The frame as drawn in the tower: where a piece and one that holds it (a
// piece named in its BlockedBy or StoppedBy) both draw, the window shows the
// holder, so a piece that must go first looks as if it lay on top; each
// piece a blocker holds is partly covered by it and still shows elsewhere.
TEST_F(WorkshopTowerTest, EveryPieceOfTheFrameIsDrawnOverThePiecesItHolds) {
  const mwtest::DrawLogOn log;
  Enter(L"tower");
  Start(L"Interlocked");
  ASSERT_FALSE(HasFatalFailure());
  std::vector<unsigned char> pixels;
  Frame();
  Frame(&pixels);
  const auto windowColour = [&pixels](const tsr::PointT<int>& p) {
    const size_t at = (static_cast<size_t>(c_Height - 1 - p.y) * c_Width + static_cast<size_t>(p.x)) * 3;
    return tsr::Color(pixels[at], pixels[at + 1], pixels[at + 2], 255);
  };
  const auto apart = [](const tsr::Color& a, const tsr::Color& b) {
    return std::max(
        {std::abs(int{a.r} - int{b.r}), std::abs(int{a.g} - int{b.g}), std::abs(int{a.b} - int{b.b})});
  };
  struct Shown {
    tsr::SpriteDrawing drawing;
    const tsr::Image* picture;
  };
  // The colour of the picture's pixel drawn at the window pixel; false where it draws nothing.
  const auto drawnAt = [](const Shown& s, const tsr::PointT<int>& w, tsr::Color& colour) {
    const PointF scale = s.drawing.GetScale();
    const int x = static_cast<int>(std::floor((w.x + 0.5f - s.drawing.window.left) / scale.x));
    const int y = static_cast<int>(std::floor((w.y + 0.5f - s.drawing.window.top) / scale.y));
    if (!Opaque(*s.picture, x, y))
      return false;
    colour = s.picture->GetPixelColor(tsr::PointT<int>(x, y));
    return true;
  };
  const std::vector<DelveCore::InterlockedPiece>& pieces =
      Puzzle<DelveCore::InterlockedPuzzleScreen>().GetInterlockedEngine().GetPieces();
  std::map<std::wstring, Shown> shown;
  for (const DelveCore::InterlockedPiece& piece : pieces) {
    tsr::SpriteDrawing drawing;
    ASSERT_TRUE(tsr::SpriteDrawLog::Find(*piece.image->GetSprite(), drawing))
        << Narrow(piece.image->GetObjectName());
    shown[piece.image->GetObjectName()] = Shown{drawing, Picture(*piece.image)};
  }
  std::vector<std::string> wrong;
  for (const DelveCore::InterlockedPiece& piece : pieces) {
    const std::wstring& held = piece.image->GetObjectName();
    const Shown& under = shown.at(held);
    std::vector<std::wstring> holders = piece.blockedBy;
    holders.insert(holders.end(), piece.stoppedBy.begin(), piece.stoppedBy.end());
    for (const std::wstring& holder : holders) {
      const Shown& over = shown.at(holder);
      // Window pixels where both draw colours told apart, by which one shows.
      int showsHolder = 0, showsHeld = 0;
      const tsr::RectT<float>& a = under.drawing.window;
      const tsr::RectT<float>& b = over.drawing.window;
      for (int y = static_cast<int>(std::max(a.top, b.top)); y < std::min(a.bottom, b.bottom); ++y) {
        for (int x = static_cast<int>(std::max(a.left, b.left)); x < std::min(a.right, b.right); ++x) {
          const tsr::PointT<int> p(x, y);
          tsr::Color ofHeld, ofHolder;
          if (x < 0 || y < 0 || x >= c_Width || y >= c_Height || !drawnAt(under, p, ofHeld) ||
              !drawnAt(over, p, ofHolder) || apart(ofHeld, ofHolder) < 48)
            continue;
          const tsr::Color drawn = windowColour(p);
          showsHolder += apart(drawn, ofHolder) + 16 < apart(drawn, ofHeld);
          showsHeld += apart(drawn, ofHeld) + 16 < apart(drawn, ofHolder);
        }
      }
      const std::string pair = Narrow(held) + " held by " + Narrow(holder);
      if (showsHeld > 0)
        wrong.push_back(pair + ": shows over its holder at " + std::to_string(showsHeld) + " pixels");
      const bool blocks =
          std::find(piece.blockedBy.begin(), piece.blockedBy.end(), holder) != piece.blockedBy.end();
      if (blocks && showsHolder == 0)
        wrong.push_back(pair + ": not covered by its blocker");
      if (showsHolder > 0 && over.drawing.sequence < under.drawing.sequence)
        wrong.push_back(pair + ": drawn before it");
    }
    // Partly covered: the piece shows some of its own picture.
    int own = 0;
    const tsr::RectT<float>& box = under.drawing.window;
    for (int y = static_cast<int>(box.top); y < box.bottom && y < c_Height; ++y) {
      for (int x = static_cast<int>(box.left); x < box.right && x < c_Width; ++x) {
        tsr::Color colour;
        own += x >= 0 && y >= 0 && drawnAt(under, tsr::PointT<int>(x, y), colour) &&
               apart(windowColour(tsr::PointT<int>(x, y)), colour) < 8;
      }
    }
    if (own < 200)
      wrong.push_back(Narrow(held) + ": shows only " + std::to_string(own) + " pixels of its own");
  }
  EXPECT_EQ(std::vector<std::string>(), wrong);
}

// A game saved while the frame was open, from when its pieces were drawn in
// the order top, left, right, bottom, bolt, core and saved in that order:
// it resumes with each piece where it was left, named as it was.
TEST_F(WorkshopTowerTest, AFrameSavedOpenResumesEachPieceWhereItWasLeft) {
  Enter(L"tower");
  host->stored[L"Interlocked"] =
      loctest::ParseXml("<Interlocked><Solved>false</Solved><TutorShown>true</TutorShown>"
                        "<SelectedConfguration>0</SelectedConfguration><PieceStates>"
                        "<Piece1><Position>0, -60</Position><Released>true</Released></Piece1>"
                        "<Piece2><Position>-60, 0</Position><Released>true</Released></Piece2>"
                        "<Piece3><Position>25, 0</Position><Released>false</Released></Piece3>"
                        "<Piece4/><Piece5/><Piece6/></PieceStates></Interlocked>");
  Start(L"Interlocked");
  ASSERT_FALSE(HasFatalFailure());
  Frame();
  const DelveCore::InterlockedPuzzleEngine& engine =
      Puzzle<DelveCore::InterlockedPuzzleScreen>().GetInterlockedEngine();
  const std::map<std::wstring, std::pair<PointF, bool>> left = {
      {L"top", {{0, -60}, false}}, {L"left", {{-60, 0}, false}}, {L"right", {{25, 0}, true}},
      {L"bottom", {{0, 0}, true}}, {L"bolt", {{0, 0}, true}},    {L"core", {{0, 0}, true}}};
  ASSERT_EQ(left.size(), engine.GetPieces().size());
  for (size_t i = 0; i < engine.GetPieces().size(); ++i) {
    const DelveCore::InterlockedPiece& piece = engine.GetPieces()[i];
    const std::wstring& name = piece.image->GetObjectName();
    SCOPED_TRACE(Narrow(name));
    ASSERT_EQ(1u, left.count(name));
    EXPECT_EQ(left.at(name).first, engine.GetState().pieceStates[i].position);
    EXPECT_EQ(left.at(name).first, piece.image->GetSprite()->Placement().GetTranslation());
    EXPECT_EQ(left.at(name).second, piece.image->IsEnabled());
  }
}

} // namespace
