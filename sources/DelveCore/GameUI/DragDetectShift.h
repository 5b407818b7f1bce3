#pragma once

namespace DelveCore {

// How far, in window pixels, the pointer must move before a press becomes a
// drag: "DragDetectShift_" and the platform id under "project/GameParameters"
// (default 10), kept for the whole process once it is 0 or more.
int GetDragDetectShift();

} // namespace DelveCore
