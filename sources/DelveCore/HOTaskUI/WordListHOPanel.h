#pragma once

#include <DelveCore/HOTaskUI/HONewWordParticleFadeEffect.h>
#include <DelveCore/HOTaskUI/HOPanel.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TText.h>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace DelveCore {

class SearchPoolHOCollector;

// A word-list task as a column of up to nine names: a found name is struck
// out, then gives its row to the next waiting name or dims. Cleared when
// every shown name is struck and dimmed.
class WordListHOPanel : public HOPanel {
public:
  static const int c_RowCount = 9;

  // Over "project/Screens/GameUI/HOModi/TPanel/WordList"; throws when a row's
  // "ItemText<n>" or "ItemStrike<n>" is missing.
  explicit WordListHOPanel(tsr::Screen& screen);
  explicit WordListHOPanel(tsr::TPanel& panel);
  ~WordListHOPanel() override;

  void CalcScene(float seconds) override;
  void RenderScene() override { m_sparkles.Render(); }
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_WordList; }
  bool IsScoreVisible() const override { return true; }
  // "<found> / <total>"; empty without objects or task.
  std::wstring GetScore() const override;
  void OnLanguageChange(tsr::Locale& locale, bool temporary) override;
  void OnSubTaskDone(HOCollector& collector, int subTask) override;

  tsr::TText& GetRowText(int row) const { return *m_rowTexts[static_cast<size_t>(row)]; }
  tsr::TImage& GetRowStrike(int row) const { return *m_rowStrikes[static_cast<size_t>(row)]; }
  // The sub-task of each used row.
  const std::vector<int>& GetRowSubTasks() const { return m_rowSubTasks; }
  const std::set<int>& GetPendingSubTasks() const { return m_pendingSubTasks; }
  const HONewWordParticleFadeEffect& GetSparkles() const { return m_sparkles; }
  bool IsRowStriking(int row) const { return m_strikingRows.count(row) != 0; }

protected:
  void OnSetHOTask(HOCollector* collector) override;

private:
  void InitVisibleSearchTasks();
  void InitControls();
  void ShowSubTask(int row, int subTask);
  void SetRowAlpha(int row, float alpha, bool withStrike);
  float GetTargetStrikeLength(int row) const;
  void AdjustStrike(int row);
  void StartAnimateStrike(int row);
  void AnimateStrike(float seconds);
  void AnimateFadeStrike(float seconds);
  void AnimateFadeOut(float seconds);
  void AnimateFadeIn(float seconds);
  bool IsCleared() const;

  SearchPoolHOCollector* m_collector = nullptr;
  std::array<tsr::RefCounterPtr<tsr::TText>, c_RowCount> m_rowTexts;
  std::array<tsr::RefCounterPtr<tsr::TImage>, c_RowCount> m_rowStrikes;
  std::vector<int> m_rowSubTasks;
  std::set<int> m_pendingSubTasks;
  std::set<int> m_fadingInRows;
  std::set<int> m_fadingOutRows;
  std::set<int> m_fadingStrikeRows;
  std::map<int, float> m_strikingRows;
  tsr::RefCounterPtr<tsr::TSonoSound> m_scratchSound;
  tsr::RefCounterPtr<tsr::TSonoSound> m_newTaskSound;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_newWordTemplate;
  HONewWordParticleFadeEffect m_sparkles;
  float m_strikeAnimationTime;
  float m_strikeExtraWidth;
  float m_fadeTime;
  float m_strikeFadeLevel;
  // Counts resets, so that an animation pass stops when a listener changed the task.
  unsigned m_generation = 0;
};

} // namespace DelveCore
