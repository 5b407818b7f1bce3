/*
 * Periodically writes a plain text description of what is on the screen to a file. Screen events
 * maintain m_shown, the list of shown screens, while the sprite draw log collects where sprites
 * were drawn. OnBeforeDisplay has Describe turn both into lines and clears the log only
 * afterwards, since the helpers look drawn rectangles up in it. A line is a keyword followed by
 * fields separated by spaces, with rectangles as left, top, right and bottom in whole window
 * pixels.
 */
#include "MWStateDump.h"
#include "HintShow.h"
#include "HintTank.h"
#include "MWGameUIScreen.h"
#include "MirewoodGame.h"

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Window/Window.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace Mirewood {

namespace {

// Makes a text fit into one field of a line: "Play Again" becomes "Play_Again", and an empty text
// becomes "-" so that the fields after it keep their places.
std::string Name(const std::wstring& text) {
  std::string name = tsr::CharConv::WToU8(text);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name.empty() ? "-" : name;
}

std::string TypeName(const void* object, const std::type_info& type) {
  return object ? Name(tsr::impl::TypeDisplayName(type)) : "-";
}

std::ostream& operator<<(std::ostream& out, const tsr::RectT<float>& r) {
  return out << std::lround(r.left) << ' ' << std::lround(r.top) << ' ' << std::lround(r.right) << ' '
             << std::lround(r.bottom);
}

// The union of the rectangles the sprites were last drawn at in this frame;
// false when none was drawn.
bool DrawnRect(const std::vector<const void*>& graphics, tsr::RectT<float>& rect,
               tsr::PointT<float>* scale = nullptr) {
  // The first sprite found sets the rectangle and later ones widen it: (10, 10, 20, 20) and (15,
  // 5, 40, 18) give (10, 5, 40, 20). When false is returned, rect is left untouched.
  bool found = false;
  for (const void* graphic : graphics) {
    tsr::SpriteDrawing last;
    if (!tsr::SpriteDrawLog::Find(graphic, last))
      continue;
    const tsr::RectT<float>& r = last.window;
    rect = found ? tsr::RectT<float>(std::min(rect.left, r.left), std::min(rect.top, r.top),
                                     std::max(rect.right, r.right), std::max(rect.bottom, r.bottom))
                 : r;
    // With several sprites the scale is that of the last one found, not a combination.
    if (scale)
      *scale = last.GetScale();
    found = true;
  }
  return found;
}

void DescribeButtons(std::ostream& out, const std::string& screen, const tsr::TScreen& owner,
                     const tsr::TObjectList& list) {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : list.GetObjectVector()) {
    // A disabled object is neither drawn nor clicked.
    if (!object->IsEnabled())
      continue;
    if (auto* button = dynamic_cast<tsr::TButton*>(object.Get())) {
      const tsr::RectT<float> r = owner.GetCoordConv().WorldToWindowFloat(button->GetPlacementRect(true));
      out << "button " << screen << ' ' << Name(button->GetObjectName()) << ' '
          << (button->IsGrayed() ? 1 : 0) << ' ' << r << '\n';
    }
    // Tested for buttons too, so a button that is also a container is listed first and its
    // contents after it. Nested objects are reported under the same screen name.
    if (auto* panel = dynamic_cast<const tsr::impl::TObjectContainer*>(object.Get()))
      DescribeButtons(out, screen, owner, panel->GetContainedObjects());
  }
}

void DescribeSearch(std::ostream& out, const DelveCore::GameScreen& game) {
  DelveCore::HOCollector* task = game.GetGameUI().GetHOTask();
  // Without an open task there is no "search" line at all, which differs from "search 0" for a
  // task with nothing left to list.
  if (!task || task->IsHOTaskSolved())
    return;
  DelveCore::HOCollector::Objects objects;
  task->GetAllObjectsForSearchHelp(objects);
  // The count covers all the objects of the task, but "find" lines follow only for those drawn in
  // this frame, so there can be fewer of them.
  out << "search " << objects.size() << '\n';
  for (const tsr::RefCounterPtr<DelveCore::LocObject>& object : objects) {
    std::vector<const void*> sprites;
    DelveCore::CollectGraphicSprites(object->GetImage(), sprites);
    tsr::RectT<float> r;
    if (DrawnRect(sprites, r))
      out << "find " << Name(object->Design().GetReferenceName(false)) << ' ' << r << '\n';
  }
}

void DescribeJigsaw(std::ostream& out, DelveCore::JigsawPuzzleScreen& puzzle) {
  const DelveCore::JigsawPuzzleEngine& engine = puzzle.GetJigsawEngine();
  // The cast to a reference throws std::bad_cast if the puzzle's state is of another type.
  const auto& field = dynamic_cast<const DelveCore::JigsawState&>(puzzle.GetGameState()).gameField;
  for (size_t i = 0; i < field.size(); ++i) {
    const DelveCore::JigsawTileGroup& group = field[i];
    // The group's first tile: a point well inside it takes a press meant for the group.
    const DelveCore::JigsawTile* first = group.tiles.empty() ? nullptr : &group.tiles.front();
    tsr::RectT<float> r;
    tsr::PointT<float> scale(1, 1);
    // Groups that were not drawn get no line, so the printed indices can have gaps. The
    // dynamic_cast to const void* gives the address of the complete object, whichever base the
    // pointer has.
    if (!first || !first->image ||
        !DrawnRect({dynamic_cast<const void*>(first->image->GetSprite().Get())}, r, &scale))
      continue;
    // The move that brings the unturned group to its place, in window pixels.
    const float dx = (group.destination.x - group.rect.left) * scale.x;
    // With a destination of (300, 200), a group at (250, 180) and a scale of 1.5, the move is 75
    // to the right and 30 down.
    const float dy = (group.destination.y - group.rect.top) * scale.y;
    // The point nearest the middle of the drawn box that takes a press for
    // the group, in window pixels (-1 -1 without one).
    const tsr::CoordConv conv = puzzle.GetCoordConv();
    const tsr::RectT<float> box = conv.WindowFloatToWorld(r);
    const tsr::PointT<float> middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    tsr::PointT<float> grip(-1, -1);
    double nearest = 1e9;
    // The grid has a step of 2 world units, so a part thinner than that can be missed.
    for (float y = box.top; y <= box.bottom; y += 2) {
      for (float x = box.left; x <= box.right; x += 2) {
        int hit = -1;
        const double d = std::hypot(x - middle.x, y - middle.y);
        // The distance is compared first, so the hit test runs only for points that would improve
        // the result. The hit must be this very group, because another one may cover the point.
        if (d < nearest && engine.HitTest(tsr::PointT<float>(x, y), hit) && hit == static_cast<int>(i)) {
          nearest = d;
          grip = conv.WorldToWindowFloat(tsr::PointT<float>(x, y));
        }
      }
    }
    // The fields are the index, the turn, 1 if the group is at home, the drawn box, the move and
    // the grip point.
    out << "piece " << i << ' ' << group.turn << ' ' << (engine.IsAtHome(group) ? 1 : 0) << ' ' << r << ' '
        << std::lround(dx) << ' ' << std::lround(dy) << ' ' << std::lround(grip.x) << ' '
        << std::lround(grip.y) << '\n';
  }
}

// The row of the strip, and each tile: its group, its place in the group,
// the slot it belongs on, its turn, its unturned box and a point of it that
// takes a press for its group (-1 -1 without one), in window pixels.
void DescribeDynJigsaw(std::ostream& out, DelveCore::DynJigsawPuzzleScreen& puzzle) {
  const DelveCore::DynJigsawPuzzleEngine& engine = puzzle.GetDynJigsawEngine();
  const tsr::CoordConv conv = puzzle.GetCoordConv();
  out << "row " << engine.GetGameFieldSize() << ' ' << conv.WorldToWindowFloat(engine.GetTargetArea())
      << '\n';
  const std::vector<DelveCore::DynJigsawGroup>& groups = engine.GetState().groups;
  const tsr::RectT<float>& size = engine.GetTileRect();
  for (size_t g = 0; g < groups.size(); ++g) {
    for (size_t n = 0; n < groups[g].size(); ++n) {
      const DelveCore::DynJigsawTile& tile = groups[g][n];
      // Stays -1 when no slot matches the tile's preferred position; otherwise the first match
      // ends the loop.
      int slot = -1;
      for (int k = 0; k < engine.GetGameFieldSize() && slot < 0; ++k) {
        if (DelveCore::IsDynJigsawSamePlace(tile.preferredPosition, engine.GetSlotPosition(k)))
          slot = k;
      }
      // The middle first, then a grid over the tile, turned with it.
      const double a = -tile.rotation * 3.1415926535 / 180.0;
      // The right and bottom of the tile rectangle serve as its width and height here, which holds
      // as long as it starts at 0, 0.
      const tsr::PointT<float> m(tile.position.x + size.right * 0.5f, tile.position.y + size.bottom * 0.5f);
      tsr::PointT<float> grip(-1, -1);
      for (int k = 0; k < 82; ++k) {
        // k = 0 gives the middle (5, 5). The other 81 values walk a 9 x 9 grid row by row: k = 1
        // is (1, 1), k = 9 is (9, 1), k = 10 is (1, 2) and k = 81 is (9, 9).
        const int i = k == 0 ? 5 : 1 + (k - 1) % 9, j = k == 0 ? 5 : 1 + (k - 1) / 9;
        // The offsets run from -0.4 to 0.4 of the size, so the points stay off the tile's edges:
        // at a width of 100, i = 1 gives -40 and i = 9 gives 40.
        const double dx = size.right * (i / 10.0 - 0.5), dy = size.bottom * (j / 10.0 - 0.5);
        // Turns the offset around the middle. At a rotation of 90 the angle a is -90 degrees, and
        // the offset (40, 0) becomes (0, -40).
        const tsr::PointT<float> p(static_cast<float>(m.x + dx * std::cos(a) - dy * std::sin(a)),
                                   static_cast<float>(m.y + dx * std::sin(a) + dy * std::cos(a)));
        // HitTest names a group, so the point also counts if it lands on another tile of the same
        // group. The first hit is taken, which need not be the one nearest the middle.
        if (engine.HitTest(p) == static_cast<int>(g)) {
          grip = conv.WorldToWindowFloat(p);
          break;
        }
      }
      out << "tile " << g << ' ' << n << ' ' << slot << ' ' << std::lround(tile.rotation) << ' '
          << conv.WorldToWindowFloat(engine.GetTileRect(tile)) << ' ' << std::lround(grip.x) << ' '
          << std::lround(grip.y) << '\n';
    }
  }
}

// The hint tank's shown level, its alpha and place, and where its brush is
// drawn when it is.
void DescribeHintTank(std::ostream& out, const DelveCore::GameScreen& game) {
  // An interface screen of another class has no tank to describe and gets no line.
  auto* ui = dynamic_cast<const MWGameUIScreen*>(&game.GetGameUI());
  if (!ui)
    return;
  HintTank& tank = ui->GetHintTank();
  const tsr::TButton& front = tank.GetFrontButton();
  char level[16];
  // A text such as "1.00 0.50" takes 9 of the 15 usable characters; snprintf cuts off anything
  // longer instead of writing past the buffer.
  std::snprintf(level, sizeof(level), "%.2f %.2f", tank.GetWaterLevel(), front.GetAlpha());
  out << "tank " << level << ' ' << ui->GetCoordConv().WorldToWindowFloat(front.GetPlacementRect(true))
      << '\n';
  tsr::RectT<float> r;
  if (DrawnRect({dynamic_cast<const void*>(tank.GetHintShow().GetBrush().GetSprite().Get())}, r))
    out << "brush " << r << '\n';
}

} // namespace

