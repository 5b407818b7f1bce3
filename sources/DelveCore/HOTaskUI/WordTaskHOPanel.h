#pragma once

#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/HOTaskUI/HOSentence.h>

#include <set>

namespace DelveCore {

class WordTaskHOCollector;

// A word task as one sentence at a time: a done sentence fades out with a
// sparkle running back along it, and the next open one fades in.
class WordTaskHOPanel : public HOPanel {
public:
  // Over "project/Screens/GameUI/HOModi/TPanel/WordTask"; throws without a "Task" text.
  explicit WordTaskHOPanel(tsr::Screen& screen);
  explicit WordTaskHOPanel(tsr::TPanel& panel);
  ~WordTaskHOPanel() override;

  void CalcScene(float seconds) override;
  void RenderScene() override { m_sentence.Sparkles().Render(); }
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_WordTask; }
  bool IsScoreVisible() const override { return true; }
  // "<found> / <total>" of the current sentence; empty without one.
  std::wstring GetScore() const override;
  void OnLanguageChange(tsr::Locale& locale, bool temporary) override;
  void OnSubTaskDone(HOCollector& collector, int subTask) override;

  tsr::TText& GetText() const { return m_sentence.GetText(); }
  int GetCurrentSubTask() const { return m_currentSubTask; }
  const std::set<int>& GetPendingSubTasks() const { return m_pendingSubTasks; }
  bool IsFading() const { return m_fading; }
  const HONewWordParticleFadeEffect& GetSparkles() const { return m_sentence.Sparkles(); }

protected:
  void OnSetHOTask(HOCollector* collector) override;

private:
  void Activate(int subTask);

  WordTaskHOCollector* m_collector = nullptr;
  HOSentence m_sentence;
  int m_currentSubTask = -1;
  std::set<int> m_pendingSubTasks;
  bool m_fading = false;
  float m_fadeVelocity = 0.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_doneSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_newSound;
};

} // namespace DelveCore
