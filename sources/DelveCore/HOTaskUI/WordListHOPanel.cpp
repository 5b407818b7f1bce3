/*
 * Runs each row of names through a small state machine kept in sets of row numbers. A finished
 * sub-task puts its row among the striking ones; when the line is fully drawn, the row fades out
 * to be reused if sub-tasks are waiting, or else dims to the strike level. A reused row gets the
 * lowest waiting sub-task and fades in. CalcScene advances these states each frame, and the
 * dimming pass signals the end once IsCleared agrees.
 */
#include <DelveCore/HOTaskUI/WordListHOPanel.h>

#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace DelveCore {

namespace {

const wchar_t* const c_Xml_StrikeAnimationTime = L"Properties/StrikeAnimationTime";
const wchar_t* const c_Xml_StrikeExtraWidth = L"Properties/StrikeExtraWidth";
const wchar_t* const c_Xml_FadeTime = L"Properties/FadeTime";
const wchar_t* const c_Xml_StrikeFadeLevel = L"Properties/StrikeFadeLevel";
// Shorter times would divide by nothing.
const float c_MinTime = 1e-4f;

float ReadTime(const tsr::SettingsNode& node, const wchar_t* key, float defaultValue) {
  const float value = node.Get(key, defaultValue);
  // A NaN fails this comparison too and so gets the minimum.
  if (value >= c_MinTime)
    return value;
  tsr::LogStream(tsr::e_LogRecord_Warning) << L"WordListHOPanel: " << key << L" " << value
                                           << L" is too short; " << c_MinTime << L" is used." << std::endl;
  return c_MinTime;
}

} // namespace

WordListHOPanel::WordListHOPanel(tsr::Screen& screen)
    : WordListHOPanel(*HOPanel::CreatePanel(screen, L"WordList")) {}

WordListHOPanel::WordListHOPanel(tsr::TPanel& panel) : HOPanel(panel) {
  const tsr::TObjectList& objects = panel.GetObjectList();
  for (int row = 0; row < c_RowCount; ++row) {
    // Rows count from 0 in the code but from 1 in the object names, so row 0 uses "ItemText1" and
    // "ItemStrike1".
    const std::wstring number = std::to_wstring(row + 1);
    objects.GetExistingObject(L"ItemText" + number, m_rowTexts[static_cast<size_t>(row)]);
    objects.GetExistingObject(L"ItemStrike" + number, m_rowStrikes[static_cast<size_t>(row)]);
    m_rowTexts[static_cast<size_t>(row)]->SetDetachedFromXml(true);
  }
  if (!objects.GetObject(L"SoundHOScratch", m_scratchSound))
    m_scratchSound = nullptr;
  if (!objects.GetObject(L"SoundHONewTask", m_newTaskSound))
    m_newTaskSound = nullptr;
  if (objects.GetObject(L"NewWord", m_newWordTemplate))
    panel.GetObjectList().ReleaseObject(m_newWordTemplate.Get());
  else
    m_newWordTemplate = nullptr;
  const tsr::SettingsNode& node = panel.GetObjectNode();
  m_strikeAnimationTime = ReadTime(node, c_Xml_StrikeAnimationTime, 2.0f);
  m_strikeExtraWidth = node.Get(c_Xml_StrikeExtraWidth, 10.0f);
  m_fadeTime = ReadTime(node, c_Xml_FadeTime, 1.0f);
  // Text alphas stay within 0 and 1, so a level outside would never be reached.
  m_strikeFadeLevel = std::min(1.0f, std::max(0.0f, node.Get(c_Xml_StrikeFadeLevel, 0.3f)));
  // No task is set yet, so this hides all rows.
  InitControls();
}

WordListHOPanel::~WordListHOPanel() = default;

void WordListHOPanel::OnSetHOTask(HOCollector* collector) {
  m_collector = dynamic_cast<SearchPoolHOCollector*>(collector);
  // Must run before InitControls, which reads the row assignment made here.
  InitVisibleSearchTasks();
  InitControls();
}

