#pragma once

#include <DelveCore/Level/HOTask.h>

#include <vector>

namespace DelveCore {

// A series of sentences, each a search block whose ids fulfil it; a level
// may use only a random few of the optional ones.
class WordTaskHOTask : public SearchPoolBaseHOTask {
public:
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_WordTask; }
  void Save(tsr::XmlNode& task, tsr::XmlNode& text) const override;
  // Replaces the sub-tasks by the "SearchTask…" children that hold a "SearchBlock".
  void Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) override;
  // The sub-tasks' blocks, shared.
  void GetSearchPool(SearchPool& pool) const override;

  int GetSubTaskCount() const { return static_cast<int>(m_subTasks.size()); }
  // Null outside the list.
  tsr::RefCounterPtr<SearchPoolBlock> GetSubTask(int index) const;
  int GetOptionalSubTaskCount() const;
  void SetRandomSubSet(int count) { m_randomSubSet = count; }
  int GetRandomSubSet() const { return m_randomSubSet; }
  // Empty outside the list or for a language without a text.
  std::wstring GetSubTaskText(int index, bool plural, const std::wstring& languageId) const;
  // In the current language.
  std::wstring GetSubTaskText(int index, bool plural) const;

  void AddSubTask();
  void AddSubTask(SearchPoolBlock* block, const HOTaskTexts& plural, const HOTaskTexts& singular);
  void SetSubTask(int index, SearchPoolBlock* block, const HOTaskTexts& plural, const HOTaskTexts& singular);
  void RemoveSubTask(int index);
  // Swaps with the neighbour above or below; nothing at either end.
  void MoveSubTask(int index, bool up);

private:
  bool IsIndex(int index) const { return index >= 0 && index < GetSubTaskCount(); }

  std::vector<tsr::RefCounterPtr<SearchPoolBlock>> m_subTasks;
  std::vector<HOTaskTexts> m_pluralTexts;
  std::vector<HOTaskTexts> m_singularTexts;
  int m_randomSubSet = -1;
};

} // namespace DelveCore
