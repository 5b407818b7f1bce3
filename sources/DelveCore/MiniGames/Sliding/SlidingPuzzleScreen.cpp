/*
 * Puts a sliding puzzle on the screen and turns mouse clicks into moves. The engine owns the
 * layout, and m_tiles mirrors it with one image slot per cell in row-major order, null where a
 * cell shows nothing. A click goes through HitTest to the engine, which moves the tile at once;
 * StartSlide then records the animation that CalcScene advances frame by frame. Until the slide
 * ends, m_tiles lags one move behind the engine, so further clicks are ignored and the puzzle does
 * not count as solved.
 */
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>

#include <cmath>

namespace DelveCore {

namespace {
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;
} // namespace

SlidingPuzzleScreen::SlidingPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                         tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path) {
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  tsr::RefCounterPtr<tsr::SettingsNode> centreNode;
  properties->GetExistingChild(L"GameFieldCenter", true, centreNode);
  tsr::RectPlacement placement;
  tsr::LoadRectPlacement(*centreNode, placement);
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  const tsr::RelPosOrigin origin = placement.GetPositionOrigin();
  const PointF position = placement.GetPosition(false);
  m_centre = PointF(position.x + tsr::impl::GetRelPosOrigin(origin.horizontal, screen),
                    position.y + tsr::impl::GetRelPosOrigin(origin.vertical, screen));
  m_slideSpeed = properties->Get(L"SlideSpeed", 2.0f);

  const tsr::TObjectList& objects = GetObjects();
  objects.GetObject(L"Front", m_front);
  objects.GetExistingObject(L"WrongClick", m_wrongClick);
  objects.GetExistingObject(L"RightClick", m_rightClick);
  objects.GetExistingObject(L"Slide", m_slide);

  // BuildTileImages needs the field size and tile names from the engine, the tile size from
  // LoadSamples, and m_centre and m_front from above, so it must come last.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/SlidingPuzzle"));
  LoadSamples();
  BuildTileImages();
}

// The tile clones were added to the screen's object list, so they are released from it here and
// not just dropped with m_tiles.
SlidingPuzzleScreen::~SlidingPuzzleScreen() {
  for (Image& tile : m_tiles) {
    if (tile)
      GetObjects().ReleaseObject(tile.Get());
  }
}

void SlidingPuzzleScreen::LoadSamples() {
  m_sampleList = tsr::TObjectList::CreateOneType(*this, GetObjectNode().GetPath() + L"/SampleImages/TImage",
                                                 tsr::ProgressInfo::NoProgress());
  for (const tsr::RefCounterPtr<tsr::TObject>& object : m_sampleList->GetObjectVector()) {
    tsr::TImage* image = dynamic_cast<tsr::TImage*>(object.Get());
    if (!image)
      continue;
    m_samples[image->GetObjectName()] = image;
    // The first sample image sets the cell size for the whole field; the sizes of later ones are
    // not looked at.
    if (m_tileWidth == 0 && m_tileHeight == 0) {
      m_tileWidth = static_cast<float>(image->GetSprite()->GetWidth());
      m_tileHeight = static_cast<float>(image->GetSprite()->GetHeight());
    }
  }
}

void SlidingPuzzleScreen::BuildTileImages() {
  // Old clones leave the object list before m_tiles forgets them; otherwise a rebuild would leave
  // them beside the new ones.
  for (Image& tile : m_tiles) {
    if (tile)
      GetObjects().ReleaseObject(tile.Get());
  }
  m_tiles.clear();
  const Point size = m_engine.GetState().fieldSize;
  // Half the field's extent is taken from the centre: with 4 columns of width 100 and a centre at
  // x = 500, the left edge is 500 - 200 = 300.
  m_corner = PointF(m_centre.x - size.x * m_tileWidth * 0.5f, m_centre.y - size.y * m_tileHeight * 0.5f);
  std::vector<Image> added;
  for (int row = 0; row < size.y; ++row) {
    for (int column = 0; column < size.x; ++column) {
      auto sample = m_samples.find(m_engine.GetTile(Point(column, row)));
      Image tile;
      if (sample != m_samples.end()) {
        tile = static_cast<tsr::TImage*>(sample->second->Clone());
        // In the field's own units, where the hit test looks, however much
        // of the screen the window shows later.
        tile->GetSprite()
            ->Placement()
            .SetPositionOrigin(tsr::RelPosOrigin())
            .SetTranslation(m_corner.x + column * m_tileWidth, m_corner.y + row * m_tileHeight);
        added.push_back(tile);
      }
      // Pushed even when null, so that the index column + size.x * row stays right for the cells
      // after it.
      m_tiles.push_back(tile);
    }
  }
  GetObjects().AddObjects(added, m_front.Get());
}

