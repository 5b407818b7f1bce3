#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <string>
#include <vector>

namespace tsr {

class GameContext;
class ScreenManager;

enum e_StandardScreenType {
  e_StandardScreenType_Loading = 0,
  e_StandardScreenType_Language = 1,
  e_StandardScreenType_Menu = 2,
  e_StandardScreenType_Message = 3,
  e_StandardScreenType_HighScores = 4,
  e_StandardScreenType_Settings = 5,
  e_StandardScreenType_NewPlayer = 6,
  e_StandardScreenType_SelectPlayer = 7,
  e_StandardScreenType_Credits = 8,
  e_StandardScreenType_Count = 9,
};

struct StandardScreenInfo {
  const wchar_t* name;
  int group; // 0 "Screens", 1 "Popups"
  std::wstring GetScreenNode() const;
};

extern const StandardScreenInfo c_ScreenInfo[e_StandardScreenType_Count];

// The framework's standard screens, found by type in the settings ("<root>/
// Screens/<name>" or "<root>/Popups/<name>"), built on first request and
// cached. A type whose class is not built here is logged once and gives no
// screen.
class StandardScreens {
public:
  explicit StandardScreens(ScreenManager& manager);

  void SetStandardScreensXml(const std::wstring& root) { m_root = root; }
  bool IsScreenPresent(e_StandardScreenType type, std::wstring& path) const;
  bool GetScreen(e_StandardScreenType type, ScreenRefCounterPtr<Screen>& out);
  // Empty and false when the screen is missing or not a T.
  template <class T> bool GetScreen(e_StandardScreenType type, ScreenRefCounterPtr<T>& out) {
    out = nullptr;
    ScreenRefCounterPtr<Screen> screen;
    if (!GetScreen(type, screen))
      return false;
    out = dynamic_cast<T*>(screen.Get());
    return !out.IsNull();
  }
  // Builds every type under its ninth of the progress.
  void PreloadScreens(const ProgressInfo& progress);
  void ClearCachedScreens();

private:
  bool GetScreenImpl(e_StandardScreenType type, const ProgressInfo& progress,
                     ScreenRefCounterPtr<Screen>& out);
  // The one place that names the class built for each type.
  bool CreateTypeScreen(e_StandardScreenType type, const ProgressInfo& progress,
                        ScreenRefCounterPtr<Screen>& out);
  // T(context or manager, progress, path) when the type's node is there.
  template <class T, class Owner>
  bool CreateScreen(e_StandardScreenType type, Owner& owner, const ProgressInfo& progress,
                    ScreenRefCounterPtr<Screen>& out) {
    std::wstring path;
    if (!IsScreenPresent(type, path))
      return false;
    out = new T(owner, progress, XmlPath(path));
    return true;
  }
  // A type without a class here: logged once, no screen.
  bool CreateNoScreen(e_StandardScreenType type);
  GameContext& Context() const;

  std::wstring m_root = L"framework";
  ScreenManager& m_manager;
  std::vector<ScreenRefCounterPtr<Screen>> m_cache;
  std::vector<bool> m_unbuiltLogged;
};

} // namespace tsr