MWStateDump::MWStateDump(MirewoodGame& game, tsr::ScreenManager& manager, const std::string& path)
    : m_game(game), m_manager(manager), m_path(path) {
  tsr::SpriteDrawLog::SetEnabled(true);
  manager.GetContext().GetRenderer().AddSink(*this);
  manager.GetScreenEvents().AddSink(*this);
}

MWStateDump::~MWStateDump() {
  // Both event sources were given this object, so it has to be taken off them before it goes. The
  // screen manager must therefore still be alive here.
  m_manager.GetScreenEvents().RemoveSink(*this);
  m_manager.GetContext().GetRenderer().RemoveSink(*this);
  tsr::SpriteDrawLog::SetEnabled(false);
}

void MWStateDump::OnBeforeDisplay(tsr::Renderer& /*renderer*/) {
  // The count is raised before Describe reads it: with a c_Period of 30, the dump made when
  // m_frame is 60 prints "frame 61".
  if (m_frame++ % c_Period == 0)
    Write(Describe());
  // The next frame's dump holds only what that frame draws.
  tsr::SpriteDrawLog::Clear();
}

void MWStateDump::OnScreenShow(tsr::Screen& screen) {
  // A screen reported twice is listed once, and the list keeps the order in which the screens were
  // first shown.
  if (std::find(m_shown.begin(), m_shown.end(), &screen) == m_shown.end())
    m_shown.push_back(&screen);
}

