/*
 * Keeps drag-and-drop sub-tasks and their texts in two parallel vectors and converts them to and
 * from settings. m_subTasks[i] and m_texts[i] belong together, so adding, removing and swapping
 * must change both. In storage the halves sit in separate nodes and are paired by an identical
 * child name.
 */
#include <DelveCore/Level/DragDropHOTask.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/Locale.h>

#include <utility>

namespace DelveCore {

void DragDropHOTask::Save(tsr::XmlNode& task, tsr::XmlNode& text) const {
  for (size_t i = 0; i < m_subTasks.size(); ++i) {
    // Numbered from the position, starting at 1: index 0 becomes "DragDropTask1", and gaps left by
    // a removal close on the next save.
    const std::wstring name = L"DragDropTask" + std::to_wstring(i + 1);
    tsr::RefCounterPtr<tsr::XmlNode> subTask;
    task.AddChild(name, subTask);
    subTask->SetString(L"FamilyName", m_subTasks[i].FamilyName, false);
    if (!m_subTasks[i].DragObjectName.empty())
      subTask->SetString(L"DragObjectName", m_subTasks[i].DragObjectName, false);
    tsr::RefCounterPtr<tsr::XmlNode> texts;
    text.AddChild(name, texts);
    SaveHOTaskTexts(m_texts[i], *texts);
  }
}

void DragDropHOTask::Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) {
  // Cleared before reading, so when a record throws, the sub-tasks read before it stay and the
  // former ones are gone.
  m_subTasks.clear();
  m_texts.clear();
  for (const tsr::RefCounterPtr<tsr::SettingsNode>& node : GetPrefixedChildren(task, L"DragDropTask")) {
    DragDropHOSubTask subTask;
    subTask.FamilyName = node->GetExistingString(L"FamilyName");
    // A skipped record takes no index: if the second of three has an empty name, the third ends up
    // at index 1.
    if (subTask.FamilyName.empty())
      continue;
    subTask.DragObjectName = node->GetString(L"DragObjectName", std::wstring());
    HOTaskTexts texts;
    tsr::RefCounterPtr<tsr::SettingsNode> textNode;
    // Without a text node the sub-task is still added, with an empty map, which keeps both vectors
    // the same length.
    if (text.GetChild(node->GetName(), false, textNode))
      LoadHOTaskTexts(*textNode, texts);
    AddSubTask(subTask, texts);
  }
}

DragDropHOSubTask DragDropHOTask::GetSubTask(int index) const {
  return IsIndex(index) ? m_subTasks[index] : DragDropHOSubTask();
}

std::wstring DragDropHOTask::GetSubTaskText(int index, const std::wstring& languageId) const {
  if (!IsIndex(index))
    return std::wstring();
  const auto found = m_texts[index].find(languageId);
  return found != m_texts[index].end() ? found->second : std::wstring();
}

std::wstring DragDropHOTask::GetSubTaskText(int index) const {
  return GetSubTaskText(index, tsr::Locale::Instance().GetLanguageIdW());
}

void DragDropHOTask::AddSubTask(const DragDropHOSubTask& subTask, const HOTaskTexts& texts) {
  m_subTasks.push_back(subTask);
  m_texts.push_back(texts);
}

void DragDropHOTask::SetSubTask(int index, const DragDropHOSubTask& subTask, const HOTaskTexts& texts) {
  if (!IsIndex(index) || subTask.FamilyName.empty())
    return;
  m_subTasks[index] = subTask;
  // Languages not passed in keep their text: giving only "de" leaves a stored "en" alone.
  for (const auto& text : texts)
    m_texts[index][text.first] = text.second;
}

void DragDropHOTask::RemoveSubTask(int index) {
  if (!IsIndex(index))
    return;
  m_subTasks.erase(m_subTasks.begin() + index);
  m_texts.erase(m_texts.begin() + index);
}

void DragDropHOTask::MoveSubTask(int index, bool up) {
  // Moving index 0 up gives -1, which IsIndex rejects below, as it does the position past the end.
  const int other = up ? index - 1 : index + 1;
  if (!IsIndex(index) || !IsIndex(other))
    return;
  std::swap(m_subTasks[index], m_subTasks[other]);
  std::swap(m_texts[index], m_texts[other]);
}

} // namespace DelveCore
