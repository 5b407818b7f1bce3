#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>

namespace tsr {

class Renderer;

enum e_Cursor {
  e_Cursor_Standard = 0,
  e_Cursor_Animated = 1,
  e_Cursor_ByName = 2,
  e_Cursor_System = 3,
};

namespace impl {
// What shows the cursors: the cursor screen.
class CursorManagerImpl {
public:
  // False, changing nothing, when there is no drawn cursor of that name.
  virtual bool SetSpriteCursor(const std::wstring& name) = 0;
  virtual std::wstring GetSpriteCursor() const = 0;
  virtual void SetSystemCursor(bool system) = 0;
  virtual bool IsSystemCursor() const = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual bool IsCursorShown() const = 0;

protected:
  ~CursorManagerImpl() = default;
};
} // namespace impl

// Where the cursor is asked for, anew every frame; the last request that can
// be met is shown. Requests do nothing while no cursor screen exists.
class CursorManager {
public:
  // The player's choice: every request shows the system cursor.
  void SetSystemCursorMode(bool system) { m_systemCursor = system; }
  bool IsSystemCursorMode() const { return m_systemCursor; }

  void SetCursor(e_Cursor cursor, const std::wstring& name = std::wstring());
  // 0 for "CursorStd", 1 for "CursorAni", 3 for any other cursor.
  e_Cursor GetCursor() const;
  void ShowCursor(bool show);
  bool IsCursorShown() const;
  // The mouse in world coordinates of the renderer's current projection.
  PointT<float> GetCursorPosition(Renderer& renderer) const;

  // A new implementation always takes over; a null one only replaces the
  // old one when that is still current.
  void SetCursorManagerImpl(impl::CursorManagerImpl* old, impl::CursorManagerImpl* implementation);
  impl::CursorManagerImpl* GetCursorManagerImpl() const { return m_impl; }

private:
  impl::CursorManagerImpl* m_impl = nullptr;
  bool m_systemCursor = false;
};

extern const wchar_t* const c_CursorStd;
extern const wchar_t* const c_CursorAni;

} // namespace tsr
