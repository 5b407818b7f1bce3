#pragma once

#include <DelveCore/Level/SearchPool.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

enum e_HOTaskType {
  e_HOTaskType_WordList = 0,
  e_HOTaskType_WordTask = 1,
  e_HOTaskType_PictureList = 2,
  e_HOTaskType_DragDrop = 3,
};

// "invalid" outside the four kinds.
std::wstring ToString(e_HOTaskType type);
// Exact texts only; type is left alone otherwise.
bool FromString(const std::wstring& text, e_HOTaskType& type);

// Texts of one sub-task, by language id.
using HOTaskTexts = std::map<std::wstring, std::wstring>;

// One entry per child of node (own data only), keyed by the child's name.
void LoadHOTaskTexts(const tsr::SettingsNode& node, HOTaskTexts& texts);
// One child per language, in key order.
void SaveHOTaskTexts(const HOTaskTexts& texts, tsr::XmlNode& node);
// The children of node whose names begin with prefix, in document order.
std::vector<tsr::RefCounterPtr<tsr::SettingsNode>> GetPrefixedChildren(const tsr::SettingsNode& node,
                                                                       const std::wstring& prefix);

// What the player has to do in a level; never changes while the game runs.
class HOTask : public tsr::RefCounter {
public:
  virtual e_HOTaskType GetTaskType() const = 0;
  virtual void Save(tsr::XmlNode& task, tsr::XmlNode& text) const = 0;
  virtual void Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) = 0;
};

// A task whose objects come from search blocks.
class SearchPoolBaseHOTask : public HOTask {
public:
  virtual void GetSearchPool(SearchPool& pool) const = 0;
};

class SearchPoolHOTask : public SearchPoolBaseHOTask {
public:
  void Save(tsr::XmlNode& task, tsr::XmlNode& text) const override;
  // Appends the blocks of "SearchPool"; the text record is not read.
  void Load(const tsr::SettingsNode& task, const tsr::SettingsNode& text) override;
  void GetSearchPool(SearchPool& pool) const override;
  void SetSearchPool(const SearchPool& pool);

private:
  SearchPool m_pool;
};

class WordListHOTask : public SearchPoolHOTask {
public:
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_WordList; }
};

class PictureListHOTask : public SearchPoolHOTask {
public:
  e_HOTaskType GetTaskType() const override { return e_HOTaskType_PictureList; }
};

class HOTaskFactory {
public:
  // A new empty task of the kind; other values leave task as it was.
  static void CreateHOTask(e_HOTaskType type, tsr::RefCounterPtr<HOTask>& task);
  // From the level's "HOTask" record and its text record; throws for an
  // unknown "TaskType".
  static void CreateHOTask(const tsr::SettingsNode& record, const tsr::SettingsNode& text,
                           tsr::RefCounterPtr<HOTask>& task);
  static void SaveHOTask(const HOTask& task, tsr::XmlNode& record, tsr::XmlNode& text);
};

} // namespace DelveCore
