#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Timeline/KeyFrame.h>

namespace tsr {

// A key frame holding one value of type T; the base of the kinds with a plain value.
template <class T> class ValueKeyFrameT : public KeyFrame {
public:
  ValueKeyFrameT(float frame, const T& value) : KeyFrame(frame), m_value(value) {}
  const T& GetValue() const { return m_value; }
  void SetValue(const T& value) {
    m_value = value;
    FireKeyFrameValueChanged();
  }
  using KeyFrame::SetValue;

  // Linear between the neighbours; the line continues beyond them.
  static T InterpolateValue(float frame, const KeyFrame* prev, const KeyFrame* next);
  // The previous neighbour's value until the next one is reached.
  static T NeighborValue(float frame, const KeyFrame* prev, const KeyFrame* next);

protected:
  T m_value;
};

extern template class ValueKeyFrameT<float>;
extern template class ValueKeyFrameT<int>;
extern template class ValueKeyFrameT<PointT<float>>;

} // namespace tsr
