#include <Tessera/Game/SystemModalLoop.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Nucleus/SystemInfo.h>

namespace tsr {

namespace {
// A bounded run on the fixed-step clock never waits for events: none may
// ever come (a window without the focus on a virtual display).
bool MayWait(bool allowWait) {
  return allowWait && !dynamic_cast<FixedStepClock*>(&SystemInfo::Instance());
}
} // namespace

SystemModalLoop::SystemModalLoop(Screen& root)
    : m_root(&root), m_messageLoop(false), m_window(&root.GetWindow()) {
  m_window->AddSink(*this);
}

SystemModalLoop::~SystemModalLoop() {
  m_window->RemoveSink(*this);
}

void SystemModalLoop::RunModalLoop(ModalLoopExitCondition& condition, bool limitFrameRate, bool allowWait) {
  m_root->CalcScene();
  while (!condition.IsModalLoopExitConditionMet()) {
    GameCycle(allowWait);
    WaitCycle(limitFrameRate);
  }
  RenderScene();
  m_root->GetRenderer().Display();
}

void SystemModalLoop::GameCycle(bool allowWait) {
  RenderScene();
  m_messageLoop.ProcessMessages(MayWait(allowWait));
  CalcScene(allowWait);
  if (!m_root->GetWindow().IsSuspended())
    m_root->GetRenderer().Display();
}

void SystemModalLoop::RenderScene() {
  if (m_root->GetWindow().IsSuspended())
    return;
  Renderer& renderer = m_root->GetRenderer();
  m_root->RenderOffscreen();
  renderer.Begin2DScene();
  m_root->RenderScene();
  renderer.End2DScene();
}

void SystemModalLoop::CalcScene(bool /*allowWait*/) {
  m_root->CalcScene();
}

void SystemModalLoop::WaitCycle(bool limit) {
  // The reading is taken after the sleep, so a slept cycle is followed by a
  // full period again and every capped cycle lasts at least 1/60 s.
  if (limit)
    Sleep(SystemInfo::Instance().GetSystemTime() - m_previousCycleTime);
  m_previousCycleTime = SystemInfo::Instance().GetSystemTime();
}

void SystemModalLoop::Sleep(double elapsed) {
  if (elapsed < c_FramePeriod)
    SystemInfo::Instance().Sleep(c_FramePeriod - elapsed);
}

void SystemModalLoop::OnWindowWantToClose(Window& /*window*/, bool /*force*/) {
  m_messageLoop.SetWaitMode(false);
}

void SystemModalLoop::OnWindowActivityChanged(Window& window) {
  m_messageLoop.SetWaitMode(!window.IsActive());
}

} // namespace tsr
