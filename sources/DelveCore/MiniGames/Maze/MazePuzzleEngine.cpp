/*
 * Moves a shaped player through a maze mask and decides when it has reached the finish rectangle.
 * SetPlayer takes the body's pixels and centre from a mask image, and the state stores where that
 * centre stands; drawing and hit tests subtract the centre to get back to picture coordinates. A
 * drag begins with StartMove, which fixes the grab offset that relative MoveTo calls subtract,
 * while an absolute MoveTo ignores it. The player must be set before a stored position is checked,
 * since the check lays the body over the maze.
 */
#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Imaging/Image.h>

#include <cmath>

namespace DelveCore {

namespace {

const wchar_t* const c_Kind = L"Maze";
const wchar_t* const c_Xml_PlayerImageSource = L"PlayerImageSource";
const wchar_t* const c_Xml_PlayerMask = L"PlayerMask";
// Stored positions beyond this are not location coordinates.
const float c_MaxCoordinate = 100000.0f;

using PointF = tsr::PointT<float>;

bool IsBody(const tsr::Color& c) {
  return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255;
}

// The right and bottom edges are outside: a rectangle from 10 to 20 holds 10 but not 20, and one
// of zero width holds nothing.
bool Inside(const tsr::RectT<float>& r, const PointF& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

PointF Centre(const tsr::RectT<float>& r) {
  return PointF((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

} // namespace

MazePuzzleEngine::MazePuzzleEngine(const Location& location)
    : MazePuzzleEngine(MazeArea::FromLocation(location)) {}

MazePuzzleEngine::MazePuzzleEngine(const MazeArea& area) : MinigameEngineT(c_Kind), m_area(area) {}

void MazePuzzleEngine::LoadConfiguration(const tsr::SettingsNode& node) {
  const std::wstring source = node.GetExistingString(c_Xml_PlayerImageSource);
  const std::wstring maskName = node.GetExistingString(c_Xml_PlayerMask);
  tsr::RefCounterPtr<tsr::Image> mask;
  if (!tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(maskName), mask) || !mask)
    node.ThrowInvalidChildException(c_Xml_PlayerMask);
  // The clickable shape comes from the visible picture, not from the body mask, so the two may
  // differ.
  tsr::RefCounterPtr<PieceMask> clickMask = new PieceMask(source, std::wstring());
  SetPlayer(source, *mask, *clickMask);
}

void MazePuzzleEngine::SetPlayer(const std::wstring& imageSource, const tsr::Image& bodyMask,
                                 PieceMask& clickMask) {
  // The mask is read in place unless it is compressed; then a decompressed image takes its place,
  // because the pixels are read one by one below.
  tsr::RefCounterPtr<const tsr::Image> image = &bodyMask;
  if (tsr::Image::IsCompressedPixelType(bodyMask.GetPixelType()))
    bodyMask.GetDecompressedImage(image);
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  auto body = [&](int x, int y) { return IsBody(image->GetPixelColor(tsr::PointT<int>(x, y))); };
  auto rowHasBody = [&](int y, int left, int right) {
    for (int x = left; x < right; ++x) {
      if (body(x, y))
        return true;
    }
    return false;
  };
  auto columnHasBody = [&](int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      if (body(x, y))
        return true;
    }
    return false;
  };
  // Shrink the rectangle to the rows and columns that hold body pixels. Right and bottom are
  // exclusive, so body columns 10 to 30 give left 10 and right 31.
  int left = 0, top = 0, right = width, bottom = height;
  while (top < bottom && !rowHasBody(top, left, right))
    ++top;
  while (bottom - 1 > top && !rowHasBody(bottom - 1, left, right))
    --bottom;
  while (left < right && !columnHasBody(left, top, bottom))
    ++left;
  while (left < right - 1 && !columnHasBody(right - 1, top, bottom))
    --right;
  // A mask without body pixels shrinks to nothing; the whole image then supplies the centre.
  if (right - left <= 0 || bottom - top <= 0) {
    left = top = 0;
    right = width;
    bottom = height;
  }
  // Integer halves keep the centre on a whole pixel: left 10 and right 31 give 20.
  m_centre = PointF(static_cast<float>((left + right) / 2), static_cast<float>((top + bottom) / 2));
  m_body.clear();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (body(x, y))
        m_body.emplace_back(x, y);
    }
  }
  m_imageSource = imageSource;
  m_clickMask = &clickMask;
  StartNewGame();
}

bool MazePuzzleEngine::HoldsNoGame(const MazeState& state) const {
  return state.currentPosition == PointF(-1.0f, -1.0f);
}

std::wstring MazePuzzleEngine::CheckState(const MazeState& state) const {
  const PointF p = state.currentPosition;
  // NaN passes the range comparisons, so finiteness is tested by itself, and the body is laid on
  // the maze last.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 || p.x > c_MaxCoordinate ||
      p.y > c_MaxCoordinate || !TestPlayerPosition(p, false))
    return L"the player cannot stand at the stored position";
  return std::wstring();
}