void WordListHOPanel::InitVisibleSearchTasks() {
  // Tells a running CalcScene that its row numbers now belong to another assignment.
  ++m_generation;
  m_rowSubTasks.clear();
  m_pendingSubTasks.clear();
  m_fadingInRows.clear();
  m_fadingOutRows.clear();
  m_fadingStrikeRows.clear();
  m_strikingRows.clear();
  m_sparkles.Clear();
  if (!m_collector)
    return;
  const int count = m_collector->GetSubTaskCount();
  std::vector<int> doneRows;
  int subTask = 0;
  // The first nine sub-tasks take rows even when done; the done rows are remembered as
  // replaceable.
  for (; subTask < count && m_rowSubTasks.size() < static_cast<size_t>(c_RowCount); ++subTask) {
    const int row = static_cast<int>(m_rowSubTasks.size());
    m_rowSubTasks.push_back(subTask);
    m_collector->SetActiveSubTask(subTask, *this, new PositionBindingTObject(GetRowText(row)));
    if (m_collector->IsSubTaskDone(subTask))
      doneRows.push_back(row);
  }
  for (; subTask < count; ++subTask) {
    if (m_collector->IsSubTaskDone(subTask))
      continue;
    // Later open sub-tasks first take over the rows of done ones, from the top, and wait only when
    // none is left. With 12 sub-tasks of which 1 and 4 are done, 9 goes to row 1, 10 to row 4, and
    // 11 waits.
    if (doneRows.empty()) {
      m_pendingSubTasks.insert(subTask);
      continue;
    }
    const int row = doneRows.front();
    doneRows.erase(doneRows.begin());
    m_rowSubTasks[static_cast<size_t>(row)] = subTask;
    m_collector->SetActiveSubTask(subTask, *this, new PositionBindingTObject(GetRowText(row)));
  }
}

void WordListHOPanel::InitControls() {
  for (int row = 0; row < c_RowCount; ++row) {
    tsr::TText& text = GetRowText(row);
    tsr::TImage& strike = GetRowStrike(row);
    if (!m_collector || row >= static_cast<int>(m_rowSubTasks.size())) {
      text.SetEnabled(false);
      strike.SetEnabled(false);
      continue;
    }
    const int subTask = m_rowSubTasks[static_cast<size_t>(row)];
    text.GetText().SetText(m_collector->GetSubTaskDisplayText(subTask));
    text.SetEnabled(true);
    text.GetText().SetAlpha(1);
    // A done sub-task that kept its row is struck out again from the start, with the scratch
    // sound.
    if (m_collector->IsSubTaskDone(subTask)) {
      strike.SetEnabled(true);
      StartAnimateStrike(row);
    } else {
      strike.SetEnabled(false);
    }
  }
}

void WordListHOPanel::OnSubTaskDone(HOCollector& /*collector*/, int subTask) {
  if (!m_collector)
    return;
  const auto found = std::find(m_rowSubTasks.begin(), m_rowSubTasks.end(), subTask);
  const int row = found == m_rowSubTasks.end() ? -1 : static_cast<int>(found - m_rowSubTasks.begin());
  m_pendingSubTasks.erase(subTask);
  if (row < 0)
    return;
  // A sub-task with objects left keeps its row state and only has its text refreshed below.
  if (m_collector->IsSubTaskDone(subTask)) {
    StartAnimateStrike(row);
    // The row leaves the fades so that only the strike works on it; AnimateStrike picks the next
    // state when the line is complete.
    m_fadingStrikeRows.erase(row);
    m_fadingOutRows.erase(row);
    m_fadingInRows.erase(row);
  }
  GetRowText(row).GetText().SetText(m_collector->GetSubTaskDisplayText(subTask));
}

void WordListHOPanel::OnLanguageChange(tsr::Locale& /*locale*/, bool temporary) {
  if (temporary || !m_collector)
    return;
  for (size_t row = 0; row < m_rowSubTasks.size(); ++row)
    GetRowText(static_cast<int>(row))
        .GetText()
        .SetText(m_collector->GetSubTaskDisplayText(m_rowSubTasks[row]));
}

