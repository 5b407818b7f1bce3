#pragma once

#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/Objects/TCursor.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Graphics/FrameRateMeter.h>
#include <Tessera/Graphics/Text.h>

#include <string>

namespace tsr::impl {

// The drawn cursors of "framework/TCursor", shown over everything else; it
// shows the system cursor when there is no drawn one to show. In debug mode
// it also shows the frame rate.
class CursorScreen : public Screen, public CursorManagerImpl {
public:
  explicit CursorScreen(GameContext& context);
  ~CursorScreen() override;

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  bool SetSpriteCursor(const std::wstring& name) override;
  std::wstring GetSpriteCursor() const override { return m_spriteCursorName; }
  void SetSystemCursor(bool system) override;
  bool IsSystemCursor() const override { return m_systemCursor; }
  void ShowCursor(bool show) override;
  bool IsCursorShown() const override { return m_cursorShown; }

  // The system time the whole frame's calculation took.
  void SetCalcSceneTime(double seconds) { m_calcMeter.MeasureFrame(seconds); }
  // The cursor object to draw now, or null.
  RefCounterPtr<TCursor> GetCursor();
  std::wstring FormatFrameRate() const;

private:
  void LoadScreen();
  bool FindCursor(const std::wstring& name, RefCounterPtr<TCursor>& cursor) const;
  void PostponeReloadCursor();
  RefCounterPtr<TCursor> GetCustomCursor();
  void UpdateSystemCursor();
  void MarkCurrent(TCursor* cursor);

  RefCounterPtr<TObjectList> m_cursors;
  bool m_reloadPending = true;
  std::wstring m_spriteCursorName;
  std::wstring m_wantedName;
  RefCounterPtr<TCursor> m_currentCursor;
  // The cursor marked current. The per-frame requests release the current
  // cursor; this one stays marked until the lookup finds another.
  RefCounterPtr<TCursor> m_markedCursor;
  RefCounterPtr<Text> m_frameRateText;
  bool m_systemCursor = false;
  bool m_cursorShown = true;
  FrameRateMeter m_frameMeter{25};
  FrameRateMeter m_calcMeter{25};
  float m_logCountdown = 0;
};

} // namespace tsr::impl
