#pragma once

namespace tsr {

enum e_Cursor {
  e_Cursor_Standard = 0,
  e_Cursor_Animated = 1,
  e_Cursor_ByName = 2,
  e_Cursor_System = 3,
};

// The cursors of the game context; so far only the system-cursor mode.
class CursorManager {
public:
  void SetSystemCursorMode(bool system) { m_systemCursor = system; }
  bool IsSystemCursorMode() const { return m_systemCursor; }

private:
  bool m_systemCursor = false;
};

} // namespace tsr
