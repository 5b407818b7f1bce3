#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/GameUIElement.h>
#include <DelveCore/GameUI/HintArrowDir.h>
#include <DelveCore/GameUI/RemarkEventSink.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <string>

namespace tsr {
class ScreenManager;
class TScreen;
} // namespace tsr

namespace DelveCore {

class GameUIFactory;
class LocationScreen;
class RemarkUI;
class UIObjectLocator;

// A larger value wins.
enum e_RemarkPriority {
  // Remarks the game raises by itself.
  e_RemarkPriority_Low = 0,
  // Remarks of the level script.
  e_RemarkPriority_Medium = 1,
  // The hint asked for.
  e_RemarkPriority_High = 2,
};

// The character's remarks in the interface: the project text "Remarks/" + id,
// at most one at a time, drawn by the factory's renderer. A click on the
// interface (not on a button) closes a non-persistent remark shown for more
// than a quarter second, at the start of the next frame. While a remark is up
// the location's click penalty is suspended.
class Remark : public GameUIElement,
               public tsr::EventSourceT<RemarkEventSink>,
               public tsr::MouseInputEventSink,
               public tsr::TouchInputEventSink {
public:
  // Listens to the screen's mouse and touches; a factory that makes no
  // renderer leaves one that draws nothing.
  Remark(tsr::ScreenManager& manager, GameUIFactory& factory, tsr::TScreen& screen,
         const UIObjectLocator& locator, tsr::ProgressInfo progress);
  // Without renderer, input or locator.
  Remark();
  ~Remark() override;
  Remark(const Remark&) = delete;
  Remark& operator=(const Remark&) = delete;

  // Refused (null) under a shown remark of higher priority, or of equal
  // priority shown persistent while the new one is not; else an operation
  // over at the next close.
  virtual tsr::RefCounterPtr<GameWaitedOp> ShowRemark(const std::wstring& id, bool persistent,
                                                      e_RemarkPriority priority);
  // Ends every remark wait, shown remark or not.
  virtual void CloseRemark();
  virtual void HideRemark(bool hide);
  // An arrow at the interface object or location object of the name;
  // nothing when neither is known.
  virtual void ShowTutorArrow(e_HintArrowDir dir, const std::wstring& name);
  // A location object by script id, scrolled into view.
  bool LocateGameObject(const std::wstring& id, tsr::RefCounterPtr<RectBinding>& binding);
  tsr::RectT<float> GetRemarkTextRect() const;

  void Dispose() override;
  void CalcScene(float seconds) override;
  void RenderScene() override;

  GameUIElement& GetUIElement() { return *this; }
  RemarkUI& GetRemarkUI() const { return *m_ui; }
  void SetLocationScreen(LocationScreen* screen);
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }
  // Stops listening to the screen; its owner calls it before it goes.
  void ReleaseScreen();
  bool IsRemarkShown() const;
  bool IsRemarkHidden() const { return m_hidden; }
  // The id shown last; empty after a close.
  const std::wstring& GetShownRemark() const { return m_shownId; }

  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  void OnClick(const tsr::MouseHitTestInfo& hit);
  void SuspendClickPenalty(bool suspend);

  tsr::TScreen* m_screen = nullptr;
  const UIObjectLocator* m_locator = nullptr;
  tsr::RefCounterPtr<RemarkUI> m_ui;
  bool m_persistent = false;
  e_RemarkPriority m_priority = e_RemarkPriority_Low;
  float m_elapsed = 0.0f;
  bool m_closePending = false;
  bool m_hidden = false;
  // Whether this controller holds a suspension of the screen's click penalty.
  bool m_penaltySuspended = false;
  std::wstring m_shownId;
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
};

} // namespace DelveCore
