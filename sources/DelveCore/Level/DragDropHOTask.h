#pragma once

#include <DelveCore/Level/HOTask.h>

#include <string>
#include <vector>

namespace DelveCore {

// Bring the drag objects of a family (or one member) to the family's drop target.
struct DragDropHOSubTask {
  std::wstring FamilyName;
  // Empty when the sub-task is about the drop target as a whole.
  std::wstring DragObjectName;
};

// Drag-and-drop sub-tasks, shown one at a time with a sentence each.
class DragDropHOTask : public HOTask {
public:
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_DragDrop; }
  void Save(tsr::XmlNode& task, tsr::XmlNode& text) const override;
  // Replaces the sub-tasks by the "DragDropTask…" children; one without
  // "FamilyName" throws, one with an empty name is skipped.
  void Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) override;

  int GetSubTaskCount() const { return static_cast<int>(m_subTasks.size()); }
  // A default sub-task outside the list.
  DragDropHOSubTask GetSubTask(int index) const;
  // Empty outside the list or for a language without a text.
  std::wstring GetSubTaskText(int index, const std::wstring& languageId) const;
  // In the current language.
  std::wstring GetSubTaskText(int index) const;

  void AddSubTask(const DragDropHOSubTask& subTask, const HOTaskTexts& texts);
  // Nothing outside the list or for an empty family; the texts are merged.
  void SetSubTask(int index, const DragDropHOSubTask& subTask, const HOTaskTexts& texts);
  void RemoveSubTask(int index);
  // Swaps with the neighbour above or below; nothing at either end.
  void MoveSubTask(int index, bool up);

private:
  bool IsIndex(int index) const { return index >= 0 && index < GetSubTaskCount(); }

  std::vector<DragDropHOSubTask> m_subTasks;
  std::vector<HOTaskTexts> m_texts;
};

} // namespace DelveCore
