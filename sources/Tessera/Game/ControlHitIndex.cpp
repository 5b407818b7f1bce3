/*
 * Joins a screen's mouse input as one sink and passes events on to its controls. Each control gets
 * a slot from Add() and reports its area when drawn; a hit test then calls only the controls whose
 * area holds the point, while the other events go to all. An unknown area counts as everywhere, so
 * its control is still asked. Areas are trusted only while the screen's rectangles are those they
 * were drawn under. Slots are grouped in blocks with common bounds, which lets a hit test pass
 * over whole blocks.
 */
#include <Tessera/Game/ControlHitIndex.h>

#include <Tessera/Game/Screen.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsr::impl {

namespace {

// Compares exactly; an area with a not-a-number edge equals nothing, itself included, and so
// counts as changed each time.
bool SameRect(const RectT<float>& a, const RectT<float>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const float c_Infinity = std::numeric_limits<float>::infinity();
// Holds any finite point, so a control without a known area is not left out of a hit test.
const RectT<float> c_Everywhere(-c_Infinity, -c_Infinity, c_Infinity, c_Infinity);
// Inverted edges hold no point, and any real edge replaces them when bounds are gathered.
const RectT<float> c_Nowhere(c_Infinity, c_Infinity, -c_Infinity, -c_Infinity);

} // namespace

// The bounds go stale only when an edge really changes, so controls redrawn in place cost no
// rebuild. The compare has to come before the old edges are overwritten.
void ControlHitIndex::Data::SetArea(std::size_t slot, const RectT<float>& area) {
  if (!boundsStale && !SameRect(area, RectT<float>(left[slot], top[slot], right[slot], bottom[slot])))
    boundsStale = true;
  left[slot] = area.left;
  top[slot] = area.top;
  right[slot] = area.right;
  bottom[slot] = area.bottom;
}

// Left and top belong to the area, right and bottom do not: of two neighbours spanning 0 to 10 and
// 10 to 20, only the second holds 10.
bool ControlHitIndex::Data::Holds(std::size_t slot, const PointT<float>& point) const {
  return left[slot] <= point.x && point.x < right[slot] && top[slot] <= point.y && point.y < bottom[slot];
}

// Bit k of the result stands for slot first + k, so count may be at most 32. If only the second
// and fourth slots hold the point, the result is binary 1010.
uint32_t ControlHitIndex::Data::Holders(std::size_t first, std::size_t count,
                                        const PointT<float>& point) const {
  const float* l = left.data() + first;
  const float* t = top.data() + first;
  const float* r = right.data() + first;
  const float* b = bottom.data() + first;
  uint32_t bits = 0;
  std::size_t k = 0;
#if defined(__SSE2__)
  // Four slots a step, without a branch; the same ordered compares as Holds.
  const __m128 x = _mm_set1_ps(point.x);
  const __m128 y = _mm_set1_ps(point.y);
  for (; k + 4 <= count; k += 4) {
    const __m128 inX = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(l + k), x), _mm_cmplt_ps(x, _mm_loadu_ps(r + k)));
    const __m128 inY = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(t + k), y), _mm_cmplt_ps(y, _mm_loadu_ps(b + k)));
    // The mask has one bit for each of the four slots: with k at 4, hits in the first and third
    // give binary 101, shifted to bits 4 and 6.
    bits |= static_cast<uint32_t>(_mm_movemask_ps(_mm_and_ps(inX, inY))) << k;
  }
#endif
  for (; k < count; ++k) {
    const bool in = (l[k] <= point.x) & (point.x < r[k]) & (t[k] <= point.y) & (point.y < b[k]);
    bits |= static_cast<uint32_t>(in) << k;
  }
  return bits;
}

void ControlHitIndex::Data::TakeBounds() {
  const std::size_t n = sinks.size();
  // Rounded up, so that a partly filled last block gets bounds too: c_Block + 1 sinks make two
  // blocks.
  bounds.assign((n + c_Block - 1) / c_Block, c_Nowhere);
  // An edge no compare admits (not a number) widens nothing: its area holds
  // no point.
  for (std::size_t i = 0; i < n; ++i) {
    RectT<float>& b = bounds[i / c_Block];
    b.left = left[i] < b.left ? left[i] : b.left;
    b.top = top[i] < b.top ? top[i] : b.top;
    b.right = right[i] > b.right ? right[i] : b.right;
    b.bottom = bottom[i] > b.bottom ? bottom[i] : b.bottom;
  }
  boundsStale = false;
}

