/*
 * Holds the sub-tasks of a word task in three parallel vectors: the block of search ids, the
 * plural sentences and the singular sentences by language. Position i means the same sub-task in
 * all three, so adding, replacing, removing and moving must change them together. On disk the
 * blocks and the sentences live in two separate elements, matched by the name of the sub-task's
 * child.
 */
#include <DelveCore/Level/WordTaskHOTask.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/Locale.h>

#include <algorithm>
#include <utility>

namespace DelveCore {

void WordTaskHOTask::Save(tsr::XmlNode& task, tsr::XmlNode& text) const {
  task.Set(L"RandomSubSet", m_randomSubSet);
  for (size_t i = 0; i < m_subTasks.size(); ++i) {
    // Numbering starts at 1, so index 0 is saved as "SearchTask1". The same name is used in both
    // elements because Load finds the sentences by it.
    const std::wstring name = L"SearchTask" + std::to_wstring(i + 1);
    tsr::RefCounterPtr<tsr::XmlNode> subTask;
    task.AddChild(name, subTask);
    tsr::RefCounterPtr<tsr::XmlNode> block;
    subTask->AddChild(L"SearchBlock", block);
    m_subTasks[i]->Save(*block);
    tsr::RefCounterPtr<tsr::XmlNode> texts;
    text.AddChild(name, texts);
    tsr::RefCounterPtr<tsr::XmlNode> plural;
    texts->AddChild(L"Plural", plural);
    SaveHOTaskTexts(m_pluralTexts[i], *plural);
    tsr::RefCounterPtr<tsr::XmlNode> singular;
    texts->AddChild(L"Singular", singular);
    SaveHOTaskTexts(m_singularTexts[i], *singular);
  }
}

void WordTaskHOTask::Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) {
  m_subTasks.clear();
  m_pluralTexts.clear();
  m_singularTexts.clear();
  m_randomSubSet = task.Get<int>(L"RandomSubSet", -1);
  for (const tsr::RefCounterPtr<tsr::SettingsNode>& subTask : GetPrefixedChildren(task, L"SearchTask")) {
    tsr::RefCounterPtr<tsr::SettingsNode> blockNode;
    // A child without a block takes no index: if the second of three lacks one, the third becomes
    // index 1, and the next Save writes it as "SearchTask2".
    if (!subTask->GetChild(L"SearchBlock", true, blockNode))
      continue;
    tsr::RefCounterPtr<SearchPoolBlock> block = new SearchPoolBlock;
    block->Load(*blockNode);
    // Missing sentences leave these empty, but they are added all the same so that the three
    // vectors stay equally long.
    HOTaskTexts plural;
    HOTaskTexts singular;
    tsr::RefCounterPtr<tsr::SettingsNode> texts;
    if (text.GetChild(subTask->GetName(), false, texts)) {
      tsr::RefCounterPtr<tsr::SettingsNode> form;
      if (texts->GetChild(L"Plural", false, form))
        LoadHOTaskTexts(*form, plural);
      if (texts->GetChild(L"Singular", false, form))
        LoadHOTaskTexts(*form, singular);
    }
    AddSubTask(block.Get(), plural, singular);
  }
  // Done after the loop because the optional blocks are not known earlier. A size of 4 with 2
  // optional sub-tasks becomes 2; with none it becomes 0, which the collector treats as no subset.
  m_randomSubSet = std::min(m_randomSubSet, GetOptionalSubTaskCount());
}

void WordTaskHOTask::GetSearchPool(SearchPool& pool) const {
  // Copies the pointers, not the blocks, so a change made to a block through the pool also changes
  // this task.
  pool.Blocks() = m_subTasks;
}

tsr::RefCounterPtr<SearchPoolBlock> WordTaskHOTask::GetSubTask(int index) const {
  // The null result is part of the contract: the collector tests for it when a stored index does
  // not fit the task.
  return IsIndex(index) ? m_subTasks[index] : tsr::RefCounterPtr<SearchPoolBlock>();
}

int WordTaskHOTask::GetOptionalSubTaskCount() const {
  return static_cast<int>(
      std::count_if(m_subTasks.begin(), m_subTasks.end(),
                    [](const tsr::RefCounterPtr<SearchPoolBlock>& block) { return block->IsOptional(); }));
}

std::wstring WordTaskHOTask::GetSubTaskText(int index, bool plural, const std::wstring& languageId) const {
  if (!IsIndex(index))
    return std::wstring();
  const HOTaskTexts& texts = plural ? m_pluralTexts[index] : m_singularTexts[index];
  // A lookup that inserts nothing: a language without a sentence gives an empty string, which lets
  // the caller try the other form.
  const auto found = texts.find(languageId);
  return found != texts.end() ? found->second : std::wstring();
}

std::wstring WordTaskHOTask::GetSubTaskText(int index, bool plural) const {
  return GetSubTaskText(index, plural, tsr::Locale::Instance().GetLanguageIdW());
}

void WordTaskHOTask::AddSubTask() {
  AddSubTask(new SearchPoolBlock, HOTaskTexts(), HOTaskTexts());
}

// The block must not be null, since saving and counting the optional sub-tasks dereference each
// entry.
void WordTaskHOTask::AddSubTask(SearchPoolBlock* block, const HOTaskTexts& plural,
                                const HOTaskTexts& singular) {
  m_subTasks.push_back(block);
  m_pluralTexts.push_back(plural);
  m_singularTexts.push_back(singular);
}

void WordTaskHOTask::SetSubTask(int index, SearchPoolBlock* block, const HOTaskTexts& plural,
                                const HOTaskTexts& singular) {
  if (!IsIndex(index))
    return;
  m_subTasks[index] = block;
  m_pluralTexts[index] = plural;
  m_singularTexts[index] = singular;
}

void WordTaskHOTask::RemoveSubTask(int index) {
  if (!IsIndex(index))
    return;
  m_subTasks.erase(m_subTasks.begin() + index);
  m_pluralTexts.erase(m_pluralTexts.begin() + index);
  m_singularTexts.erase(m_singularTexts.begin() + index);
}

void WordTaskHOTask::MoveSubTask(int index, bool up) {
  const int other = up ? index - 1 : index + 1;
  // Checking the neighbour as well makes a move past either end do nothing: index 0 moved up would
  // need -1.
  if (!IsIndex(index) || !IsIndex(other))
    return;
  std::swap(m_subTasks[index], m_subTasks[other]);
  std::swap(m_pluralTexts[index], m_pluralTexts[other]);
  std::swap(m_singularTexts[index], m_singularTexts[other]);
}

} // namespace DelveCore
