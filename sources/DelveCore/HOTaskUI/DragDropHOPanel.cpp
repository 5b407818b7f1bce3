/*
 * Shows a task as one sentence at a time and runs the fade between sentences. OnSetHOTask attaches
 * the collector and starts the first sub-task, OnSubTaskDone begins the fade-out, and CalcScene
 * asks for the next sub-task once alpha reaches 0. The sign of m_fadeVelocity is the state of this
 * cycle: negative while fading out, positive while fading in, zero at rest.
 */
#include <DelveCore/HOTaskUI/DragDropHOPanel.h>

#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Location/Location.h>

#include <algorithm>

namespace DelveCore {

DragDropHOPanel::DragDropHOPanel(tsr::Screen& screen)
    : DragDropHOPanel(*HOPanel::CreatePanel(screen, L"DragDrop")) {}

DragDropHOPanel::DragDropHOPanel(tsr::TPanel& panel)
    : HOPanel(panel), m_sentence(panel, L"DragDropHOPanel"),
      m_doneSound(HOSentence::FindSound(panel, L"SoundHOSubtaskDone")),
      m_newSound(HOSentence::FindSound(panel, L"SoundHONewSubtask")),
      m_dropRightSound(HOSentence::FindSound(panel, L"SoundHODropRight")),
      m_dropWrongSound(HOSentence::FindSound(panel, L"SoundHODropWrong")) {}

DragDropHOPanel::~DragDropHOPanel() {
  StopListening();
}

void DragDropHOPanel::StopListening() {
  if (m_location)
    m_location->RemoveSink(*this);
  m_location = nullptr;
}

void DragDropHOPanel::OnSetHOTask(HOCollector* collector) {
  StopListening();
  m_collector = dynamic_cast<DragDropHOCollector*>(collector);
  m_currentSubTask = -1;
  if (!m_collector)
    return;
  StartNextSubTask();
  // A listener of the cleared event may have detached the task already.
  if (m_collector) {
    m_location = &m_collector->GetLocation();
    m_location->AddSink(*this);
  }
}

void DragDropHOPanel::StartNextSubTask() {
  // The signals below run listeners that may drop their reference to this panel; the hold keeps it
  // alive until the method returns.
  const tsr::RefCounterPtr<DragDropHOPanel> hold(this);
  if (m_collector->StartNextSubTask(m_currentSubTask)) {
    m_sentence.SetSentence(m_collector->GetTaskDisplayText(m_currentSubTask));
    HOSentence::Play(m_newSound);
    m_sentence.Sparkle(m_fadeVelocity);
    SignalHOPanelNewTask();
    return;
  }
  m_sentence.SetSentence(std::wstring());
  m_sentence.StopSparkle();
  SignalHOPanelCleared();
}

void DragDropHOPanel::OnSubTaskTextChanged(HOCollector& /*collector*/, int subTask) {
  // Other sub-tasks are not on display, so a change of their text needs no update here.
  if (m_collector && subTask == m_currentSubTask)
    m_sentence.SetSentence(m_collector->GetTaskDisplayText(subTask));
}

void DragDropHOPanel::OnSubTaskDone(HOCollector& /*collector*/, int subTask) {
  if (!m_collector || subTask != m_currentSubTask)
    return;
  // The done sentence stays in place until CalcScene has faded it out. With a fade speed of 2 the
  // velocity becomes -2, and a fully opaque sentence is gone after half a second.
  m_fadeVelocity = -m_sentence.GetFadeSpeed();
  HOSentence::Play(m_doneSound);
  m_sentence.Sparkle(m_fadeVelocity);
}

void DragDropHOPanel::OnDragObjectDropped(Location& /*location*/,
                                          const std::pair<LocDrag*, LocDrop*>& /*drop*/) {
  HOSentence::Play(m_dropRightSound);
}

void DragDropHOPanel::OnDragObjectDroppedWrong(Location& /*location*/, DroppedWrongEvent* /*event*/) {
  HOSentence::Play(m_dropWrongSound);
}

void DragDropHOPanel::OnLanguageChange(tsr::Locale& /*locale*/, bool temporary) {
  // -1 means that no sub-task has been started, so there is no sentence to fetch again.
  if (temporary || m_currentSubTask == -1 || !m_collector)
    return;
  m_sentence.SetSentence(m_collector->GetTaskDisplayText(m_currentSubTask));
}

void DragDropHOPanel::CalcScene(float seconds) {
  m_sentence.Sparkles().CalcScene();
  if (m_fadeVelocity == 0.0f)
    return;
  // Kept within 0 and 1, so that the next fade starts from the end of this one.
  m_sentence.SetAlpha(std::min(1.0f, std::max(0.0f, m_sentence.GetAlpha() + m_fadeVelocity * seconds)));
  const float alpha = m_sentence.GetAlpha();
  if (m_fadeVelocity > 0) {
    if (alpha >= 1)
      m_fadeVelocity = 0;
    return;
  }
  // From alpha 0.1 at velocity -2, a frame of 0.1 seconds gives -0.1, which is stored as 0, so the
  // fade-out ends in that frame.
  if (alpha > 0)
    return;
  // The velocity turns positive before the next sub-task starts, because StartNextSubTask passes
  // it to Sparkle for the new sentence.
  m_fadeVelocity = m_sentence.GetFadeSpeed();
  if (m_collector)
    StartNextSubTask();
}

} // namespace DelveCore
