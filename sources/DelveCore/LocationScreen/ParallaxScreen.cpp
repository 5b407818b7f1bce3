/*
 * Keeps the projections of the parallax levels scrolling and zooming in step. SetViewCenter and
 * SetZoom either apply a change at once or hand it to an animator, which CalcScene advances; both
 * ways end in SetViewCenterImpl and SetZoomImpl. The zoom and visible width in m_coord must match
 * the projections, because the scroll ranges that link the levels are computed from them.
 */
#include <DelveCore/LocationScreen/ParallaxScreen.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

ParallaxScreen::ParallaxScreen(bool withParallax, tsr::GameContext& context, tsr::ProgressInfo progress,
                               const tsr::TScreenSettings& settings)
    : TScreen(context, progress, settings), m_withParallax(withParallax), m_scroll(*this), m_zoom(*this) {
  SetProjections();
  GetWindow().AddSink(*this);
}

ParallaxScreen::~ParallaxScreen() {
  // The window was given a reference to this object, so it is withdrawn before the members go.
  GetWindow().RemoveSink(*this);
  m_projections.clear();
}

void ParallaxScreen::SetProjections() {
  // The single projection is built once from the standard size; later window mode changes leave it
  // as it is.
  if (!m_withParallax) {
    if (m_projections.empty()) {
      const tsr::PointT<float> size = m_coord.GetStandardSize();
      m_projections.push_back(new tsr::WorldProjection(tsr::RectT<float>(0.0f, 0.0f, size.x, size.y)));
      m_projections.back()->GetViewport().SetRatioMode(tsr::e_ViewportRatio_Cut);
    }
    return;
  }
  const tsr::RectT<float> view = m_coord.GetViewRect(GetWindow().GetVideoMode());
  m_coord.SetVisibleWidth(view.GetWidth());
  for (int level = 0; level < ParallaxCoord::c_LevelCount; ++level) {
    const tsr::RectT<float> world = m_coord.GetWorldRect(level);
    // Later calls reuse the projections and only replace their view, so references from
    // GetLevelProjection stay valid across a mode change.
    if (static_cast<int>(m_projections.size()) <= level)
      m_projections.push_back(new tsr::WorldProjection(world));
    tsr::WorldProjection& projection = *m_projections[level];
    projection.GetWorldView().SetViewRect(view);
    projection.GetViewport().SetRatioMode(tsr::e_ViewportRatio_Cut);
  }
}

void ParallaxScreen::OnWindowModeChanged(tsr::Window& /*window*/, int /*change*/) {
  SetProjections();
}

tsr::WorldProjection& ParallaxScreen::GetLevelProjection(int level) const {
  return *m_projections[std::max(0, std::min(level, GetFrontLevel()))];
}

tsr::CoordConv ParallaxScreen::GetLevelCoordConv(int level) const {
  return GetLevelProjection(level).GetCoordConv(GetWindow());
}

const tsr::WorldProjection& ParallaxScreen::GetWorldProjection() const {
  return GetLevelProjection(GetFrontLevel());
}

void ParallaxScreen::CalcScene() {
  TScreen::CalcScene();
  const float dt = GetClock().GetTimeDelta();
  // The zoom comes second and pins its world point to a fixed window point, so while both run it
  // has the last word on the view centre.
  m_scroll.CalcScene(dt);
  m_zoom.CalcScene(dt);
}

bool ParallaxScreen::SetViewCenter(int level, float x, e_ViewChangeSpeed speed, float customSpeed) {
  if (speed == e_ViewChangeSpeed_Immediate) {
    // Cancel only clears the running flag: OnSmoothScrollOver is not called for the scroll dropped
    // here.
    m_scroll.Cancel();
    const float y = GetLevelProjection(level).GetWorldView().GetViewCenter().y;
    return SetViewCenterImpl(level, tsr::PointT<float>(x, y));
  }
  m_scroll.Start(level, x, speed, customSpeed);
  return true;
}

