#include <Tessera/Game/ControlHitIndex.h>

#include <Tessera/Game/Screen.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tsr::impl {

namespace {

bool SameRect(const RectT<float>& a, const RectT<float>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const float c_Infinity = std::numeric_limits<float>::infinity();
const RectT<float> c_Everywhere(-c_Infinity, -c_Infinity, c_Infinity, c_Infinity);
const RectT<float> c_Nowhere(c_Infinity, c_Infinity, -c_Infinity, -c_Infinity);

} // namespace

void ControlHitIndex::Data::SetArea(std::size_t slot, const RectT<float>& area) {
  left[slot] = area.left;
  top[slot] = area.top;
  right[slot] = area.right;
  bottom[slot] = area.bottom;
}

bool ControlHitIndex::Data::Holds(std::size_t slot, const PointT<float>& point) const {
  return left[slot] <= point.x && point.x < right[slot] && top[slot] <= point.y && point.y < bottom[slot];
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
  data.left.push_back(0);
  data.top.push_back(0);
  data.right.push_back(0);
  data.bottom.push_back(0);
  data.SetArea(data.sinks.size() - 1, c_Everywhere);
  return data.sinks.size() - 1;
}

void ControlHitIndex::Remove(std::size_t slot) {
  if (slot >= m_data->sinks.size())
    return;
  m_data->sinks[slot] = nullptr;
  m_data->SetArea(slot, c_Nowhere);
}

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
  const bool wasSignalling = data->signalling;
  data->signalling = true;
  struct Restore {
    Data& data;
    bool was;
    ~Restore() { data.signalling = was; }
  } restore{*data, wasSignalling};
  call(*data, data->sinks.size());
}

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
  const PointT<float> point = CoordConv(m_drawnWorld, m_drawnWindow).WindowToWorld(info->GetMousePosition());
  Pass([&](Data& data, std::size_t n) {
    // Blocks are scanned without a branch a slot; most hold no candidate.
    // The lists may grow during a call, and a free slot's area holds no
    // point.
    const std::size_t c_Block = 16;
    const float x = point.x;
    const float y = point.y;
    for (std::size_t i = 0; i < n; i += c_Block) {
      const std::size_t end = std::min(n, i + c_Block);
      const float* left = data.left.data();
      const float* top = data.top.data();
      const float* right = data.right.data();
      const float* bottom = data.bottom.data();
      const auto holds = [&](std::size_t k) {
        return static_cast<uint8_t>((left[k] <= x) & (x < right[k]) & (top[k] <= y) & (y < bottom[k]));
      };
      // One byte a slot, so that a whole block is compared at once and
      // tested as two words.
      const std::size_t count = end - i;
      uint8_t hit[c_Block] = {};
      if (count == c_Block) {
        for (std::size_t k = 0; k < c_Block; ++k)
          hit[k] = holds(i + k);
      } else {
        for (std::size_t k = 0; k < count; ++k)
          hit[k] = holds(i + k);
      }
      uint64_t words[c_Block / 8];
      std::memcpy(words, hit, sizeof(words));
      if ((words[0] | words[1]) == 0)
        continue;
      // A call may change the lists, so each holder is checked again.
      for (std::size_t k = 0; k < count; ++k) {
        if (!hit[k] || !data.Holds(i + k, point))
          continue;
        if (MouseInputEventSink* sink = data.sinks[i + k])
          sink->OnMouseHitTest(input, info);
      }
    }
  });
}

} // namespace tsr::impl
