#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/GameUIElement.h>
#include <DelveCore/GameUI/RemarkEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/EventSource.h>

#include <string>

namespace DelveCore {

class LocationScreen;

enum e_RemarkPriority {
  e_RemarkPriority_Normal = 0,
  e_RemarkPriority_High = 1,
};

// The character's remarks in the interface: the project text "Remarks/" + id.
// Interim controller: it keeps and logs the remark it would show, without
// drawing anything, until the interface's remark renderer exists.
class Remark : public GameUIElement, public tsr::EventSourceT<RemarkEventSink> {
public:
  Remark();
  ~Remark() override;
  Remark(const Remark&) = delete;
  Remark& operator=(const Remark&) = delete;

  // Blocked by a shown remark of higher priority, or of equal priority shown
  // with the flag while the new one has it clear; null when blocked, else an
  // operation over at the next close.
  virtual tsr::RefCounterPtr<GameWaitedOp> ShowRemark(const std::wstring& id, bool flag,
                                                      e_RemarkPriority priority);
  // Ends every remark wait, shown remark or not.
  virtual void CloseRemark();
  virtual void HideRemark(bool hide);

  GameUIElement& GetUIElement() { return *this; }
  void SetLocationScreen(LocationScreen* screen);
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }
  bool IsRemarkShown() const { return m_shown; }
  bool IsRemarkHidden() const { return m_hidden; }
  // Empty while none is shown.
  const std::wstring& GetShownRemark() const { return m_shownId; }

private:
  bool m_shown = false;
  bool m_hidden = false;
  bool m_persistent = false;
  e_RemarkPriority m_priority = e_RemarkPriority_Normal;
  std::wstring m_shownId;
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
};

} // namespace DelveCore
