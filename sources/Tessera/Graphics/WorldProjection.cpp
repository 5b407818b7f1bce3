/*
 * Works out which part of a world is shown in which part of a window. WorldView holds the visible
 * world rectangle and keeps it inside the world, Viewport holds the target area and the rule for
 * differing proportions, and WorldProjection joins one of each. The resulting pair of rectangles
 * is cached for one window size; a change in the view or viewport comes back as an event that
 * clears the cache and is passed on to the projection's own sinks. A viewport may also lie in the
 * world of a parent projection, whose rectangles are then worked out first.
 */
#include <Tessera/Graphics/WorldProjection.h>

#include <Tessera/Window/Window.h>

#include <algorithm>
#include <cmath>

namespace tsr {

namespace {
RectT<float> WindowWorld(const Window& window) {
  const VideoMode mode = window.GetVideoMode();
  return RectT<float>(0, 0, float(mode.GetWidth()), float(mode.GetHeight()));
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The sum is taken in double so that
// adding 0.5 is not itself rounded to a float.
float RoundHalfUp(float v) {
  return static_cast<float>(std::floor(double(v) + 0.5));
}
} // namespace

e_ViewportRatio StringToViewportRatio(const std::wstring& text) {
  if (text == L"stripes")
    return e_ViewportRatio_Stripes;
  if (text == L"cut")
    return e_ViewportRatio_Cut;
  if (text == L"window")
    return e_ViewportRatio_Window;
  // Unknown text, including other letter case, gives None without an error.
  return e_ViewportRatio_None;
}

// WorldView

WorldView::WorldView(const RectT<float>& worldRect) : m_worldRect(worldRect) {
  SetViewWholeWorld();
}

WorldView::WorldView(const Window& window) : WorldView(WindowWorld(window)) {}

void WorldView::SetWorldRect(const RectT<float>& worldRect) {
  m_worldRect = worldRect;
  // The old view may lie outside the new world, so view size, centre, shift and zoom all start
  // afresh.
  SetViewWholeWorld();
}

void WorldView::SetViewWholeWorld() {
  m_viewSize = PointT<float>(m_worldRect.GetWidth(), m_worldRect.GetHeight());
  m_viewCenter = PointT<float>((m_worldRect.left + m_worldRect.right) * 0.5f,
                               (m_worldRect.top + m_worldRect.bottom) * 0.5f);
  m_viewShift = PointT<float>();
  m_zoom = 1.0f;
  Notify();
}

bool WorldView::SetViewRect(const RectT<float>& rect) {
  m_viewSize = PointT<float>(rect.GetWidth(), rect.GetHeight());
  m_viewCenter = PointT<float>((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
  // With zoom 1 the visible size is the given size. The result is false if the checks then had to
  // change the zoom or the shift.
  m_zoom = 1.0f;
  m_viewShift = PointT<float>();
  return CheckViewSize();
}

bool WorldView::SetViewSize(const PointT<float>& size) {
  m_viewSize = size;
  return CheckViewSize();
}

bool WorldView::SetViewZoom(float zoom) {
  m_zoom = zoom;
  return CheckViewSize();
}

bool WorldView::SetViewCenter(const PointT<float>& center) {
  m_viewCenter = center;
  // A shift left from an earlier correction belonged to the old centre and would displace the new
  // one.
  m_viewShift = PointT<float>();
  return CheckViewPosition();
}

bool WorldView::SetViewShift(const PointT<float>& shift) {
  m_viewShift = shift;
  return CheckViewPosition();
}

RectT<float> WorldView::GetViewRect() const {
  const float width = m_viewSize.x / m_zoom;
  const float height = m_viewSize.y / m_zoom;
  float left = m_viewCenter.x - width * 0.5f + m_viewShift.x;
  float top = m_viewCenter.y - height * 0.5f + m_viewShift.y;
  // Only the corner is rounded; right and bottom follow from the unrounded size, so the extent
  // does not vary as the view moves.
  if (m_integerPosition && m_zoom == 1.0f) {
    left = RoundHalfUp(left);
    top = RoundHalfUp(top);
  }
  return RectT<float>(left, top, left + width, top + height);
}

PointT<float> WorldView::MapWorldPointToRect(const PointT<float>& point, const RectT<float>& rect) const {
  return Viewport::MapPoint(point, m_worldRect, rect);
}

bool WorldView::CheckViewPosition() {
  bool corrected = false;
  // Only the shift moves; when the view is larger than the world the right
  // (bottom) edge wins.
  auto check = [&corrected](float low, float high, float center, float half, float& shift) {
    // With a world from 0 to 100, centre 10 and half 20, the view would start at -10; the shift
    // becomes 0 + 20 - 10 = 10 and the view covers 0 to 40.
    if (low > center + shift - half) {
      shift = low + half - center;
      corrected = true;
    }
    if (center + shift + half > high) {
      shift = high - half - center;
      corrected = true;
    }
  };
  check(m_worldRect.left, m_worldRect.right, m_viewCenter.x, 0.5f * (m_viewSize.x / m_zoom), m_viewShift.x);
  check(m_worldRect.top, m_worldRect.bottom, m_viewCenter.y, 0.5f * (m_viewSize.y / m_zoom), m_viewShift.y);
  // Sent even when nothing was corrected, because the setters that end here have already changed
  // the view.
  Notify();
  return !corrected;
}

bool WorldView::CheckViewSize() {
  bool corrected = false;
  const RectT<float> visible = GetViewRect();
  const float worldWidth = m_worldRect.GetWidth();
  const float worldHeight = m_worldRect.GetHeight();
  if (visible.GetWidth() > worldWidth || visible.GetHeight() > worldHeight) {
    // The larger ratio makes both sides fit: a 200 x 100 view of a 100 x 100 world gets zoom 2 and
    // shows 100 x 50.
    m_zoom = std::max(m_viewSize.x / worldWidth, m_viewSize.y / worldHeight);
    corrected = true;
  }
  // m_zoomLimits is the smallest share of the world's width that may be visible. At 0.5, a view
  // 100 wide on a world 100 wide with zoom 4 shows 25, less than 50, so the zoom drops to 2.
  if (worldWidth * m_zoomLimits > visible.GetWidth()) {
    m_zoom = m_viewSize.x / (worldWidth * m_zoomLimits);
    corrected = true;
  }
  // Runs after the zoom is settled, since the visible half sizes depend on it. It is called apart
  // from the && below so that a corrected zoom cannot skip the position check and its Notify.
  const bool positionKept = CheckViewPosition();
  return !corrected && positionKept;
}

// Viewport

Viewport::Viewport(e_ViewportRatio ratio) : m_ratio(ratio) {}

Viewport::Viewport(const Viewport& other)
    : EventSourceT<ViewportEventSink>(other), m_ratio(other.m_ratio),
      m_relativeToWindow(other.m_relativeToWindow), m_windowFractions(other.m_windowFractions),
      m_parent(other.m_parent), m_rectInParent(other.m_rectInParent),
      m_limitViewToWindowDifference(other.m_limitViewToWindowDifference), m_maxDifX(other.m_maxDifX),
      m_maxDifY(other.m_maxDifY), m_anchor(other.m_anchor) {}

Viewport& Viewport::operator=(const Viewport& other) {
  m_ratio = other.m_ratio;
  m_relativeToWindow = other.m_relativeToWindow;
  m_windowFractions = other.m_windowFractions;
  // The copy refers to the same parent projection, not to a duplicate of it.
  m_parent = other.m_parent;
  m_rectInParent = other.m_rectInParent;
  m_limitViewToWindowDifference = other.m_limitViewToWindowDifference;
  m_maxDifX = other.m_maxDifX;
  m_maxDifY = other.m_maxDifY;
  m_anchor = other.m_anchor;
  // No Notify here: an owner that caches results must drop them itself, as WorldProjection's
  // assignment does.
  return *this;
}

Viewport::~Viewport() = default;

// Edges are shares of the window size: (0.5, 0, 1, 1) in a window 800 wide covers x from 400 to
// 800.
void Viewport::SetViewport(const RectT<float>& windowFractions) {
  m_relativeToWindow = true;
  m_windowFractions = windowFractions;
  Notify();
}

void Viewport::SetViewportToFullWindow() {
  SetViewport(RectT<float>(0, 0, 1, 1));
}

void Viewport::SetViewport(WorldProjection& parent, const RectT<float>& rectInParentWorld) {
  m_relativeToWindow = false;
  m_parent = &parent;
  m_rectInParent = rectInParentWorld;
  Notify();
}

// Read only by the Window rule in AdjustRatio. The anchor is a share of each rectangle's size, and
// the two limits are shares of the world's size.
void Viewport::SetWindowModeParams(bool limit, const PointT<float>& anchor, float maxDifX, float maxDifY) {
  m_limitViewToWindowDifference = limit;
  m_anchor = anchor;
  m_maxDifX = maxDifX;
  m_maxDifY = maxDifY;
}

void Viewport::GetWindowModeParams(bool* limit, PointT<float>* anchor, float* maxDifX, float* maxDifY) const {
  if (limit)
    *limit = m_limitViewToWindowDifference;
  if (anchor)
    *anchor = m_anchor;
  if (maxDifX)
    *maxDifX = m_maxDifX;
  if (maxDifY)
    *maxDifY = m_maxDifY;
}

PointT<float> Viewport::MapPoint(const PointT<float>& point, const RectT<float>& from,
                                 const RectT<float>& to) {
  // The from rectangle must have a width and height other than zero. For example, x = 25 in 0 to
  // 100 lands at 250 in 200 to 400.
  return PointT<float>((point.x - from.left) / from.GetWidth() * to.GetWidth() + to.left,
                       (point.y - from.top) / from.GetHeight() * to.GetHeight() + to.top);
}

RectT<float> Viewport::MapRect(const RectT<float>& rect, const RectT<float>& from, const RectT<float>& to) {
  const PointT<float> a = MapPoint(PointT<float>(rect.left, rect.top), from, to);
  const PointT<float> b = MapPoint(PointT<float>(rect.right, rect.bottom), from, to);
  return RectT<float>(a.x, a.y, b.x, b.y);
}

// Stripes alters the window rectangle to suit the world, Cut alters the world to suit the window,
// and None leaves both, which may stretch the picture.
void Viewport::AdjustRatio(RectT<float>& world, RectT<float>& window) const {
  switch (m_ratio) {
  case e_ViewportRatio_Stripes:
    window = window.KeepRatio(world.GetWidth(), world.GetHeight());
    break;
  case e_ViewportRatio_Cut:
    world = world.KeepRatio(window.GetWidth(), window.GetHeight());
    break;
  case e_ViewportRatio_Window: {
    const float worldWidth = world.GetWidth();
    const float worldHeight = world.GetHeight();
    // Too great a difference falls back to the Cut rule: a world 1000 wide in a window 700 wide
    // differs by 0.3, which reaches a limit of 0.25.
    if (m_limitViewToWindowDifference && ((worldWidth - window.GetWidth()) / worldWidth >= m_maxDifX ||
                                          (worldHeight - window.GetHeight()) / worldHeight >= m_maxDifY)) {
      world = world.KeepRatio(window.GetWidth(), window.GetHeight());
      break;
    }
    // The world takes the window's size, so one unit is one pixel, and the anchor points are made
    // to meet. World 0 to 1000, window 0 to 800 and anchor 0.5 give dx = 500 - 400 = 100 and a
    // world of 100 to 900. Rounding down keeps the offset whole.
    const float dx =
        std::floor((world.left + worldWidth * m_anchor.x) - (window.left + window.GetWidth() * m_anchor.x));
    const float dy =
        std::floor((world.top + worldHeight * m_anchor.y) - (window.top + window.GetHeight() * m_anchor.y));
    world = RectT<float>(window.left + dx, window.top + dy, window.right + dx, window.bottom + dy);
    break;
  }
  default:
    break;
  }
}

bool Viewport::GetMapRects(const WorldView& view, const PointT<int>& windowSize, RectT<float>* worldRect,
                           RectT<float>* windowRect) const {
  if (windowSize.x <= 0 || windowSize.y <= 0)
    return false;
  RectT<float> world;
  RectT<float> window;
  // Without a parent the window fractions apply, whatever the flag says.
  if (m_relativeToWindow || !m_parent) {
    world = view.GetViewRect();
    if (world.GetWidth() <= 0 || world.GetHeight() <= 0)
      return false;
    const float w = float(windowSize.x);
    const float h = float(windowSize.y);
    window = RectT<float>(w * m_windowFractions.left, h * m_windowFractions.top, w * m_windowFractions.right,
                          h * m_windowFractions.bottom);
  } else {
    RectT<float> parentWorld;
    RectT<float> parentWindow;
    if (!m_parent->GetMapRects(windowSize, &parentWorld, &parentWindow))
      return false;
    // The parent's pair gives the scale and offset for its world coordinates. The result is
    // clipped below to the whole window, not to the parent's area.
    window = MapRect(m_rectInParent, parentWorld, parentWindow);
    world = view.GetViewRect();
  }
  AdjustRatio(world, window);
  RectT<float> clipped;
  if (!window.Intersects(RectT<float>(0, 0, float(windowSize.x), float(windowSize.y)), &clipped))
    return false;
  // The clipped part goes back through the unclipped pair, which keeps the scale: window -100 to
  // 100 showing world 0 to 200 is clipped to 0 to 100 and shows world 100 to 200.
  const RectT<float> visible = MapRect(clipped, window, world);
  if (worldRect)
    *worldRect = visible;
  if (windowRect)
    *windowRect = clipped;
  return true;
}

// WorldProjection

WorldProjection::WorldProjection(const Window& window) : m_view(window), m_viewport(e_ViewportRatio_None) {
  Subscribe();
}

WorldProjection::WorldProjection(const RectT<float>& worldRect) : m_view(worldRect) {
  Subscribe();
}

WorldProjection::WorldProjection(const WorldView& view) : m_view(view) {
  Subscribe();
}

WorldProjection::WorldProjection(const WorldProjection& other)
    : VirtualRefCounter(), RefCounter(), EventSourceT<WorldProjectionEventSink>(other), WorldViewEventSink(),
      ViewportEventSink(), m_view(other.m_view), m_viewport(other.m_viewport) {
  // The copied view and viewport must report to this object, so it subscribes itself to its own
  // members.
  Subscribe();
}

WorldProjection& WorldProjection::operator=(const WorldProjection& other) {
  m_view = other.m_view;
  m_viewport = other.m_viewport;
  // The cached rectangles belong to the previous view. Sinks are not signalled by an assignment.
  ClearCache();
  return *this;
}

WorldProjection::~WorldProjection() {
  m_view.RemoveSink(*this);
  m_viewport.RemoveSink(*this);
}

void WorldProjection::Subscribe() {
  m_view.AddSink(*this);
  m_viewport.AddSink(*this);
}

bool WorldProjection::GetMapRects(const PointT<int>& windowSize, RectT<float>* worldRect,
                                  RectT<float>* windowRect) const {
  if (windowSize.x <= 0 || windowSize.y <= 0)
    return false;
  // The size is the only key, as other changes clear the cache through the events. On failure the
  // viewport writes no output, so the earlier entry stays valid for its own size.
  if (windowSize != m_cacheSize) {
    if (!m_viewport.GetMapRects(m_view, windowSize, &m_cacheWorld, &m_cacheWindow))
      return false;
    m_cacheSize = windowSize;
  }
  if (worldRect)
    *worldRect = m_cacheWorld;
  if (windowRect)
    *windowRect = m_cacheWindow;
  return true;
}

CoordConv WorldProjection::GetCoordConv(const Window& window) const {
  const VideoMode mode = window.GetVideoMode();
  RectT<float> world;
  RectT<float> windowRect;
  if (GetMapRects(PointT<int>(mode.GetWidth(), mode.GetHeight()), &world, &windowRect))
    return CoordConv(world, windowRect);
  // With nothing to show, points map to themselves; the caller gets no other sign of it.
  return CoordConv(RectT<float>(0, 0, 1, 1), RectT<float>(0, 0, 1, 1));
}

void WorldProjection::OnWorldViewChanged(WorldView& /*view*/) {
  // Cleared before the signal, so a sink that asks for the rectangles while handling it gets new
  // ones.
  ClearCache();
  Signal(&WorldProjectionEventSink::OnWorldProjectionChanged, *this,
         static_cast<unsigned int>(WorldProjectionEventSink::c_ViewChanged));
}

void WorldProjection::OnViewportChanged(Viewport& /*viewport*/) {
  ClearCache();
  Signal(&WorldProjectionEventSink::OnWorldProjectionChanged, *this,
         static_cast<unsigned int>(WorldProjectionEventSink::c_ViewportChanged));
}

} // namespace tsr