void ParallaxScreen::SetZoom(float zoom, int level, const tsr::PointT<float>& worldPoint,
                             e_ViewChangeSpeed speed, float customSpeed) {
  // Clamped before the branch, so the animator also gets a goal the views can reach.
  zoom = ClampZoom(zoom);
  if (speed == e_ViewChangeSpeed_Immediate) {
    m_zoom.Cancel();
    // The window point is taken while the old zoom still applies; it is the spot the world point
    // has to return to.
    SetZoomImpl(zoom, level, worldPoint, GetLevelCoordConv(level).WorldToWindowFloat(worldPoint));
    return;
  }
  m_zoom.Start(zoom, level, worldPoint, speed, customSpeed);
}

bool ParallaxScreen::SetViewCenterImpl(int level, const tsr::PointT<float>& center) {
  // Offsets from the common centre scale with the scroll ranges, so levels reach their edges
  // together. With the default widths and a view 1024 wide, front centre 2988 (1750 + 1238) puts
  // the back level at 1853; both views then end exactly at their world's right edge, 3500 and
  // 2365.
  const float c = m_coord.GetCenter();
  const float fromRange = m_coord.GetScrollRange(level);
  bool moved = false;
  for (int i = 0; i <= GetFrontLevel(); ++i) {
    tsr::WorldView& view = m_projections[i]->GetWorldView();
    const tsr::PointT<float> before = view.GetViewCenter();
    // A level no wider than the view cannot scroll: it stays centred.
    const float x = i == level         ? center.x
                    : fromRange > 0.0f ? c + (center.x - c) * m_coord.GetScrollRange(i) / fromRange
                                       : c;
    view.SetViewCenter(tsr::PointT<float>(x, center.y));
    // Read back because the view may not take the requested centre, for instance at the world
    // edge.
    const tsr::PointT<float> after = view.GetViewCenter();
    moved = moved || after.x != before.x || after.y != before.y;
  }
  return moved;
}

void ParallaxScreen::SetZoomImpl(float zoom, int level, const tsr::PointT<float>& worldPoint,
                                 const tsr::PointT<float>& windowPoint) {
  for (const tsr::RefCounterPtr<tsr::WorldProjection>& projection : m_projections)
    projection->GetWorldView().SetViewZoom(zoom);
  // Must precede SetViewCenterImpl, which derives the other levels' positions from the scroll
  // ranges at the new zoom.
  m_coord.SetZoom(zoom);
  // If the window point shows x = 1900 after zooming but should show 2000, the centre moves by
  // +100.
  const tsr::PointT<float> shown = GetLevelCoordConv(level).WindowFloatToWorld(windowPoint);
  const tsr::PointT<float> center = GetLevelProjection(level).GetWorldView().GetViewCenter();
  SetViewCenterImpl(level,
                    tsr::PointT<float>(center.x + worldPoint.x - shown.x, center.y + worldPoint.y - shown.y));
}

float ParallaxScreen::ClampZoom(float zoom) const {
  float lowest = 0.0f;
  float highest = 0.0f;
  bool first = true;
  for (const tsr::RefCounterPtr<tsr::WorldProjection>& projection : m_projections) {
    const tsr::WorldView& view = projection->GetWorldView();
    const tsr::RectT<float>& world = view.GetWorldRect();
    const tsr::PointT<float>& size = view.GetViewSize();
    if (world.GetWidth() <= 0.0f || world.GetHeight() <= 0.0f)
      continue;
    // The limits of all levels are intersected: the greatest lower bound and the smallest upper
    // bound count. A level 1230 x 600 under a view of 1024 x 600 gives max(0.83, 1) = 1, so here
    // the height sets the bound.
    const float low = std::max(size.x / world.GetWidth(), size.y / world.GetHeight());
    const float high = size.x / (world.GetWidth() * view.GetViewZoomLimits());
    lowest = first ? low : std::max(lowest, low);
    highest = first ? high : std::min(highest, high);
    first = false;
  }
  // Without a usable level the zoom passes unchanged; a NaN, which differs from itself, becomes
  // the lowest zoom.
  if (first || !(zoom == zoom))
    return first ? zoom : lowest;
  // If the bounds cross, the lower one wins.
  return std::max(lowest, std::min(zoom, std::max(lowest, highest)));
}

} // namespace DelveCore