void MazePuzzleEngine::CopyGameTo(MazeState& state) const {
  state.currentPosition = m_state->currentPosition;
}

void MazePuzzleEngine::StartNewGame() {
  RestartGame();
}

void MazePuzzleEngine::RestartGame() {
  m_state->currentPosition = Centre(m_area.start);
  m_grabOffset = PointF(0, 0);
}

bool MazePuzzleEngine::IsSolved() const {
  // The unset position is ruled out first, in case the finish rectangle covers (-1, -1).
  if (m_state->currentPosition == PointF(-1.0f, -1.0f) || !Inside(m_area.finish, m_state->currentPosition))
    return false;
  // Reaching the finish is recorded in the state although the method is const, so asking is what
  // marks the puzzle solved.
  m_state->SetSolved(true);
  return true;
}

void MazePuzzleEngine::SetSolved() {
  m_state->currentPosition = Centre(m_area.finish);
  m_state->SetSolved(true);
}

// The picture's origin: a position of (200, 150) with a mask centre of (20, 30) puts it at (180,
// 120).
PointF MazePuzzleEngine::GetPlayerPos() const {
  return PointF(m_state->currentPosition.x - m_centre.x, m_state->currentPosition.y - m_centre.y);
}

bool MazePuzzleEngine::HitTestPlayer(const PointF& p) const {
  if (!m_clickMask)
    return false;
  const PointF& pos = m_state->currentPosition;
  // Rounded to the nearest picture pixel: with the picture's origin at 180, a point at 190.6 tests
  // pixel 11.
  return m_clickMask->HitTest(
      tsr::PointT<int>(static_cast<int>(std::floor(p.x - (pos.x - m_centre.x) + 0.5f)),
                       static_cast<int>(std::floor(p.y - (pos.y - m_centre.y) + 0.5f))));
}

bool MazePuzzleEngine::StartMove(const PointF& p) {
  // The offset keeps the player from jumping to the mouse: grabbed at 104 while standing at 100,
  // it follows a mouse at 110 to 106.
  m_grabOffset = PointF(p.x - m_state->currentPosition.x, p.y - m_state->currentPosition.y);
  return HitTestPlayer(p);
}

bool MazePuzzleEngine::TestPlayerPosition(const PointF& p, bool singlePoint) const {
  if (!m_area.mask)
    return true;
  if (singlePoint)
    return m_area.mask->HitTest(p);
  // The body pixels are shifted so that the mask centre falls on p; a single one outside the free
  // area rejects the place.
  for (const tsr::PointT<int>& pixel : m_body) {
    if (!m_area.mask->HitTest(PointF(pixel.x + p.x - m_centre.x, pixel.y + p.y - m_centre.y)))
      return false;
  }
  return true;
}

bool MazePuzzleEngine::MoveTo(const PointF& point, bool absolute) {
  if (IsSolved())
    return false;
  const PointF t = absolute ? point : PointF(point.x - m_grabOffset.x, point.y - m_grabOffset.y);
  // A drag tests just the target point, an absolute move the whole body there.
  if (!std::isfinite(t.x) || !std::isfinite(t.y) || std::fabs(t.x) > c_MaxCoordinate ||
      std::fabs(t.y) > c_MaxCoordinate || !TestPlayerPosition(t, !absolute))
    return false;
  PointF p = m_state->currentPosition;
  const PointF d(t.x - p.x, t.y - p.y);
  // Go one unit along the longer axis and in proportion on the other: a way of (10, 4) gives steps
  // of (1, 0.4). A way of at most one unit on both axes is taken in one step.
  PointF step = d;
  if (std::fabs(d.x) > 1 || std::fabs(d.y) > 1) {
    if (std::fabs(d.x) > std::fabs(d.y))
      step = PointF(d.x > 0 ? 1.0f : -1.0f, d.y / std::fabs(d.x));
    else
      step = PointF(d.x / std::fabs(d.y), d.y > 0 ? 1.0f : -1.0f);
  }
  // One unit a step on the longer axis: the walk ends after about that many
  // steps; the bound guards against rounding.
  const long long maxSteps = static_cast<long long>(std::fabs(d.x) + std::fabs(d.y)) + 4;
  for (long long i = 0; i < maxSteps; ++i) {
    p = PointF(p.x + step.x, p.y + step.y);
    // Multiplying by the step makes one comparison serve both directions: with step -1 and target
    // 5, 4.6 has passed it because -4.6 > -5. Passing on either axis lands on the target.
    if (p.x * step.x > t.x * step.x || p.y * step.y > t.y * step.y)
      p = t;
    // A wall on the way blocks the move even when the target is free, and the player stays where
    // it was because the position is written after the walk.
    if (m_area.mask && !m_area.mask->HitTestExact(p))
      return false;
    if (std::hypot(t.x - p.x, t.y - p.y) < 0.5f)
      break;
  }
  m_state->currentPosition = t;
  return true;
}

} // namespace DelveCore
