/*
 * Fills a level from its settings element and, when the level has a task, hands the task's element
 * and its text counterpart to the factory.
 */
#include <DelveCore/Level/LevelScript.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

void LevelScript::Load(const tsr::SettingsNode& level, const tsr::SettingsNode& text) {
  m_levelName = level.GetExistingString(L"LevelName");
  m_world = level.GetString(L"World", L"normal-world");
  tsr::RefCounterPtr<tsr::SettingsNode> task;
  if (level.GetChild(L"HOTask", false, task)) {
    tsr::RefCounterPtr<tsr::SettingsNode> taskText;
    // Looked up only inside this branch, so a level without a task needs no "HOTask" in its text
    // element.
    text.GetExistingChild(L"HOTask", false, taskText);
    HOTaskFactory::CreateHOTask(*task, *taskText, m_task);
  }
  m_luaScript = level.GetString(L"LuaScript", std::wstring());
  m_cheatLuaScript = level.GetString(L"CheatLuaScript", std::wstring());
}

} // namespace DelveCore
