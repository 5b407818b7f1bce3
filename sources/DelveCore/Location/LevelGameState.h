/*
 * Holds the progress values of a level in memory and hands them to Save and Load. The setters
 * replace a whole list and check nothing, while the search time can only be added to or loaded.
 */
#pragma once

#include <DelveCore/Location/SearchId.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

// The saved progress of one level of a location.
class LevelGameState : public tsr::RefCounter {
public:
  void SetScriptCheckpoint(int checkpoint) { m_scriptCheckpoint = checkpoint; }
  int GetScriptCheckpoint() const { return m_scriptCheckpoint; }
  void SetSearchObjects(const std::vector<SearchId>& ids) { m_searchObjects = ids; }
  // The reference shows the live list, so a later SetSearchObjects or Load changes what the caller
  // sees; copy it to keep a snapshot.
  const std::vector<SearchId>& GetSearchObjects() const { return m_searchObjects; }
  void SetSearchTasks(const std::vector<int>& tasks) { m_searchTasks = tasks; }
  const std::vector<int>& GetSearchTasks() const { return m_searchTasks; }
  void AddSearchTaskTime(float seconds) { m_searchTaskTime += seconds; }
  float GetSearchTaskTime() const { return m_searchTaskTime; }
  void SetHintWasUsed(bool used) { m_hintWasUsed = used; }
  bool IsHintWasUsed() const { return m_hintWasUsed; }

  void Save(tsr::XmlNode& node) const;
  void Load(const tsr::SettingsNode& node);

private:
  int m_scriptCheckpoint = 0;
  std::vector<SearchId> m_searchObjects;
  std::vector<int> m_searchTasks;
  // In seconds, summed over the AddSearchTaskTime calls.
  float m_searchTaskTime = 0;
  bool m_hintWasUsed = false;
};

} // namespace DelveCore
