/*
 * Shows the sentence of one sub-task at a time. Setting a task shows the first open sub-task and
 * queues the later ones; finishing the current one starts a fade-out. At alpha 0 CalcScene takes
 * the next open sub-task from the queue and fades its sentence in, or signals the end when none is
 * left. The sign of m_fadeVelocity tells the two fades apart.
 */
#include <DelveCore/HOTaskUI/WordTaskHOPanel.h>

#include <DelveCore/Level/WordTaskHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

namespace DelveCore {

WordTaskHOPanel::WordTaskHOPanel(tsr::Screen& screen)
    : WordTaskHOPanel(*HOPanel::CreatePanel(screen, L"WordTask")) {}

WordTaskHOPanel::WordTaskHOPanel(tsr::TPanel& panel)
    : HOPanel(panel), m_sentence(panel, L"WordTaskHOPanel"),
      m_doneSound(HOSentence::FindSound(panel, L"SoundHOSubtaskDone")),
      m_newSound(HOSentence::FindSound(panel, L"SoundHONewSubtask")) {}

WordTaskHOPanel::~WordTaskHOPanel() = default;

void WordTaskHOPanel::Activate(int subTask) {
  m_collector->SetActiveSubTask(subTask, *this, new PositionBindingTObject(m_sentence.GetText()));
}

void WordTaskHOPanel::OnSetHOTask(HOCollector* collector) {
  m_collector = dynamic_cast<WordTaskHOCollector*>(collector);
  m_currentSubTask = -1;
  m_pendingSubTasks.clear();
  m_sentence.SetSentence(std::wstring());
  m_fadeVelocity = -m_sentence.GetFadeSpeed();
  if (!m_collector)
    return;
  const int count = m_collector->GetSubTaskCount();
  for (int i = 0; i < count; ++i) {
    if (m_collector->IsSubTaskDone(i))
      continue;
    if (m_currentSubTask != -1) {
      m_pendingSubTasks.insert(i);
      continue;
    }
    m_currentSubTask = i;
    m_sentence.SetSentence(m_collector->GetSubTaskDisplayText(i));
    m_sentence.SetAlpha(1);
    m_fadeVelocity = m_sentence.GetFadeSpeed();
    Activate(i);
  }
  // Nothing left to show: report at once rather than never.
  if (m_currentSubTask == -1 && !m_fading)
    SignalHOPanelCleared();
}

void WordTaskHOPanel::OnSubTaskDone(HOCollector& /*collector*/, int subTask) {
  if (!m_collector)
    return;
  // A value of -1 stands for the sub-task now shown.
  if (subTask == -1)
    subTask = m_currentSubTask;
  if (m_collector->IsSubTaskDone(subTask)) {
    if (subTask == m_currentSubTask) {
      m_fading = true;
      m_fadeVelocity = -m_sentence.GetFadeSpeed();
      HOSentence::Play(m_doneSound);
      m_sentence.Sparkle(m_fadeVelocity);
    } else {
      // Finished before its turn, so its sentence will not be shown.
      m_pendingSubTasks.erase(subTask);
    }
  }
  if (subTask == m_currentSubTask)
    m_sentence.SetSentence(m_collector->GetSubTaskDisplayText(subTask));
}

void WordTaskHOPanel::OnLanguageChange(tsr::Locale& /*locale*/, bool temporary) {
  if (temporary || !m_collector)
    return;
  m_sentence.SetSentence(m_collector->GetSubTaskDisplayText(m_currentSubTask));
}

std::wstring WordTaskHOPanel::GetScore() const {
  if (!m_collector)
    return std::wstring();
  // Counts the objects of the current sub-task, not of the whole task: 5 objects with 2 remaining
  // give "3 / 5".
  const int all = m_collector->GetSubtaskSearchObjects(m_currentSubTask);
  if (all <= 0)
    return std::wstring();
  const int remaining = m_collector->GetSubtaskRemainingSearchObjects(m_currentSubTask);
  return std::to_wstring(all - remaining) + L" / " + std::to_wstring(all);
}

void WordTaskHOPanel::CalcScene(float seconds) {
  m_sentence.Sparkles().CalcScene();
  if (!m_fading)
    return;
  // At a velocity of -2, a frame of 0.1 seconds takes alpha from 1 to 0.8.
  float alpha = m_sentence.GetAlpha() + m_fadeVelocity * seconds;
  if (m_fadeVelocity > 0) {
    if (alpha >= 1) {
      m_fading = false;
      alpha = 1;
    }
  } else if (alpha <= 0) {
    m_currentSubTask = -1;
    while (!m_pendingSubTasks.empty() && m_currentSubTask == -1) {
      m_currentSubTask = *m_pendingSubTasks.begin();
      m_pendingSubTasks.erase(m_pendingSubTasks.begin());
      // Asks the collector again, so a queued sub-task that is already done is skipped.
      if (m_collector && m_collector->IsSubTaskDone(m_currentSubTask))
        m_currentSubTask = -1;
    }
    if (m_currentSubTask == -1 || !m_collector) {
      m_fading = false;
      m_sentence.SetSentence(std::wstring());
      m_sentence.SetAlpha(0);
      // The listener may drop its reference to this panel during the signal. This one keeps the
      // panel alive for the StopSparkle call after it.
      const tsr::RefCounterPtr<WordTaskHOPanel> hold(this);
      SignalHOPanelCleared();
      m_sentence.StopSparkle();
      // Leaves before the final SetAlpha, so the alpha of a task set by the listener is not
      // overwritten.
      return;
    }
    // Turns the fade around; alpha restarts at 0, so the new sentence rises from invisible.
    m_fadeVelocity = m_sentence.GetFadeSpeed();
    m_sentence.SetSentence(m_collector->GetSubTaskDisplayText(m_currentSubTask));
    Activate(m_currentSubTask);
    m_sentence.Sparkle(m_fadeVelocity);
    HOSentence::Play(m_newSound);
    alpha = 0;
  }
  m_sentence.SetAlpha(alpha);
}

} // namespace DelveCore
