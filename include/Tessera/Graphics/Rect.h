#pragma once

#include <algorithm>

namespace tsr {

// An axis-aligned rectangle; right and bottom are exclusive.
template <class T> struct RectT {
  T left = T();
  T top = T();
  T right = T();
  T bottom = T();

  RectT() = default;
  RectT(T left_, T top_, T right_, T bottom_) : left(left_), top(top_), right(right_), bottom(bottom_) {}

  T GetWidth() const { return right - left; }
  T GetHeight() const { return bottom - top; }

  // True when the overlap has a positive area; the overlap (or four zeros)
  // goes to the out rectangle when one is given.
  bool Intersects(const RectT& other, RectT* overlap = nullptr) const {
    const RectT r(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                  std::min(bottom, other.bottom));
    const bool hit = r.right > r.left && r.bottom > r.top;
    if (overlap)
      *overlap = hit ? r : RectT();
    return hit;
  }

  // The largest rectangle of aspect ratioX : ratioY centred in this one.
  RectT KeepRatio(double ratioX, double ratioY) const {
    const double width = GetWidth();
    const double height = GetHeight();
    const double k = std::min(width / ratioX, height / ratioY);
    const T fittedW = static_cast<T>(k * ratioX);
    const T fittedH = static_cast<T>(k * ratioY);
    const T l = static_cast<T>(left + (width - fittedW) * 0.5);
    const T t = static_cast<T>(top + (height - fittedH) * 0.5);
    return RectT(l, t, l + fittedW, t + fittedH);
  }
};

template <class T> bool operator==(const RectT<T>& a, const RectT<T>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
template <class T> bool operator!=(const RectT<T>& a, const RectT<T>& b) {
  return !(a == b);
}

// Total order for map keys: top, left, bottom, right.
template <class T> int Compare(const RectT<T>& a, const RectT<T>& b) {
  const T ka[] = {a.top, a.left, a.bottom, a.right};
  const T kb[] = {b.top, b.left, b.bottom, b.right};
  for (int i = 0; i < 4; ++i) {
    if (ka[i] < kb[i])
      return -1;
    if (kb[i] < ka[i])
      return 1;
  }
  return 0;
}

} // namespace tsr
