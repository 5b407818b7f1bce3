#pragma once

namespace tsr {

// Where in the drawing order an object was last drawn: frame, then screen
// layer, then object. Later in the frame compares greater.
struct ObjectZPosition {
  int frame = -1;
  int screen = 0;
  int object = 0;

  ObjectZPosition() = default;
  ObjectZPosition(int frame_, int screen_, int object_) : frame(frame_), screen(screen_), object(object_) {}

  friend bool operator<(const ObjectZPosition& a, const ObjectZPosition& b) {
    if (a.frame != b.frame)
      return a.frame < b.frame;
    if (a.screen != b.screen)
      return a.screen < b.screen;
    return a.object < b.object;
  }
  friend bool operator>(const ObjectZPosition& a, const ObjectZPosition& b) { return b < a; }
  friend bool operator<=(const ObjectZPosition& a, const ObjectZPosition& b) { return !(b < a); }
  friend bool operator>=(const ObjectZPosition& a, const ObjectZPosition& b) { return !(a < b); }
  friend bool operator==(const ObjectZPosition& a, const ObjectZPosition& b) {
    return a.frame == b.frame && a.screen == b.screen && a.object == b.object;
  }
  friend bool operator!=(const ObjectZPosition& a, const ObjectZPosition& b) { return !(a == b); }
};

} // namespace tsr
