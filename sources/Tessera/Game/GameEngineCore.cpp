/*
 * Prepares the framework before a game or tool runs, and handles the debug reload key while the
 * game is running. For a game, the preparation checks the resources, turns on logging, claims a
 * data folder for this process, and then loads the locale and the remaining settings. A second
 * instance, or missing game data, ends the start with an exception. The object itself lives only
 * as long as the run, and releases the screens when it goes.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameEngineCore.h>
#include <Tessera/Game/PersistLocaleImpl.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DebugLogFolder.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/MessageBox.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Nucleus/TerminalReport.h>

namespace tsr {

namespace {

const wchar_t* const c_DefaultCompany = L"CompanyNotSet";
const wchar_t* const c_DefaultProject = L"ProjectNameNotSet";

// Another game holds the data folder: its players, saved games and log are
// its own while it runs. This start says so and ends before anything of it
// goes into that folder; the entry point's status stays 0.
[[noreturn]] void EndAsSecondInstance(const std::wstring& root) {
  const std::wstring title = GameEngineCore::GetProjectString(e_ProjectString_GameTitle);
  const std::wstring text = title +
                            L" is already running. Only one game at a time can use the players "
                            L"and saved games in \"" +
                            root + L"\".";
  LogStream(e_LogRecord_Info) << text;
  ReportOnTerminal(text);
  MessageBox::Show(title, text, e_MessageBoxIcon_Information, e_MessageBoxButtons_Ok);
  // GameEngine::RunGameLoop catches this without a report, so its result stays
  // e_FunctionExitResult_None.
  throw impl::QuitException();
}

// The data folder named after company and project; a name the storage refuses
// is logged, in the new folder's log, and its default used instead. The folder
// is held for this process while it runs.
void SetDataLocation() {
  std::wstring names[2] = {GameEngineCore::GetProjectString(e_ProjectString_Company),
                           GameEngineCore::GetProjectString(e_ProjectString_Project)};
  const wchar_t* const keys[2] = {L"Company", L"Project"};
  const wchar_t* const defaults[2] = {c_DefaultCompany, c_DefaultProject};
  std::wstring refusals[2];
  for (int i = 0; i < 2; ++i) {
    try {
      // Each pass tests one name beside the other's default, so a refusal can be pinned on the
      // right setting. If only the company is refused, the first pass replaces it with
      // "CompanyNotSet" and the second leaves the project name as configured.
      ApplicationDataStorage::CreateSystemFriendlyLocation(i == 0 ? names[0] : c_DefaultCompany,
                                                           i == 1 ? names[1] : c_DefaultProject);
    } catch (const Exception& e) {
      refusals[i] = e.GetText();
      names[i] = defaults[i];
    }
  }
  const std::wstring root = ApplicationDataStorage::CreateSystemFriendlyLocation(names[0], names[1]);
  std::wstring unmade;
  FileFault fault;
  try {
    FileSystem::Instance().CreateDirectory(root);
  } catch (const Exception& e) {
    // The failure is kept rather than passed on: the location must still be set, and the player is
    // told further down.
    unmade = e.GetText();
    fault = FileException::FaultOf(e);
    // The log of this run is kept beside the program, where that can be written.
    KeepDebugLogIn(ApplicationDataStorage::CreateDefaultLocation() + L"/ProgramLog");
  }
  // A folder that could not be made is not claimed. The claim comes before SetCustomLocation, so a
  // second instance leaves before its storage points at the other game's folder.
  if (unmade.empty() && !RuntimeEnvironment::ClaimDataFolder(root))
    EndAsSecondInstance(root);
  ApplicationDataStorage::Instance().SetCustomLocation(root);
  // Reported only now, because the log's place was not settled when the names were refused.
  for (int i = 0; i < 2; ++i)
    if (!refusals[i].empty())
      LogStream(e_LogRecord_Error) << L"The setting \"" << keys[i] << L"\" can not name a folder; \""
                                   << defaults[i] << L"\" is used. Error: " << refusals[i];
  if (unmade.empty())
    return;
  // The game plays on, told once that nothing is saved in this run.
  LogStream(e_LogRecord_Error) << L"The data folder could not be made; nothing is saved in this run. "
                               << unmade;
  PlayerNotices::Instance().Tell(L"unmade " + root, L"Errors/DataFolder", unmade, fault);
  SetSavingNothing();
  ReportOnTerminal(unmade + L" Nothing is saved in this run.");
}

} // namespace

// Both objects must outlive this one, since its destructor still uses them. RunGameLoop ensures
// that by declaring the core in an inner scope and clearing the context and screen manager
// afterwards.
GameEngineCore::GameEngineCore(GameContext& context, ScreenManager& screens)
    : m_context(&context), m_screenManager(&screens) {
  m_context->GetWindow().GetKeyboardInput().GetEventSource().AddSink(*this);
}

GameEngineCore::~GameEngineCore() {
  if (m_context) {
    // Key events are cut off before the screens are released, so F5 cannot start a reload during
    // the teardown.
    m_context->GetWindow().GetKeyboardInput().GetEventSource().RemoveSink(*this);
    m_context = nullptr;
  }
  if (m_screenManager) {
    m_screenManager->ReleaseScreens();
    m_screenManager = nullptr;
  }
}

void GameEngineCore::OnKeyDown(KeyboardInput& input, e_Key key) {
  // Works in debug mode only. Holding Ctrl keeps the graphic cache.
  if (key == e_Key_F5 && RuntimeEnvironment::IsDebugMode())
    Reload(input.IsKeyDown(e_Key_Control));
}

void GameEngineCore::Reload(bool keepGraphicCache) {
  m_context->PauseGame(true);
  try {
    // The resource cache is emptied first, so the steps after it do not work from old data. The
    // context follows, and the screens come last because they are rebuilt on top of it.
    ResourceLoader::Instance().ClearCache();
    m_context->Reload(*FrameworkSettings(), keepGraphicCache);
    m_screenManager->Reload();
  } catch (Exception& e) {
    e.ReportError();
  }
  // Stands after the catch, so a reload that fails with an Exception still ends the pause it
  // began.
  m_context->PauseGame(false);
}

// The order is part of the contract: the log is enabled before the data location is chosen, so
// that problems there can be recorded, and the locale is loaded only once that location is set.
void GameEngineCore::InitializeFrameworkForGame() {
  const std::wstring data = ResourceLoader::Instance().GetDataDirectory();
  FileSystem& fileSystem = FileSystem::Instance();
  // Checked before the settings are read, so a missing folder is reported with its path and not as
  // some later failure.
  if (!fileSystem.IsExist(data) || !fileSystem.IsDirectory(data))
    ExceptionStream() << L"The game's data folder was not found. It was looked for at \"" << data << L"\"."
                      << ExceptionEnd;
  const RefCounterPtr<SettingsNode> settings = FrameworkSettings();
  const bool debugLog = settings->Get(L"DebugLog", false);
  const bool crashHandling = settings->Get(L"CrashHandling/Enable", false);
  // Either setting turns the log on, so crash handling brings logging with it even when DebugLog
  // is false.
  DebugLog::Instance().Enable(debugLog || crashHandling);
  SetDataLocation();
  PersistLocaleImpl persistLocale(L"framework/Locale");
  Locale::Instance().LoadLocale(persistLocale);
  if (crashHandling)
    CrashMonitor::Instance().Start();
  else
    CrashMonitor::Instance().Stop();
  BalanceTrackingStorage::Instance().Enable(settings->Get(L"BalanceTracking/Enable", false));
  BalanceTrackingStorage::Instance().SetTablesPefix(
      settings->GetString(L"BalanceTracking/TablesPrefix", L""));
  PlayerManager::Instance().SetDataCompression(settings->Get(L"PlayerDataCompression", false));
  LogGameEnvironment();
}

// A tool always logs, and it neither sets nor claims a data folder, so it can run beside a game.
// Crash monitoring, balance tracking and player data compression are left untouched.
void GameEngineCore::InitializeFrameworkForTool() {
  DebugLog::Instance().Enable(true);
  PersistLocaleImpl persistLocale(L"framework/Locale");
  Locale::Instance().LoadLocale(persistLocale);
  LogGameEnvironment();
}

void GameEngineCore::LogGameEnvironment() {
  int major = 0, minor = 0, build = 0;
  GameEngine::GetGameVersion(major, minor, build);
  // Read through the resource loader, so the game data must be reachable by the time this is
  // called.
  const unsigned resources = ResourceLoader::Instance().Data().GetResourceVersion();
  LogStream(e_LogRecord_Info) << L"Product: " << GetProjectString(e_ProjectString_Company) << L" "
                              << GetProjectString(e_ProjectString_Project) << L" Build: " << major << L"."
                              << minor << L"." << build << L" Framework: 1.2.0 GameData: " << resources;
  SystemInfo& system = SystemInfo::Instance();
  LogStream(e_LogRecord_Info) << L"Operation System: " << system.GetOperationSystemInfo();
  LogStream(e_LogRecord_Info) << L"Application directory: "
                              << FileSystem::Instance().GetDirectoryFinder().GetApplicationDirectory();
  LogStream(e_LogRecord_Info) << L"Hardware: " << system.GetHardwareInfo();
}

std::wstring GameEngineCore::GetProjectString(e_ProjectString which) {
  const RefCounterPtr<SettingsNode> settings = FrameworkSettings();
  switch (which) {
  case e_ProjectString_Company:
    return settings->GetString(L"Company", c_DefaultCompany);
  case e_ProjectString_Project:
    return settings->GetString(L"Project", c_DefaultProject);
  case e_ProjectString_GameTitle:
    return settings->GetString(L"GameTitle", L"GameTitleNotSet");
  case e_ProjectString_GameShortTitle:
    // The short title falls back to the full one, and that in turn to its own default, so the
    // recursion is one level deep.
    return settings->GetString(L"GameShortTitle", GetProjectString(e_ProjectString_GameTitle));
  }
  // Reached only for a value outside the listed cases.
  return std::wstring();
}

} // namespace tsr