void MWStateDump::OnScreenHide(tsr::Screen& screen) {
  m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), &screen), m_shown.end());
}

void MWStateDump::OnScreenRecreate(tsr::Screen& screen, tsr::Screen* replacement) {
  // The replacement takes over the old screen's place in the list, so the order of the dump does
  // not change.
  std::replace(m_shown.begin(), m_shown.end(), &screen, replacement);
  // A screen recreated without a replacement leaves a null entry, which must go because Describe
  // dereferences each one.
  m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), nullptr), m_shown.end());
}

std::string MWStateDump::Describe() const {
  std::ostringstream out;
  const tsr::VideoMode mode = m_manager.GetContext().GetWindow().GetVideoMode();
  out << "frame " << m_frame << "\nwindow " << mode.GetWidth() << ' ' << mode.GetHeight() << '\n';
  DelveCore::GameScreen* game = nullptr;
  for (tsr::Screen* screen : m_shown) {
    const std::string type = TypeName(screen, typeid(*screen));
    out << "screen " << type << '\n';
    if (auto* owner = dynamic_cast<tsr::TScreen*>(screen))
      DescribeButtons(out, type, *owner, owner->GetObjects());
    // What a message box says, on one line.
    if (auto* box = dynamic_cast<tsr::MessageScreen*>(screen)) {
      std::string text = tsr::CharConv::WToU8(box->GetMessageDefinition().text);
      std::replace(text.begin(), text.end(), '\n', ' ');
      out << "message " << text << '\n';
    }
    // The game screen counts only while it is in the shown list; otherwise the dump ends after the
    // screens, even if a game is running.
    if (screen == m_game.GetGameScreen())
      game = m_game.GetGameScreen();
  }
  DelveCore::GameRunner* runner = m_game.GetGameRunner();
  DelveCore::LocationScreen* location = game && runner ? runner->GetCurrentLocationScreen() : nullptr;
  if (!location)
    return out.str();
  out << "location " << Name(location->GetLocation().GetName()) << '\n';
  DescribeSearch(out, *game);
  DescribeHintTank(out, *game);
  auto* wrapper = dynamic_cast<DelveCore::MinigameEffectsScreen*>(location->GetExtraScreen(L"minigame"));
  // The wrapper can be present without being active, and then no puzzle is described.
  if (!wrapper || !wrapper->IsActive())
    return out.str();
  DelveCore::MinigameScreen& puzzle = wrapper->GetGameScreen();
  out << "puzzle " << TypeName(&puzzle, typeid(puzzle)) << ' ' << (puzzle.IsSolved() ? 1 : 0) << '\n';
  if (auto* jigsaw = dynamic_cast<DelveCore::JigsawPuzzleScreen*>(&puzzle))
    DescribeJigsaw(out, *jigsaw);
  if (auto* strip = dynamic_cast<DelveCore::DynJigsawPuzzleScreen*>(&puzzle))
    DescribeDynJigsaw(out, *strip);
  return out.str();
}

void MWStateDump::Write(const std::string& text) const {
  const std::string temporary = m_path + ".tmp";
  {
    // The inner block ends the stream's life, so the file is flushed and closed before it is
    // renamed.
    std::ofstream out(temporary, std::ios::trunc);
    out << text;
    if (!out)
      return;
  }
  // The dump is complete before it takes the final name. Where rename replaces an existing file
  // atomically, as on POSIX systems, a reader of m_path sees either the old dump or the new one,
  // not a partial one.
  std::rename(temporary.c_str(), m_path.c_str());
}

} // namespace Mirewood