Point SlidingPuzzleScreen::HitTest(const Point& windowPoint) const {
  const PointF p = GetCoordConv().WindowToWorld(windowPoint);
  const Point size = m_engine.GetState().fieldSize;
  if (m_tileWidth <= 0 || m_tileHeight <= 0)
    return Point(-1, -1);
  // Floor, not a plain cast, keeps out clicks just beside the field: 10 units left of the corner
  // with width 100 gives -0.1, which floors to -1 and is rejected, while a cast would give column
  // 0.
  const int column = static_cast<int>(std::floor((p.x - m_corner.x) / m_tileWidth));
  const int row = static_cast<int>(std::floor((p.y - m_corner.y) / m_tileHeight));
  if (column < 0 || row < 0 || column >= size.x || row >= size.y)
    return Point(-1, -1);
  return Point(column, row);
}

Point SlidingPuzzleScreen::GetCellWindowPoint(const Point& cell) const {
  const PointF world(m_corner.x + (cell.x + 0.5f) * m_tileWidth, m_corner.y + (cell.y + 0.5f) * m_tileHeight);
  const PointF window = GetCoordConv().WorldToWindowFloat(world);
  return Point(static_cast<int>(window.x), static_cast<int>(window.y));
}

void SlidingPuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                            const tsr::MouseInputButtonEvent& event) {
  if (IsSliding() || m_engine.IsSolved())
    return;
  const Point cell = HitTest(event.GetHitTestInfo().GetMousePosition());
  const e_SlideDirection direction = m_engine.Click(cell);
  if (direction == e_SlideDirection_None) {
    m_wrongClick->PlaySound(true);
    return;
  }
  m_rightClick->PlaySound(true);
  StartSlide(cell, direction);
}

void SlidingPuzzleScreen::StartSlide(const Point& cell, e_SlideDirection direction) {
  // Indexed by the enum's values, None to Left; y grows downwards, so Up is (0, -1).
  static const PointF directions[] = {PointF(0, 0), PointF(0, -1), PointF(1, 0), PointF(0, 1), PointF(-1, 0)};
  m_slideDirection = directions[direction];
  const std::size_t index = static_cast<std::size_t>(cell.x + m_engine.GetState().fieldSize.x * cell.y);
  if (direction == e_SlideDirection_None || index >= m_tiles.size() || !m_tiles[index]) {
    // A tile without an image moves in the engine only.
    if (index < m_tiles.size() && direction != e_SlideDirection_None)
      BuildTileImages();
    m_slideCell = Point(-1, -1);
    return;
  }
  m_slideCell = cell;
  const PointF t = m_tiles[index]->GetSprite()->Placement().GetTranslation();
  // The target lies exactly one cell from the present position; the axis without motion keeps its
  // value, which the end test in CalcScene relies on.
  m_slideTarget = PointF(t.x + m_slideDirection.x * m_tileWidth, t.y + m_slideDirection.y * m_tileHeight);
}

void SlidingPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  if (!IsSliding())
    return;
  m_slide->PlaySound(true);
  const Point size = m_engine.GetState().fieldSize;
  const std::size_t index = static_cast<std::size_t>(m_slideCell.x + size.x * m_slideCell.y);
  tsr::RectPlacement& placement = m_tiles[index]->GetSprite()->Placement();
  const float dt = FrameTime();
  PointF t = placement.GetTranslation();
  // Speed counts in cells per unit of frame time, so a value of 2 crosses one cell in 0.5 units.
  t.x += m_slideDirection.x * dt * m_slideSpeed * m_tileWidth;
  t.y += m_slideDirection.y * dt * m_slideSpeed * m_tileHeight;
  // Multiplying by the direction's sign lets one test catch overshoot both ways: moving left (-1)
  // to 100 and standing at 95, -95 > -100 holds and x snaps to 100. On the idle axis both sides
  // are 0 and nothing changes.
  if (t.x * m_slideDirection.x > m_slideTarget.x * m_slideDirection.x)
    t.x = m_slideTarget.x;
  if (t.y * m_slideDirection.y > m_slideTarget.y * m_slideDirection.y)
    t.y = m_slideTarget.y;
  placement.SetTranslation(t);
  if (std::hypot(t.x - m_slideTarget.x, t.y - m_slideTarget.y) < 0.00001f) {
    m_slide->StopSound();
    const Point other(m_slideCell.x + static_cast<int>(std::floor(m_slideDirection.x + 0.5f)),
                      m_slideCell.y + static_cast<int>(std::floor(m_slideDirection.y + 0.5f)));
    // Only now do the images catch up with the move the engine made at the click, so the image's
    // index again matches its cell.
    std::swap(m_tiles[index], m_tiles[static_cast<std::size_t>(other.x + size.x * other.y)]);
    m_slideCell = Point(-1, -1);
  }
}

bool SlidingPuzzleScreen::IsSolved() const {
  return !IsSliding() && m_engine.IsSolved();
}

void SlidingPuzzleScreen::SetSolved() {
  // A running slide ends: the images are rebuilt in the solved layout.
  m_slideCell = Point(-1, -1);
  m_slide->StopSound();
  m_engine.SetSolved();
  BuildTileImages();
}

void SlidingPuzzleScreen::SetGameState(MinigameState& state) {
  m_slideCell = Point(-1, -1);
  m_engine.SetGameState(state);
  BuildTileImages();
}

void SlidingPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<SlidingPuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
