/*
 * Gives every standard screen type a settings path and builds the screens on demand, with one
 * cache slot for each type. GetScreen and PreloadScreens both go through GetScreenImpl, which
 * looks in the cache first and creates a screen only on a miss. GetScreenImpl does not fill the
 * cache itself: the two callers store what it returns. A type without a case in the factory switch
 * ends in CreateNoScreen, which logs and fails.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/CreditsScreen.h>
#include <Tessera/Game/Screens/HighScoresScreen.h>
#include <Tessera/Game/Screens/LanguageScreen.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/MenuScreen.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace tsr {

// Indexed by e_StandardScreenType, so the rows must stay in the order of the enum.
const StandardScreenInfo c_ScreenInfo[e_StandardScreenType_Count] = {
    {L"Loading", 0},  {L"Language", 0},  {L"Menu", 0},         {L"Message", 1}, {L"HighScores", 0},
    {L"Settings", 1}, {L"NewPlayer", 1}, {L"SelectPlayer", 1}, {L"Credits", 0},
};

// Group 0 goes under Screens and any other group under Popups: {L"Menu", 0} gives Screens/Menu and
// {L"Message", 1} gives Popups/Message.
std::wstring StandardScreenInfo::GetScreenNode() const {
  return std::wstring(group == 0 ? L"Screens" : L"Popups") + L"/" + name;
}

StandardScreens::StandardScreens(ScreenManager& manager)
    : m_manager(manager), m_cache(e_StandardScreenType_Count), m_unbuiltLogged(e_StandardScreenType_Count) {}

GameContext& StandardScreens::Context() const {
  return m_manager.GetContext();
}

// An out-of-range type leaves path alone; otherwise path is filled in even when the node is
// missing, which lets the log name it.
bool StandardScreens::IsScreenPresent(e_StandardScreenType type, std::wstring& path) const {
  if (type < 0 || type >= e_StandardScreenType_Count)
    return false;
  path = m_root + L"/" + c_ScreenInfo[type].GetScreenNode();
  RefCounterPtr<SettingsNode> node;
  if (!ResourceLoader::Instance().Settings().GetSettingsNodeEx(XmlPath(path), node)) {
    LogStream(e_LogRecord_Info) << L"Standard screen is not found: " << path << L".";
    return false;
  }
  return true;
}

bool StandardScreens::GetScreen(e_StandardScreenType type, ScreenRefCounterPtr<Screen>& out) {
  if (!GetScreenImpl(type, ProgressInfo::NoProgress(), out))
    return false;
  // Indexing is in range here because GetScreenImpl has already refused types outside the enum.
  m_cache[type] = out;
  return true;
}

bool StandardScreens::GetScreenImpl(e_StandardScreenType type, const ProgressInfo& progress,
                                    ScreenRefCounterPtr<Screen>& out) {
  // Cleared first, so a refused type does not leave the caller's earlier screen in out.
  out = nullptr;
  if (type < 0 || type >= e_StandardScreenType_Count)
    return false;
  out = m_cache[type];
  if (out)
    return true;
  return CreateTypeScreen(type, progress, out);
}

bool StandardScreens::CreateTypeScreen(e_StandardScreenType type, const ProgressInfo& progress,
                                       ScreenRefCounterPtr<Screen>& out) {
  switch (type) {
  case e_StandardScreenType_Loading:
    return CreateScreen<LoadingScreen>(type, Context(), progress, out);
  case e_StandardScreenType_Language:
    return CreateScreen<LanguageScreen>(type, Context(), progress, out);
  case e_StandardScreenType_Menu:
    return CreateScreen<MenuScreen>(type, m_manager, progress, out);
  case e_StandardScreenType_Message:
    return CreateScreen<MessageScreen>(type, Context(), progress, out);
  case e_StandardScreenType_HighScores:
    return CreateScreen<HighScoresScreen>(type, Context(), progress, out);
  case e_StandardScreenType_Settings:
    return CreateScreen<SettingsScreen>(type, m_manager, progress, out);
  case e_StandardScreenType_NewPlayer:
    return CreateScreen<NewPlayerScreen>(type, m_manager, progress, out);
  case e_StandardScreenType_SelectPlayer:
    return CreateScreen<SelectPlayerScreen>(type, m_manager, progress, out);
  case e_StandardScreenType_Credits:
    return CreateScreen<CreditsScreen>(type, Context(), progress, out);
  // Listed instead of a default label, so that a compiler can warn when a new enumerator has no
  // case.
  case e_StandardScreenType_Count:
    return false;
  }
  return CreateNoScreen(type);
}

bool StandardScreens::CreateNoScreen(e_StandardScreenType type) {
  std::wstring path;
  if (!IsScreenPresent(type, path))
    return false;
  // The flag limits the error to one record per type, however often the screen is asked for.
  if (!m_unbuiltLogged[type]) {
    m_unbuiltLogged[type] = true;
    LogStream(e_LogRecord_Error) << L"Standard screen cannot be built yet: " << path << L".";
  }
  return false;
}

void StandardScreens::PreloadScreens(const ProgressInfo& progress) {
  for (int i = 0; i < e_StandardScreenType_Count; ++i) {
    // Each type gets an equal slice of the progress: with a count of 9, i = 2 runs from 2/9 to
    // 3/9. The cast to float keeps the division from being cut to 0.
    const ProgressInfo share =
        progress.GetSubProgress(static_cast<float>(i) / e_StandardScreenType_Count,
                                static_cast<float>(i + 1) / e_StandardScreenType_Count, std::string());
    ScreenRefCounterPtr<Screen> screen;
    // A type that fails leaves its slot empty and the loop goes on, so a later GetScreen tries it
    // again.
    if (GetScreenImpl(static_cast<e_StandardScreenType>(i), share, screen))
      m_cache[i] = screen;
  }
  progress.SetProgress(1.0f);
}

// Empties the slots but keeps the size of the cache, which is indexed by type. The next request
// for a type builds a new screen.
void StandardScreens::ClearCachedScreens() {
  for (ScreenRefCounterPtr<Screen>& screen : m_cache)
    screen = nullptr;
}

} // namespace tsr
