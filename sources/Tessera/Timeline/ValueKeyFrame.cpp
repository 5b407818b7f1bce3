/*
 * Computes a timeline value from the key frames on either side of a position, either blended or in
 * steps. With one neighbour its value is used as it is, and with none a default T.
 */
#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

namespace {
const float c_Epsilon = 0.00001f;

bool AboutZero(float d) {
  return d > -c_Epsilon && d < c_Epsilon;
}
bool AboutEqual(float a, float b) {
  return AboutZero(a - b);
}
bool AboutEqual(int a, int b) {
  return a == b;
}
bool AboutEqual(const PointT<float>& a, const PointT<float>& b) {
  return AboutEqual(a.x, b.x) && AboutEqual(a.y, b.y);
}

// Weights each value by the distance to the other frame: with 0 at frame 10 and 100 at frame 20, x
// = 12 gives (8 * 0 + 2 * 100) / 10 = 20. It does not clamp, and fp must differ from fn.
float Line(float x, float fp, float fn, float vp, float vn) {
  return ((fn - x) * vp + (x - fp) * vn) / (fn - fp);
}
float Line(float x, float fp, float fn, int vp, int vn) {
  return Line(x, fp, fn, static_cast<float>(vp), static_cast<float>(vn));
}
PointT<float> Line(float x, float fp, float fn, const PointT<float>& vp, const PointT<float>& vn) {
  return PointT<float>(Line(x, fp, fn, vp.x, vn.x), Line(x, fp, fn, vp.y, vn.y));
}
} // namespace

template <class T>
T ValueKeyFrameT<T>::InterpolateValue(float frame, const KeyFrame* prev, const KeyFrame* next) {
  // The casts are unchecked: both frames must hold a value of this same T.
  const auto* p = static_cast<const ValueKeyFrameT<T>*>(prev);
  const auto* n = static_cast<const ValueKeyFrameT<T>*>(next);
  if (p && n) {
    const float fp = p->GetFrame(), fn = n->GetFrame();
    // Frames at the same position would divide by zero in Line.
    if (AboutZero(fn - fp) || AboutEqual(p->m_value, n->m_value))
      return p->m_value;
    // For int the cast drops the fraction, so 1.5 becomes 1.
    return static_cast<T>(Line(frame, fp, fn, p->m_value, n->m_value));
  }
  if (p)
    return p->m_value;
  if (n)
    return n->m_value;
  return T();
}

template <class T>
T ValueKeyFrameT<T>::NeighborValue(float frame, const KeyFrame* prev, const KeyFrame* next) {
  const auto* p = static_cast<const ValueKeyFrameT<T>*>(prev);
  const auto* n = static_cast<const ValueKeyFrameT<T>*>(next);
  // The earlier value holds until the next frame is reached exactly.
  if (p && n)
    return frame < n->GetFrame() ? p->m_value : n->m_value;
  if (p)
    return p->m_value;
  if (n)
    return n->m_value;
  return T();
}

template class ValueKeyFrameT<float>;
template class ValueKeyFrameT<int>;
template class ValueKeyFrameT<PointT<float>>;

} // namespace tsr
