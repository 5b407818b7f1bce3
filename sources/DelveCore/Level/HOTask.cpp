/*
 * Turns level records into task objects and back, with the text helpers the task kinds share. On
 * loading, the "TaskType" string selects an empty object, whose virtual Load reads the rest; on
 * saving, the type is written first and the task adds its own data. Both directions rely on
 * c_TypeNames being indexed by the enum value.
 */
#include <DelveCore/Level/HOTask.h>

#include <DelveCore/Level/DragDropHOTask.h>
#include <DelveCore/Level/WordTaskHOTask.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

namespace {

// Must stay in the order of e_HOTaskType: value 2, e_HOTaskType_PictureList, is "picturelist". A
// new kind also has to raise the limit of 4 in ToString and FromString.
const wchar_t* const c_TypeNames[] = {L"wordlist", L"wordtask", L"picturelist", L"dragdrop"};

} // namespace

void LoadHOTaskTexts(const tsr::SettingsNode& node, HOTaskTexts& texts) {
  ForEachChild(node, [&](const tsr::SettingsNode& child) {
    tsr::RefCounterPtr<tsr::XmlNode> data;
    // Children without a main data node add no entry. The map is not cleared, so earlier entries
    // under other names remain.
    if (child.GetMainDataNode(data))
      texts[child.GetName()] = data->GetString();
  });
}

void SaveHOTaskTexts(const HOTaskTexts& texts, tsr::XmlNode& node) {
  for (const auto& text : texts)
    node.SetString(text.first, text.second, false);
}

std::vector<tsr::RefCounterPtr<tsr::SettingsNode>> GetPrefixedChildren(const tsr::SettingsNode& node,
                                                                       const std::wstring& prefix) {
  std::vector<tsr::RefCounterPtr<tsr::SettingsNode>> found;
  ForEachChild(node, [&](tsr::SettingsNode& child) {
    // rfind from position 0 can match only at the start: "DragDropTask2" has the prefix
    // "DragDropTask", "MyDragDropTask" does not.
    if (child.GetName().rfind(prefix, 0) == 0)
      found.emplace_back(&child);
  });
  return found;
}

std::wstring ToString(e_HOTaskType type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index < 4 ? c_TypeNames[index] : L"invalid";
}

bool FromString(const std::wstring& text, e_HOTaskType& type) {
  for (int i = 0; i < 4; ++i) {
    if (text == c_TypeNames[i]) {
      type = static_cast<e_HOTaskType>(i);
      return true;
    }
  }
  return false;
}

void SearchPoolHOTask::Save(tsr::XmlNode& task, tsr::XmlNode& /*text*/) const {
  tsr::RefCounterPtr<tsr::XmlNode> pool;
  task.AddChild(L"SearchPool", pool);
  m_pool.Save(*pool);
}

void SearchPoolHOTask::Load(const tsr::SettingsNode& task, const tsr::SettingsNode& /*text*/) {
  tsr::RefCounterPtr<tsr::SettingsNode> pool;
  // The pool is optional; a record without one loads without error and leaves the pool unchanged.
  if (task.GetChild(L"SearchPool", false, pool))
    m_pool.Load(*pool);
}

void SearchPoolHOTask::GetSearchPool(SearchPool& pool) const {
  // Assigned, not appended: blocks already in the caller's pool are replaced.
  pool.Blocks() = m_pool.Blocks();
}

void SearchPoolHOTask::SetSearchPool(const SearchPool& pool) {
  m_pool.Blocks() = pool.Blocks();
}

void HOTaskFactory::CreateHOTask(e_HOTaskType type, tsr::RefCounterPtr<HOTask>& task) {
  switch (type) {
  case e_HOTaskType_WordList:
    task = new WordListHOTask;
    break;
  case e_HOTaskType_WordTask:
    task = new WordTaskHOTask;
    break;
  case e_HOTaskType_PictureList:
    task = new PictureListHOTask;
    break;
  case e_HOTaskType_DragDrop:
    task = new DragDropHOTask;
    break;
  default:
    break;
  }
}

void HOTaskFactory::CreateHOTask(const tsr::SettingsNode& record, const tsr::SettingsNode& text,
                                 tsr::RefCounterPtr<HOTask>& task) {
  const std::wstring typeName = record.GetExistingString(L"TaskType");
  e_HOTaskType type = e_HOTaskType_WordList;
  if (!FromString(typeName, type))
    throw tsr::Exception(L"Invalid HOTask type: " + typeName + L".");
  // Loaded through a local, so the caller's task is unchanged if Load throws. FromString has
  // limited type to the four kinds, so the call below always sets created.
  tsr::RefCounterPtr<HOTask> created;
  CreateHOTask(type, created);
  created->Load(record, text);
  task = created;
}

void HOTaskFactory::SaveHOTask(const HOTask& task, tsr::XmlNode& record, tsr::XmlNode& text) {
  record.SetString(L"TaskType", ToString(task.GetTaskType()), false);
  task.Save(record, text);
}

} // namespace DelveCore