std::wstring WordListHOPanel::GetScore() const {
  return m_collector ? m_collector->GetScoreText() : std::wstring();
}

void WordListHOPanel::CalcScene(float seconds) {
  // A listener of the cleared signal may set a new task in the middle of this call. The remaining
  // passes are then skipped, so the new rows do not start with a partial step.
  const unsigned generation = m_generation;
  AnimateStrike(seconds);
  if (generation == m_generation)
    AnimateFadeStrike(seconds);
  if (generation == m_generation)
    AnimateFadeIn(seconds);
  if (generation == m_generation)
    AnimateFadeOut(seconds);
  m_sparkles.CalcScene();
}

void WordListHOPanel::SetRowAlpha(int row, float alpha, bool withStrike) {
  GetRowText(row).GetText().SetAlpha(alpha);
  if (!withStrike)
    return;
  if (const tsr::RefCounterPtr<tsr::Sprite> sprite = GetRowStrike(row).GetSprite())
    sprite->SetAlpha(alpha);
}

float WordListHOPanel::GetTargetStrikeLength(int row) const {
  return GetRowText(row).GetText().GetMeasuredWidth() + m_strikeExtraWidth;
}

// Centres a line of the target length on the text by shifting the sprite and clipping its right
// end. A sprite 200 wide and a target of 120 give a shift of 40 and a clip from 0 to 120.
void WordListHOPanel::AdjustStrike(int row) {
  const tsr::RefCounterPtr<tsr::Sprite> sprite = GetRowStrike(row).GetSprite();
  if (!sprite)
    return;
  const float width = GetTargetStrikeLength(row);
  sprite->Placement().SetTranslationX((static_cast<float>(sprite->GetWidth()) - width) * 0.5f);
  sprite->SetClipRect(tsr::RectT<int>(0, 0, static_cast<int>(width), sprite->GetHeight()));
}

void WordListHOPanel::StartAnimateStrike(int row) {
  AdjustStrike(row);
  tsr::TImage& strike = GetRowStrike(row);
  if (const tsr::RefCounterPtr<tsr::Sprite> sprite = strike.GetSprite()) {
    tsr::RectT<int> clip = sprite->GetClipRect();
    // Collapses the clip to zero width, so the line starts unseen and grows to the right.
    // AdjustStrike has to come first because it sets the full clip.
    clip.right = clip.left;
    sprite->SetClipRect(clip);
    sprite->SetAlpha(1);
  }
  strike.SetEnabled(true);
  m_strikingRows[row] = 0;
  if (m_scratchSound)
    m_scratchSound->PlaySound(true);
}

void WordListHOPanel::AnimateStrike(float seconds) {
  for (auto it = m_strikingRows.begin(); it != m_strikingRows.end();) {
    const int row = it->first;
    // Measured anew each frame, so the line follows a text that changes while it is being drawn.
    const float target = GetTargetStrikeLength(row);
    // The speed grows with the length, so long and short names take the same time. A target of 100
    // over 2 seconds grows by 5 in 0.1 seconds.
    it->second = std::min(target, it->second + target / m_strikeAnimationTime * seconds);
    if (const tsr::RefCounterPtr<tsr::Sprite> sprite = GetRowStrike(row).GetSprite()) {
      tsr::RectT<int> clip = sprite->GetClipRect();
      clip.right = clip.left + static_cast<int>(it->second);
      sprite->SetClipRect(clip);
    }
    if (it->second < target) {
      ++it;
      continue;
    }
    it = m_strikingRows.erase(it);
    // Decided at the end of the strike, not at its start, so sub-tasks finished meanwhile no
    // longer count as waiting.
    if (!m_pendingSubTasks.empty())
      m_fadingOutRows.insert(row);
    else
      m_fadingStrikeRows.insert(row);
  }
  // The rows share one sound, which therefore stops only when no line is being drawn.
  if (m_strikingRows.empty() && m_scratchSound)
    m_scratchSound->StopSound();
}

