#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameEngineCore.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/MessageBox.h>
#include <Tessera/Nucleus/TerminalReport.h>
#include <Tessera/Tools/FileOpen.h>
#include <Tessera/Window/WindowModeController.h>

namespace tsr {

namespace {
const wchar_t* const c_StoppedText = L"Errors/GameStopped";
const wchar_t* const c_SwitchFailedText = L"Errors/FullScreenSwitch";

// What stops the game is written whole to standard error with the log's
// place, and shown, in a sentence with the file by name. A reason that names
// no file is shown itself, by its first line. Without the game's texts (its
// data out of reach) the reason is all the box can say.
std::wstring StopText(const Exception& e) {
  const std::wstring& reason = e.GetText();
  if (!PlayerNotices::HasText(c_StoppedText))
    return reason;
  const std::wstring text = PlayerNotices::Compose(c_StoppedText, e);
  if (!FileException::FaultOf(e).IsNone() || reason.empty())
    return text;
  return text + L"\n\n" + reason.substr(0, reason.find(L'\n'));
}

// Standard error first: a stop during the box ends the game with the box.
void ReportStop(const Exception& e) {
  ReportOnTerminal(e.GetText());
  MessageBox::Show(L"TSR1 Exception", StopText(e), e_MessageBoxIcon_Error, e_MessageBoxButtons_Ok);
}
} // namespace

int GameEngine::s_Major = 0;
int GameEngine::s_Minor = 0;
int GameEngine::s_Build = 0;

GameEngine::GameEngine() = default;

GameEngine::~GameEngine() {
  Unsubscribe();
  m_screenManager = nullptr;
  m_context = nullptr;
}

void GameEngine::GetGameVersion(int& major, int& minor, int& build) {
  major = s_Major;
  minor = s_Minor;
  build = s_Build;
}

e_FunctionExitResult GameEngine::RunGameLoop(Game& game) {
  e_FunctionExitResult result = e_FunctionExitResult_None;
  m_game = &game;
  try {
    GameEngineCore::InitializeFrameworkForGame();
    m_context = new GameContext(*FrameworkSettings());
    m_context->RestartGameLoop();
    m_screenManager = new ScreenManager(*m_context, nullptr);
    m_context->GetWindow().AddSink(*this);
    m_context->GetWindow().GetKeyboardInput().GetEventSource().AddSink(*this);
    m_subscribed = true;
    GameEngineCore core(*m_context, *m_screenManager);
    try {
      result = game.RunGame(*m_screenManager);
    } catch (const impl::QuitException&) {
    } catch (Exception& e) {
      ReportStop(e);
      result = e_FunctionExitResult_Error;
    }
    // Also after a failed run, so that the player's settings are not lost.
    CloseWindowAndSave();
  } catch (const impl::QuitException&) {
  } catch (Exception& e) {
    ReportStop(e);
    result = e_FunctionExitResult_Error;
  }
  Unsubscribe();
  m_game = nullptr;
  m_context = nullptr;
  m_screenManager = nullptr;
  return result;
}

void GameEngine::CloseWindowAndSave() {
  try {
    m_context->GetWindow().CloseWindow();
    impl::PersistGameSettings settings;
    settings.Save(*m_context, false);
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error)
        << L"The player's settings could not be saved at the end of the game. Error: " << e.GetText();
  }
}

void GameEngine::Unsubscribe() {
  if (!m_subscribed || !m_context)
    return;
  m_context->GetWindow().RemoveSink(*this);
  m_context->GetWindow().GetKeyboardInput().GetEventSource().RemoveSink(*this);
  m_subscribed = false;
}

void GameEngine::BrowseUrlOnExit(e_FunctionExitResult /*result*/) {
  // A start refused for another running game opens nothing.
  if (RuntimeEnvironment::CheckOtherInstance())
    return;
  try {
    const std::wstring url = FrameworkSettings()->GetString(L"URLs/GameExitVisitURL", L"");
    if (url.empty())
      return;
    LogStream(e_LogRecord_Info) << L"Browsing URL on game exit: \"" << url << L"\"";
    FileOpen::Instance().BrowseURL(url, nullptr);
    LogStream(e_LogRecord_Info) << L"URL browsed successfully.";
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Error browsing URL on game exit." << L" Error:" << e.GetText();
  }
}

void GameEngine::ToggleFullScreenMode() {
  m_context->PauseGame(true);
  bool refused = false;
  try {
    refused = !m_context->GetWindowModeController().ToggleFullScreen();
    if (refused)
      LogStream(e_LogRecord_Warning) << L"The window could not switch between full screen and windowed mode.";
  } catch (Exception& e) {
    e.ReportError();
  }
  m_context->PauseGame(false);
  // Told as the settings screen's switch tells it, once the game runs again.
  if (refused && m_screenManager)
    m_screenManager->ShowErrorMessage(TextResourceLoader::Current().Framework().GetText(c_SwitchFailedText));
}

// Also reached by Ctrl+C: SDL's own SIGINT handler only marks the signal, and
// the next event pump turns it into SDL_QUIT, which the window passes on here.
// A stop that cannot wait is noted also when the loop has stopped already:
// the game then asks nothing more on its way out.
void GameEngine::OnWindowWantToClose(Window& /*window*/, bool force) {
  if (m_context && force)
    m_context->SetCannotAskOnQuit();
  if (!m_context || !m_context->IsGameLoopRunning() || m_context->GetPreventQuitFlag())
    return;
  m_context->SetPreventQuitFlag(true);
  LogStream(e_LogRecord_Info) << L"Game loop will be stopped.";
  m_context->QuitGameLoop();
  m_context->SetPreventQuitFlag(false);
}

void GameEngine::OnWindowWantToMaximize(Window& /*window*/) {
  if (m_context)
    ToggleFullScreenMode();
}

void GameEngine::OnWindowActivityChanged(Window& window) {
  if (!m_context)
    return;
  // Pauses and resumes stay in pairs even when the window repeats itself.
  const bool pause = !window.IsActive();
  if (pause == m_pausedWhileInactive)
    return;
  m_pausedWhileInactive = pause;
  m_context->PauseGame(pause);
}

void GameEngine::OnKeyDown(KeyboardInput& input, e_Key key) {
  if (m_context && key == e_Key_VirtualReturn && input.IsKeyDown(e_Key_Alt))
    ToggleFullScreenMode();
}

} // namespace tsr
