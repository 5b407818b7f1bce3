/*
 * Passes cursor requests to the registered implementation and translates between the cursor enum
 * and sprite names. Without an implementation, the setters do nothing and the queries answer
 * "system cursor" and "not shown". The mouse position needs no implementation, as it comes from
 * the renderer's window and projection.
 */
#include <Tessera/Game/CursorManager.h>

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Window/Window.h>

namespace tsr {

const wchar_t* const c_CursorStd = L"CursorStd";
const wchar_t* const c_CursorAni = L"CursorAni";

void CursorManager::SetCursor(e_Cursor cursor, const std::wstring& name) {
  if (!m_impl)
    return;
  // This flag outranks the argument: while it is set, each request ends in the system cursor.
  if (m_systemCursor) {
    m_impl->SetSystemCursor(true);
    return;
  }
  switch (cursor) {
  case e_Cursor_Standard:
    m_impl->SetSpriteCursor(c_CursorStd);
    break;
  case e_Cursor_Animated:
    if (!m_impl->SetSpriteCursor(c_CursorAni))
      m_impl->SetSpriteCursor(c_CursorStd);
    break;
  case e_Cursor_ByName:
    // The recursion goes one level deep, because the standard case never calls back.
    if (!m_impl->SetSpriteCursor(name))
      SetCursor(e_Cursor_Standard);
    break;
  default:
    m_impl->SetSystemCursor(true);
    break;
  }
}

e_Cursor CursorManager::GetCursor() const {
  if (!m_impl || m_impl->IsSystemCursor())
    return e_Cursor_System;
  const std::wstring name = m_impl->GetSpriteCursor();
  if (name == c_CursorStd)
    return e_Cursor_Standard;
  if (name == c_CursorAni)
    return e_Cursor_Animated;
  return e_Cursor_System;
}

void CursorManager::ShowCursor(bool show) {
  if (m_impl)
    m_impl->ShowCursor(show);
}

bool CursorManager::IsCursorShown() const {
  return m_impl && m_impl->IsCursorShown();
}

PointT<float> CursorManager::GetCursorPosition(Renderer& renderer) const {
  Window& window = renderer.GetWindow();
  return renderer.GetWorldProjection().GetCoordConv(window).WindowToWorld(
      window.GetMouseInput().GetMousePosition());
}

void CursorManager::SetCursorManagerImpl(impl::CursorManagerImpl* old,
                                         impl::CursorManagerImpl* implementation) {
  // A departing implementation passes null and is heeded only while still registered, so its late
  // call cannot remove a successor.
  if (implementation || old == m_impl)
    m_impl = implementation;
}

} // namespace tsr