void WordListHOPanel::AnimateFadeStrike(float seconds) {
  const unsigned generation = m_generation;
  // Iterates over a copy, because the loop erases from the set and a listener may refill it.
  const std::set<int> rows = m_fadingStrikeRows;
  for (const int row : rows) {
    const float alpha =
        std::max(m_strikeFadeLevel, GetRowText(row).GetText().GetAlpha() - seconds / m_fadeTime);
    SetRowAlpha(row, alpha, true);
    // The maximum above returns the level itself at the end, so this exact comparison works. From
    // alpha 1 to a level of 0.3 takes 0.7 seconds at a fade time of 1.
    if (alpha > m_strikeFadeLevel)
      continue;
    // Erased before the check, since IsCleared refuses while any row is in this set.
    m_fadingStrikeRows.erase(row);
    if (IsCleared()) {
      SignalHOPanelCleared();
      // A listener may have changed the task.
      if (generation != m_generation)
        return;
    }
  }
}

void WordListHOPanel::AnimateFadeOut(float seconds) {
  const std::set<int> rows = m_fadingOutRows;
  for (const int row : rows) {
    const float alpha = std::max(0.0f, GetRowText(row).GetText().GetAlpha() - seconds / m_fadeTime);
    SetRowAlpha(row, alpha, true);
    if (alpha > 0)
      continue;
    // The row changes its sub-task only at alpha 0, so the switch of text is not seen. If another
    // row took the last waiting sub-task, this one stays at 0, which IsCleared accepts as dimmed.
    if (!m_pendingSubTasks.empty() && m_collector) {
      const int subTask = *m_pendingSubTasks.begin();
      m_pendingSubTasks.erase(m_pendingSubTasks.begin());
      m_rowSubTasks[static_cast<size_t>(row)] = subTask;
      tsr::TText& text = GetRowText(row);
      m_collector->SetActiveSubTask(subTask, *this, new PositionBindingTObject(text));
      text.GetText().SetText(m_collector->GetSubTaskDisplayText(subTask));
      // CalcScene runs the fade-in pass before this one, so the new name starts to appear in the
      // next frame.
      m_fadingInRows.insert(row);
      GetRowStrike(row).SetEnabled(false);
      if (m_newWordTemplate) {
        const tsr::RefCounterPtr<tsr::TParticleEmitter> sparkle =
            dynamic_cast<tsr::TParticleEmitter*>(m_newWordTemplate->Clone());
        m_sparkles.Add(sparkle, m_rowTexts[static_cast<size_t>(row)], 1 / m_fadeTime);
      }
      if (m_newTaskSound)
        m_newTaskSound->PlaySound(true);
    }
    m_fadingOutRows.erase(row);
  }
}

void WordListHOPanel::AnimateFadeIn(float seconds) {
  const std::set<int> rows = m_fadingInRows;
  for (const int row : rows) {
    const float alpha = std::min(1.0f, GetRowText(row).GetText().GetAlpha() + seconds / m_fadeTime);
    // The strike is left out because it was disabled when the row got its new sub-task.
    SetRowAlpha(row, alpha, false);
    if (alpha >= 1)
      m_fadingInRows.erase(row);
  }
}

bool WordListHOPanel::IsCleared() const {
  if (!m_fadingStrikeRows.empty() || !m_strikingRows.empty() || !m_fadingInRows.empty() ||
      !m_pendingSubTasks.empty())
    return false;
  // Rows without a sub-task count as dimmed.
  for (size_t row = 0; row < m_rowSubTasks.size(); ++row) {
    // A name still shown at full alpha blocks clearing whenever the level is below 1.
    if (GetRowText(static_cast<int>(row)).GetText().GetAlpha() > m_strikeFadeLevel)
      return false;
  }
  return true;
}

} // namespace DelveCore
