// The workshop and the tower of the demo, in a real window on the fixed-step
// clock: every puzzle level starts its kind in its location as the level
// script names it, and the puzzle draws into the location; the workshop's
// maze is a real maze, and the lock's keys fit its keyholes; a press on
// any drawn pixel of a piece takes it, and a loose piece of the picture
// shows that it is loose.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "Support/DemoScreensFixture.h"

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
#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Maze/MazeArea.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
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

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;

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

// The "Source" picture of each piece of the first level of a puzzle's
// settings, from the level's child of that name.
std::map<std::wstring, std::wstring> PieceSources(const std::wstring& settings, const std::wstring& pieces) {
  std::map<std::wstring, std::wstring> sources;
  tsr::RefCounterPtr<tsr::SettingsNode> levels;
  tsr::EasySettings(settings)->GetExistingChild(L"Levels", false, levels);
  bool first = true;
  DelveCore::ForEachChild(*levels, [&](tsr::SettingsNode& level) {
    tsr::RefCounterPtr<tsr::SettingsNode> list;
    if (!first || !level.GetChild(pieces, false, list))
      return;
    first = false;
    DelveCore::ForEachChild(*list, [&](tsr::SettingsNode& piece) {
      sources[piece.GetName()] = piece.GetExistingString(L"Source");
    });
  });
  return sources;
}

