/*
 * Scrolls the contents of a panel vertically at a constant speed and starts over once they have
 * passed out of view. The constructor measures the children once to get the content height and
 * start offset; after that CalcScene either advances m_scrollOffset by the clock's time delta or
 * puts it back to the start. GetPlacementRect adds that offset, while Render draws through a
 * projection fixed to the unscrolled rectangle. A ScrollSpeed of zero skips the measuring, the
 * stepping and the extra projection.
 */
#include <Tessera/Game/Objects/TScrollPanel.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

#include <algorithm>
#include <cmath>

namespace tsr {

namespace {

const wchar_t* const c_Xml_TScrollPanelWidth = L"Width{os}";
const wchar_t* const c_Xml_TScrollPanelHeight = L"Height{os}";
const wchar_t* const c_Xml_TScrollPanelScrollSpeed = L"ScrollSpeed";

} // namespace

TScrollPanel::TScrollPanel(Screen& screen, SettingsNode& node)
    : TPanel(screen, node, ProgressInfo::NoProgress()) {
  if (GetWidth() == 0.0f)
    node.ThrowInvalidChildException(c_Xml_TScrollPanelWidth);
  if (GetHeight() == 0.0f)
    node.ThrowInvalidChildException(c_Xml_TScrollPanelHeight);
  m_scrollSpeed = node.Get(c_Xml_TScrollPanelScrollSpeed, 0.0f);
  CalcScrollParams();
  m_scrollOffset = m_startOffset;
  // Registered after the checks that can throw: a failed constructor runs no TScrollPanel
  // destructor, so RemoveSink would not be reached.
  screen.GetEvents().AddSink(*this);
}

TScrollPanel::~TScrollPanel() {
  GetScreen().GetEvents().RemoveSink(*this);
  m_projection = nullptr;
}

TObject* TScrollPanel::Clone() const {
  return new TScrollPanel(GetScreen(), GetObjectNode());
}

RectT<float> TScrollPanel::GetPlacementRect(bool censored) const {
  RectT<float> rect = TPanel::GetPlacementRect(censored);
  rect.top += m_scrollOffset;
  rect.bottom += m_scrollOffset;
  return rect;
}

bool TScrollPanel::IsScrollLoopFinished() const {
  // The distance is the content height plus the panel height, so the contents cross from beyond
  // one edge to beyond the other.
  return m_scrollSpeed == 0.0f || std::fabs(m_scrollOffset - m_startOffset) > m_contentsHeight + GetHeight();
}

void TScrollPanel::CalcScrollBounds(const TPanel& panel, float& top, float& bottom, bool& found) {
  for (const RefCounterPtr<TObject>& object : panel.GetObjectList().GetObjectVector()) {
    // A nested panel counts through its children, not through its own rectangle.
    if (const auto* nested = dynamic_cast<const TPanel*>(object.Get())) {
      CalcScrollBounds(*nested, top, bottom, found);
      continue;
    }
    const RefCounterPtr<Graphic> graphic = object->GetGraphic();
    if (!graphic)
      continue;
    const RectT<float> rect = graphic->GetPlacementRect(true);
    // The first rectangle replaces the zero defaults; merging with them would stretch contents at
    // 50 to 80 into 0 to 80.
    if (found) {
      top = std::min(top, rect.top);
      bottom = std::max(bottom, rect.bottom);
    } else {
      top = rect.top;
      bottom = rect.bottom;
      found = true;
    }
  }
}

void TScrollPanel::CalcScrollParams() {
  if (m_scrollSpeed == 0.0f)
    return;
  float top = 0.0f;
  float bottom = 0.0f;
  bool found = false;
  CalcScrollBounds(*this, top, bottom, found);
  const float panelTop = TPanel::GetPlacementRect(true).top;
  top -= panelTop;
  bottom -= panelTop;
  if (!found)
    top = bottom = 0.0f;
  m_contentsHeight = std::max(0.0f, bottom - top);
  // Contents start just outside the edge they enter by. With panel height 100 and contents from 10
  // to 60, a negative speed starts at 100 - 10 = 90, which puts their top at the bottom edge; a
  // positive speed starts at -60, which puts their bottom at the top edge.
  m_startOffset = m_scrollSpeed < 0.0f ? GetHeight() - top : -bottom;
}

// The contents move with the offset, and their hit areas with them.
void TScrollPanel::StartScroll() {
  m_scrollOffset = m_startOffset;
  GetScreen().GetControlHitIndex().ClearAreas();
}

void TScrollPanel::Scroll(float seconds) {
  m_scrollOffset += m_scrollSpeed * seconds;
  GetScreen().GetControlHitIndex().ClearAreas();
}

void TScrollPanel::CalcScene() {
  if (m_scrollSpeed != 0.0f) {
    if (IsScrollLoopFinished())
      StartScroll();
    else
      Scroll(GetScreen().GetClock().GetTimeDelta());
  }
  TPanel::CalcScene();
}

RefCounterPtr<WorldProjection> TScrollPanel::GetProjection() {
  const RectT<float> rect = TPanel::GetPlacementRect(true);
  // Reused until the panel itself moves or changes size; scrolling does not alter this rectangle.
  if (m_projection && m_projection->GetViewRect() == rect)
    return m_projection;
  const RefCounterPtr<WorldProjection> projection = new WorldProjection(rect);
  // The screen's projection is only kept alive by the nested viewport.
  projection->GetViewport().SetViewport(const_cast<WorldProjection&>(GetScreen().GetWorldProjection()), rect);
  m_projection = projection;
  return m_projection;
}

void TScrollPanel::Render() {
  if (m_scrollSpeed == 0.0f) {
    TPanel::Render();
    return;
  }
  Renderer& renderer = GetScreen().GetRenderer();
  const RefCounterPtr<WorldProjection> projection = GetProjection();
  // The counted pointer holds the previous projection until it is put back for whatever is drawn
  // next.
  const RefCounterPtr<WorldProjection> previous = renderer.SetWorldProjection(projection.Get());
  TPanel::Render();
  renderer.SetWorldProjection(previous.Get());
}

void TScrollPanel::OnScreenActivate(Screen& /*screen*/) {
  StartScroll();
}

void TScrollPanel::OnScreenDeactivate(Screen& /*screen*/) {
  StartScroll();
}

} // namespace tsr