ControlHitIndex::ControlHitIndex(Screen& screen) : m_screen(screen), m_data(new Data) {}

ControlHitIndex::~ControlHitIndex() {
  if (m_subscribed)
    m_screen.GetMouseInput().RemoveSink(*this);
}

std::size_t ControlHitIndex::Add(MouseInputEventSink& sink) {
  // Joins the screen where its first control would have.
  if (!m_subscribed) {
    m_screen.GetMouseInput().AddSink(*this);
    m_subscribed = true;
  }
  Data& data = *m_data;
  // A free slot is reused only outside a pass. During one it could lie ahead of the loop, and the
  // new control would receive an event already under way.
  if (!data.signalling) {
    for (std::size_t i = 0; i < data.sinks.size(); ++i) {
      if (!data.sinks[i]) {
        data.sinks[i] = &sink;
        data.SetArea(i, c_Everywhere);
        return i;
      }
    }
  }
  data.sinks.push_back(&sink);
  // The new slot may open a block that has no bounds yet.
  data.boundsStale = true;
  data.left.push_back(0);
  data.top.push_back(0);
  data.right.push_back(0);
  data.bottom.push_back(0);
  data.SetArea(data.sinks.size() - 1, c_Everywhere);
  return data.sinks.size() - 1;
}

// The slot is emptied, not erased, because the other controls keep their slot numbers and a
// running pass keeps its index.
void ControlHitIndex::Remove(std::size_t slot) {
  if (slot >= m_data->sinks.size())
    return;
  m_data->sinks[slot] = nullptr;
  m_data->SetArea(slot, c_Nowhere);
}

// The first area reported in a frame checks whether the screen's rectangles changed since the last
// recorded ones. If so, all areas are forgotten, and controls not drawn again stay at everywhere;
// further calls in the same frame skip the check.
void ControlHitIndex::SetArea(std::size_t slot, const RectT<float>& area, int frame) {
  if (slot >= m_data->sinks.size() || !m_data->sinks[slot])
    return;
  if (!m_drawn || frame != m_drawnFrame) {
    const CoordConv conv = m_screen.GetCoordConv();
    // Relative placements may have moved with the screen's rectangle.
    if (!m_drawn || !SameRect(conv.GetWorldRect(), m_drawnWorld) ||
        !SameRect(conv.GetWindowRect(), m_drawnWindow))
      ClearAreas();
    m_drawn = true;
    m_drawnFrame = frame;
    m_drawnWorld = conv.GetWorldRect();
    m_drawnWindow = conv.GetWindowRect();
  }
  m_data->SetArea(slot, area);
}

// From here on the control is asked in every hit test, until it reports an area again.
void ControlHitIndex::ClearArea(std::size_t slot) {
  if (slot < m_data->sinks.size() && m_data->sinks[slot])
    m_data->SetArea(slot, c_Everywhere);
}

void ControlHitIndex::ClearAreas() {
  Data& data = *m_data;
  for (std::size_t i = 0; i < data.sinks.size(); ++i) {
    if (data.sinks[i])
      data.SetArea(i, c_Everywhere);
  }
}

template <class Call> void ControlHitIndex::Pass(Call&& call) const {
  if (m_data->sinks.empty())
    return;
  // Sinks added during the pass wait for the next one; removed ones are
  // skipped. The data outlives the pass even if the index does not.
  const RefCounterPtr<Data> data = m_data;
  // Passes can nest when a sink causes another event. Putting back the earlier value, not false,
  // keeps slots from being reused while the outer pass still runs.
  const bool wasSignalling = data->signalling;
  data->signalling = true;
  struct Restore {
    Data& data;
    bool was;
    ~Restore() { data.signalling = was; }
  } restore{*data, wasSignalling};
  call(*data, data->sinks.size());
}

