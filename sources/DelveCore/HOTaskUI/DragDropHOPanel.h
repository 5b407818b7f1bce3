#pragma once

#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/HOTaskUI/HOSentence.h>
#include <DelveCore/Location/LocationEventSink.h>

namespace DelveCore {

class DragDropHOCollector;

// A drag-and-drop task as one sentence at a time; the collector picks the
// next sub-task when the done one has faded out. Plays a sound for every
// right or wrong drop in the location.
class DragDropHOPanel : public HOPanel, public LocationEventSink {
public:
  // Over "project/Screens/GameUI/HOModi/TPanel/DragDrop"; throws without a "Task" text.
  explicit DragDropHOPanel(tsr::Screen& screen);
  explicit DragDropHOPanel(tsr::TPanel& panel);
  ~DragDropHOPanel() override;

  void CalcScene(float seconds) override;
  void RenderScene() override { m_sentence.Sparkles().Render(); }
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_DragDrop; }
  void OnLanguageChange(tsr::Locale& locale, bool temporary) override;
  void OnSubTaskTextChanged(HOCollector& collector, int subTask) override;
  void OnSubTaskDone(HOCollector& collector, int subTask) override;
  void OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) override;
  void OnDragObjectDroppedWrong(Location& location, DroppedWrongEvent* event) override;

  tsr::TText& GetText() const { return m_sentence.GetText(); }
  int GetCurrentSubTask() const { return m_currentSubTask; }
  float GetFadeVelocity() const { return m_fadeVelocity; }
  const HONewWordParticleFadeEffect& GetSparkles() const { return m_sentence.Sparkles(); }

protected:
  void OnSetHOTask(HOCollector* collector) override;

private:
  void StartNextSubTask();
  void StopListening();

  DragDropHOCollector* m_collector = nullptr;
  tsr::RefCounterPtr<Location> m_location;
  HOSentence m_sentence;
  int m_currentSubTask = -1;
  float m_fadeVelocity = 0.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_doneSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_newSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_dropRightSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_dropWrongSound;
};

} // namespace DelveCore
