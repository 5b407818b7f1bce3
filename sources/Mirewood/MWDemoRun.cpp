/*
 * Drives an unattended run from the screen manager's per-frame event. While the object lives, a
 * fixed-step clock is attached to the renderer and the object is registered as an event sink. Each
 * event counts a frame and lets SkipScreens press through the screens and say whether the goal is
 * reached. Once it is, or the frame limit is hit, the screenshot and report are written and the
 * game loop is told to quit.
 */
#include "MWDemoRun.h"
#include "MWMenuScreen.h"
#include "MWScreenshot.h"

#include <DelveCore/Game/GameScreen.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LanguageScreen.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Window/Window.h>

#include <chrono>
#include <fstream>

namespace Mirewood {

namespace {
// Frames shown in the window so far (buffer swaps).
long ShownFrames(tsr::GameContext& context) {
  return context.GetRenderer().GetZPosition().frame + 1L;
}
} // namespace

MWDemoRun::MWDemoRun(tsr::ScreenManager& manager, const MWDemoOptions& options)
    : m_manager(manager), m_options(options), m_clock(std::make_unique<tsr::FixedStepClock>()) {
  m_clock->Attach(manager.GetContext().GetRenderer());
  m_manager.GetManagerEvents().AddSink(*this);
}

// The sink is removed and the clock detached before the members are destroyed, so neither the
// manager nor the renderer is left pointing at them.
MWDemoRun::~MWDemoRun() {
  m_manager.GetManagerEvents().RemoveSink(*this);
  m_clock->Detach();
}

// Returns true when the run should end on this frame. A play goal takes precedence: with
// playFrames set, the menu options at the end are not consulted.
bool MWDemoRun::SkipScreens(tsr::ScreenManager& manager) {
  tsr::ScreenRefCounterPtr<tsr::Screen> screen;
  if (!manager.GetMainScreen(screen))
    return false;
  if (m_options.skipIntro && !m_introSkipped) {
    if (auto* intro = dynamic_cast<tsr::SlideShowScreen*>(screen.Get())) {
      intro->QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
      m_introSkipped = true;
    }
  }
  if (m_options.skipIntro)
    if (auto* language = dynamic_cast<tsr::LanguageScreen*>(screen.Get()))
      language->OnOK();
  auto* menu = dynamic_cast<MWMenuScreen*>(screen.Get());
  // The value 0 stands for a menu not seen yet. That works because OnSuperCalcScene counts the
  // frame before calling here, so m_frames is at least 1.
  if (menu && m_menuFrame == 0) {
    m_menuFrame = m_frames;
    m_menuShown = ShownFrames(manager.GetContext());
    m_menuStart = std::chrono::steady_clock::now();
  }
  if (m_options.playFrames > 0) {
    if (menu && menu->IsSettled() && !m_playPressed) {
      m_playPressed = true;
      menu->QuitScreenLoop(tsr::ModalResult(std::wstring(L"Play")));
    }
    // Between Play and play a first player is asked for (looking the popup
    // up builds it, so not before).
    tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> newPlayer;
    if (m_playPressed && m_playFrames == 0 &&
        manager.GetStandardScreens().GetScreen(tsr::e_StandardScreenType_NewPlayer, newPlayer) &&
        newPlayer->IsActive())
      newPlayer->OnOK();
    if (dynamic_cast<DelveCore::GameScreen*>(screen.Get()))
      return ++m_playFrames >= m_options.playFrames;
    return false;
  }
  return m_options.quitAtMenu && menu && (m_options.quitAtFirstMenuFrame || menu->IsSettled());
}

void MWDemoRun::OnSuperCalcScene(tsr::ScreenManager& manager, float /*timeDelta*/) {
  tsr::GameContext& context = manager.GetContext();
  ++m_frames;
  const bool stop = SkipScreens(manager);
  // If the loop is already ending, nothing is written and no second quit is sent.
  if (!context.IsGameLoopRunning())
    return;
  // A limit of 0 or less sets no bound; with a limit of 5 the fifth frame passes this test.
  if (!stop && (m_options.maxFrames <= 0 || m_frames < m_options.maxFrames))
    return;
  // This frame is drawn and not yet shown.
  if (!m_options.screenshotPath.empty()) {
    const tsr::VideoMode mode = context.GetWindow().GetVideoMode();
    if (!WritePpm(m_options.screenshotPath, mode.GetWidth(), mode.GetHeight(),
                  ReadFrame(mode.GetWidth(), mode.GetHeight()))) {
      tsr::LogStream(tsr::e_LogRecord_Error) << L"The screenshot could not be written.";
      // A failed screenshot is remembered, but the report is still written and the run still ends.
      m_screenshotFailed = true;
    }
  }
  if (!m_options.reportPath.empty()) {
    const tsr::VideoMode mode = context.GetWindow().GetVideoMode();
    std::ofstream report(m_options.reportPath, std::ios::trunc);
    report << "frames " << m_frames << "\nwindow " << mode.GetWidth() << "x" << mode.GetHeight()
           << "\ntexture_bytes " << context.GetRenderer().GetTakenTextureMemory() << "\nshown_frames "
           << ShownFrames(context) << "\nsound_bytes " << tsr::SonoLibrary::Current().HeldSampleBytes();
    // Written only if the menu was reached. Seen first on frame 120 and ended on 180, it gives 60
    // menu frames.
    if (m_menuFrame > 0)
      report << "\nmenu_frames " << m_frames - m_menuFrame << "\nmenu_shown_frames " << m_menuShown
             << "\nmenu_s "
             << std::chrono::duration<double>(std::chrono::steady_clock::now() - m_menuStart).count();
    report << "\n";
    // A failed opening leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!report.flush())
      tsr::LogStream(tsr::e_LogRecord_Error) << L"The demo run's report could not be written.";
  }
  // Logged while the run's own clock still stamps the log.
  tsr::LogStream(tsr::e_LogRecord_Info) << L"Demo run ends after " << m_frames << L" frames.";
  context.QuitGameLoop();
}

} // namespace Mirewood