bool Opaque(const tsr::Image& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight() &&
         picture.GetPixelColor(tsr::PointT<int>(x, y)).a > 10;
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

// The window pixel that shows the picture's pixel where the drawing put it,
// turned about its middle as the draw log turns it.
tsr::PointT<int> DrawnAt(const tsr::SpriteDrawing& drawing, const tsr::Image& picture, const PointF& pixel) {
  const PointF scale = drawing.GetScale();
  const float x = pixel.x - picture.GetWidth() / 2.0f, y = pixel.y - picture.GetHeight() / 2.0f;
  const double a = -static_cast<double>(drawing.angle) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  const tsr::RectT<float>& box = drawing.window;
  return tsr::PointT<int>(
      static_cast<int>(std::floor((box.left + box.right) / 2 + (c * x - s * y) * scale.x)),
      static_cast<int>(std::floor((box.top + box.bottom) / 2 + (s * x + c * y) * scale.y)));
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

  // A piece as the puzzle draws it: its name, its sprite and its picture.
  struct DrawnPiece {
    std::wstring name;
    const tsr::Sprite* sprite;
    const tsr::Image* picture;
  };
  // Presses each piece's press pixels where the last frame drew them, unless
  // a piece drawn later covers the spot, asks whether the press took the
  // piece, lets go, and draws a frame; gives the presses that missed.
  std::vector<std::string> PressDrawnPixels(const std::function<std::vector<DrawnPiece>()>& pieces,
                                            const std::function<bool(const std::wstring&)>& taken) {
    std::vector<std::string> missed;
    tsr::MouseInput& mouse = window->GetMouseInput();
    for (const DrawnPiece& piece : pieces()) {
      const std::vector<PointF> pixels = PressPixels(*piece.picture);
      int pressed = 0;
      for (const PointF& pixel : pixels) {
        Frame();
        const std::vector<DrawnPiece> now = pieces();
        const auto self = std::find_if(now.begin(), now.end(),
                                       [&piece](const DrawnPiece& p) { return p.name == piece.name; });
        tsr::SpriteDrawing drawing;
        if (self == now.end() || !tsr::SpriteDrawLog::Find(*self->sprite, drawing))
          break;
        const tsr::PointT<int> at = DrawnAt(drawing, *piece.picture, pixel);
        const bool covered = std::any_of(now.begin(), now.end(), [&](const DrawnPiece& other) {
          tsr::SpriteDrawing over;
          return other.name != piece.name && tsr::SpriteDrawLog::Find(*other.sprite, over) &&
                 over.sequence > drawing.sequence && Inside(over.window, at);
        });
        if (covered || at.x < 0 || at.y < 0 || at.x >= c_Width || at.y >= c_ControlsTop)
          continue;
        ++pressed;
        mouse.FireMouseMove(at);
        mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
        if (!taken(piece.name))
          missed.push_back(Narrow(piece.name) + " at its pixel " + std::to_string(pixel.x) + ", " +
                           std::to_string(pixel.y) + " (window " + std::to_string(at.x) + ", " +
                           std::to_string(at.y) + ")");
        mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
        // Leaving and entering the window drops a piece picked up by a click.
        mouse.FireMouseLeave();
        const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
        mouse.FireMouseEnter(at, buttons);
      }
      if (pressed == 0)
        missed.push_back(Narrow(piece.name) + " shows nowhere to press");
    }
    Frame();
    return missed;
  }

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

struct DrawLogOn {
  DrawLogOn() { tsr::SpriteDrawLog::SetEnabled(true); }
  ~DrawLogOn() { tsr::SpriteDrawLog::SetEnabled(false); }
};

TEST_F(WorkshopTowerTest, APressOnAnyDrawnPixelOfAPieceTakesIt) {
  const DrawLogOn log;
  Enter(L"tower");
  screen->SetActive(true);
  std::map<std::wstring, tsr::RefCounterPtr<tsr::Image>> pictures;
  const auto picture = [&pictures](const std::wstring& source) {
    tsr::RefCounterPtr<tsr::Image>& image = pictures[source];
    if (!image)
      tsr::ResourceLoader::Instance().Image().LoadImage(tsr::ResourceLocator(source), image);
    return image.Get();
  };
  struct Kind {
    const wchar_t* kind;
    const wchar_t* settings;
    const wchar_t* pieces;
  } kinds[] = {{L"Interlocked", L"minigames/InterlockedPuzzle", L"Pieces"},
               {L"Jigsaw", L"minigames/JigsawPuzzle", L"Tiles"},
               {L"JigsawTangram", L"minigames/JigsawTangramPuzzle", L"Tiles"}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(Narrow(kind.kind));
    Start(kind.kind);
    ASSERT_FALSE(HasFatalFailure());
    Frame();
    const std::map<std::wstring, std::wstring> sources = PieceSources(kind.settings, kind.pieces);
    DelveCore::MinigameScreen& game = op->GetRunningPuzzle()->GetGameScreen();
    std::function<std::vector<DrawnPiece>()> pieces;
    std::function<bool(const std::wstring&)> taken;
    auto* frame = dynamic_cast<DelveCore::InterlockedPuzzleScreen*>(&game);
    std::unique_ptr<ActionRecorder> recorder;
    if (frame) {
      // A free piece is picked up, a held one refuses: either way the press took it.
      DelveCore::InterlockedPuzzleEngine& engine = frame->GetInterlockedEngine();
      recorder = std::make_unique<ActionRecorder>(*frame);
      engine.SetActionListener(recorder.get());
      pieces = [&] {
        std::vector<DrawnPiece> list;
        for (const DelveCore::InterlockedPiece& piece : engine.GetPieces()) {
          const std::wstring& name = piece.image->GetObjectName();
          if (!piece.image->IsEnabled())
            continue;
          list.push_back(DrawnPiece{name, piece.image->GetSprite(), picture(sources.at(name))});
        }
        return list;
      };
      taken = [&](const std::wstring& name) {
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
    } else {
      DelveCore::JigsawPuzzleEngine& engine =
          dynamic_cast<DelveCore::JigsawPuzzleScreen&>(game).GetJigsawEngine();
      const auto& field = dynamic_cast<const DelveCore::JigsawState&>(game.GetGameState()).gameField;
      pieces = [&] {
        std::vector<DrawnPiece> list;
        for (const DelveCore::JigsawTileGroup& group : field) {
          for (const DelveCore::JigsawTile& tile : group.tiles)
            list.push_back(DrawnPiece{tile.name, tile.image->GetSprite(), picture(sources.at(tile.name))});
        }
        return list;
      };
      taken = [&](const std::wstring& name) {
        return engine.IsDragging() && !field.empty() &&
               std::any_of(field.back().tiles.begin(), field.back().tiles.end(),
                           [&name](const DelveCore::JigsawTile& t) { return t.name == name; });
      };
    }
    std::vector<std::string> missed = PressDrawnPixels(pieces, taken);
    EXPECT_TRUE(missed.empty()) << missed.size() << " presses missed, first: " << missed.front();
    // The frame freed piece by piece, each pulled out by its drawn middle;
    // the pieces left take presses as well at every stage.
    for (size_t freed = 0; frame && freed < frame->GetInterlockedEngine().GetPieces().size(); ++freed) {
      const DelveCore::InterlockedPiece& piece = frame->GetInterlockedEngine().GetPieces()[freed];
      tsr::SpriteDrawing drawing;
      ASSERT_TRUE(tsr::SpriteDrawLog::Find(*piece.image->GetSprite(), drawing));
      const tsr::Image& shown = *picture(sources.at(piece.image->GetObjectName()));
      const tsr::PointT<int> from = DrawnAt(drawing, shown, PressPixels(shown).front());
      tsr::MouseInput& mouse = window->GetMouseInput();
      mouse.FireMouseMove(from);
      mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
      for (int step = 1; step <= 8; ++step) {
        mouse.FireMouseMove(tsr::PointT<int>(from.x + static_cast<int>(piece.direction.x * 10 * step),
                                             from.y + static_cast<int>(piece.direction.y * 10 * step)));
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

TEST_F(WorkshopTowerTest, APieceOfThePictureTurnedWrongInItsPlaceShowsItWithoutBeingLifted) {
  const DrawLogOn log;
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

} // namespace