// Goes to each occupied slot whatever its area; the areas matter only to OnMouseHitTest().
void ControlHitIndex::OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) {
  Pass([&](Data& data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (MouseInputEventSink* sink = data.sinks[i])
        sink->OnMouseButtonDown(input, event);
    }
  });
}

void ControlHitIndex::OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) {
  Pass([&](Data& data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (MouseInputEventSink* sink = data.sinks[i])
        sink->OnMouseButtonUp(input, event);
    }
  });
}

void ControlHitIndex::OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) {
  Pass([&](Data& data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (MouseInputEventSink* sink = data.sinks[i])
        sink->OnMouseMove(input, info);
    }
  });
}

void ControlHitIndex::OnMouseEnter(MouseInput& input, const MouseHitTestInfo& info) {
  Pass([&](Data& data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (MouseInputEventSink* sink = data.sinks[i])
        sink->OnMouseEnter(input, info);
    }
  });
}

void ControlHitIndex::OnMouseLeave(MouseInput& input) {
  Pass([&](Data& data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (MouseInputEventSink* sink = data.sinks[i])
        sink->OnMouseLeave(input);
    }
  });
}

// False before the first area is reported and as soon as the world or window rectangle differs
// from the recorded one; a hit test then asks all controls.
bool ControlHitIndex::AreasHold() const {
  if (!m_drawn)
    return false;
  const CoordConv conv = m_screen.GetCoordConv();
  return SameRect(conv.GetWorldRect(), m_drawnWorld) && SameRect(conv.GetWindowRect(), m_drawnWindow);
}

void ControlHitIndex::OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) {
  if (!info || !AreasHold()) {
    Pass([&](Data& data, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        if (MouseInputEventSink* sink = data.sinks[i])
          sink->OnMouseHitTest(input, info);
      }
    });
    return;
  }
  // Converted once for all controls, with the recorded rectangles that AreasHold() has just found
  // equal to the current ones.
  const PointT<float> point = CoordConv(m_drawnWorld, m_drawnWindow).WindowToWorld(info->GetMousePosition());
  Pass([&](Data& data, std::size_t n) {
    // The holders take the point from here instead of converting it again;
    // a hit test made during a call has its own.
    struct Restore {
      Data& data;
      const MouseHitTestInfo* info;
      PointT<float> point;
      ~Restore() {
        data.hitInfo = info;
        data.hitPoint = point;
      }
    } restore{data, data.hitInfo, data.hitPoint};
    data.hitInfo = info;
    data.hitPoint = point;
    // A block's holders are found before any call, as a call may change the
    // lists (they may grow; a free slot's area holds no point); each is
    // checked again when its turn comes. Once an area changed during the
    // pass, every later block is scanned.
    const std::size_t c_Block = Data::c_Block;
    // Rebuilt only here, so any number of area changes between two hit tests costs a single
    // rebuild.
    if (data.boundsStale)
      data.TakeBounds();
    for (std::size_t i = 0; i < n; i += c_Block) {
      if (!data.boundsStale) {
        const RectT<float>& b = data.bounds[i / c_Block];
        // One branch: which block holds the point is hard to foretell.
        if (!((b.left <= point.x) & (point.x < b.right) & (b.top <= point.y) & (point.y < b.bottom)))
          continue;
      }
      // The last block may be short: with c_Block + 3 slots, the second scan covers 3.
      uint32_t hit = data.Holders(i, std::min(n - i, c_Block), point);
      // Takes the lowest set bit and then clears it: binary 1010 gives slot i + 1, then i + 3. The
      // controls are thus called in rising slot order, as in a full pass.
      for (; hit != 0; hit &= hit - 1) {
        const std::size_t slot = i + static_cast<std::size_t>(__builtin_ctz(hit));
        if (!data.Holds(slot, point))
          continue;
        if (MouseInputEventSink* sink = data.sinks[slot])
          sink->OnMouseHitTest(input, info);
      }
    }
  });
}

// Matches by the address of the info, so the point is given out only for the hit test now being
// passed on. On false the output is untouched and the caller has to convert the position itself.
bool ControlHitIndex::GetHitPoint(const MouseHitTestInfo* info, PointT<float>& world) const {
  if (!info || m_data->hitInfo != info)
    return false;
  world = m_data->hitPoint;
  return true;
}

} // namespace tsr::impl
