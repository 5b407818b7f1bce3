/*
 * Runs the life of a remark on top of a renderer. ShowRemark decides by priority whether to
 * replace what is up, hands over the text and returns a wait. Clicks only set m_closePending;
 * CalcScene turns that, or a bubble that has vanished, into CloseRemark, which resets the state
 * and signals the sinks. CalcScene therefore has to keep running for clicks to take effect.
 */
#include <DelveCore/GameUI/Remark.h>

#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/RemarkUI.h>
#include <DelveCore/GameUI/RemarkWaitedOp.h>
#include <DelveCore/GameUI/UIObjectLocator.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

const float c_ClickGuardSeconds = 0.25f;

// Stands in when the factory makes no renderer: it keeps the state and logs
// each remark, drawing nothing.
class HeadlessRemarkUI : public RemarkUI {
public:
  void ShowRemark(const std::wstring& text, const std::wstring& /*caption*/) override {
    tsr::LogStream(tsr::e_LogRecord_Info) << L"Remark: " << text;
    m_shown = true;
  }
  void ShowTutorArrow(e_HintArrowDir /*dir*/, RectBinding& /*binding*/) override {}
  void HideTutorArrows() override {}
  void CloseRemark() override { m_shown = false; }
  void HideRemark(bool /*hide*/) override {}
  bool IsShown() const override { return m_shown; }
  tsr::RectT<float> GetRemarkTextRect() const override { return tsr::RectT<float>(); }

private:
  bool m_shown = false;
};

} // namespace

Remark::Remark(tsr::ScreenManager& manager, GameUIFactory& factory, tsr::TScreen& screen,
               const UIObjectLocator& locator, tsr::ProgressInfo progress)
    : m_screen(&screen), m_locator(&locator) {
  factory.CreateRemarkUI(manager, screen, progress, m_ui);
  if (!m_ui)
    m_ui = new HeadlessRemarkUI;
  m_screen->GetMouseInput().AddSink(*this);
  m_screen->GetTouchInput().AddSink(*this);
}

Remark::Remark() : m_ui(new HeadlessRemarkUI) {}

Remark::~Remark() {
  ReleaseScreen();
}

// A second call returns at once because the first clears m_screen, so the destructor can follow an
// earlier release by the owner. With the locator gone, ShowTutorArrow can still find location
// objects.
void Remark::ReleaseScreen() {
  if (!m_screen)
    return;
  m_screen->GetMouseInput().RemoveSink(*this);
  m_screen->GetTouchInput().RemoveSink(*this);
  m_screen = nullptr;
  m_locator = nullptr;
}

tsr::RefCounterPtr<GameWaitedOp> Remark::ShowRemark(const std::wstring& id, bool persistent,
                                                    e_RemarkPriority priority) {
  // Over a persistent medium remark, a low one and a non-persistent medium one are refused, while
  // a persistent medium one or a high one replaces it. Callers must expect null.
  if (m_ui->IsShown() && (priority < m_priority || (priority == m_priority && m_persistent && !persistent)))
    return nullptr;
  // A replacement does not pass through CloseRemark, so sinks hear nothing about the old remark;
  // only its arrows are cleared here.
  m_ui->HideTutorArrows();
  m_ui->ShowRemark(tsr::TextResourceLoader::Current().Project().GetText(L"Remarks/" + id), std::wstring());
  m_persistent = persistent;
  m_priority = priority;
  m_elapsed = 0.0f;
  m_closePending = false;
  m_hidden = false;
  m_shownId = id;
  SuspendClickPenalty(true);
  return new RemarkWaitedOp(*this);
}

void Remark::CloseRemark() {
  m_persistent = false;
  m_closePending = false;
  m_shownId.clear();
  m_ui->CloseRemark();
  SuspendClickPenalty(false);
  // A sink may release the last reference to this object, so the hold keeps it alive until Signal
  // returns. The state is reset beforehand, so a remark shown from within the callback is not
  // wiped out.
  const tsr::RefCounterPtr<Remark> hold(this);
  Signal(&RemarkEventSink::OnRemarkClosed, *this);
}

void Remark::HideRemark(bool hide) {
  m_hidden = hide;
  m_ui->HideRemark(hide);
}

bool Remark::IsRemarkShown() const {
  return m_ui->IsShown();
}

tsr::RectT<float> Remark::GetRemarkTextRect() const {
  return m_ui->GetRemarkTextRect();
}

void Remark::ShowTutorArrow(e_HintArrowDir dir, const std::wstring& name) {
  tsr::RefCounterPtr<RectBinding> binding;
  // The interface is searched first; the location is tried when there is no locator or it yields
  // no binding.
  if (!(m_locator && m_locator->LocateUIObject(name, binding) && binding) && !LocateGameObject(name, binding))
    return;
  m_ui->ShowTutorArrow(dir, *binding);
}

bool Remark::LocateGameObject(const std::wstring& id, tsr::RefCounterPtr<RectBinding>& binding) {
  LocationScreen* screen = m_locationScreen.Get();
  if (!screen)
    return false;
  Location& location = screen->GetLocation();
  tsr::RefCounterPtr<LocObject> object;
  // The search fills a local object, so on failure the caller's binding stays untouched.
  if (!FindObjectForScript(location, id, object))
    return false;
  screen->EnsureVisible(*object, e_ViewChangeSpeed_Fast);
  binding = new RectBindingLocObject(location, *object);
  return true;
}

void Remark::Dispose() {
  m_ui->Dispose();
}

void Remark::CalcScene(float seconds) {
  // A bubble the screen manager dropped on its own ends the remark too.
  if (m_closePending || (!m_shownId.empty() && !m_ui->IsShown()))
    CloseRemark();
  if (m_ui->IsShown())
    m_elapsed += seconds;
  m_ui->CalcScene(seconds);
}

void Remark::RenderScene() {
  m_ui->RenderScene();
}

void Remark::SetLocationScreen(LocationScreen* screen) {
  if (screen == m_locationScreen.Get())
    return;
  // The old screen gets its penalty back; the next remark suspends the new one's.
  SuspendClickPenalty(false);
  m_locationScreen = screen;
}

void Remark::SuspendClickPenalty(bool suspend) {
  // Counted by the screen, so a replaced remark must not suspend it twice.
  if (suspend == m_penaltySuspended)
    return;
  // The flag changes only together with the screen's count. With no location screen nothing is
  // suspended, so no release is owed later.
  if (LocationScreen* screen = m_locationScreen.Get()) {
    screen->GetClickOvercast().Suspend(suspend);
    m_penaltySuspended = suspend;
  }
}

void Remark::OnMouseButtonDown(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  OnClick(event.GetHitTestInfo());
}

void Remark::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  for (const tsr::TouchInfo& touch : touches) {
    // A finger already resting on the screen while another comes down is not a new click.
    if (touch.GetTouchPhase() == tsr::e_TouchPhase_Began)
      OnClick(touch.GetHitTestInfo());
  }
}

void Remark::OnClick(const tsr::MouseHitTestInfo& hit) {
  if (hit.GetObjectType() == tsr::c_TObjectTypeTButton)
    return;
  // Without the guard, the click that brought a remark up could also close it. In frames of 0.1
  // seconds, clicks count from the third frame on, when 0.3 exceeds 0.25. Setting a flag keeps the
  // renderer and the sinks from being called in the middle of input handling.
  if (m_ui->IsShown() && !m_persistent && m_elapsed > c_ClickGuardSeconds)
    m_closePending = true;
}

} // namespace DelveCore
