// Start-up of the game, from exec to the main menu's first settled frame on
// the demo data, against a bare SDL + OpenGL program that opens the same
// window and shows one frame. Both run as processes on the benchmark's
// display. The game plays a returning player: a run before the timing has
// chosen the language in its own settings folder, and the intro is skipped.
#include "Paired.h"
#include "Support/ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A program that has not ended by then is taken to hang (an inactive
// window waits for events).
const double c_TimeoutSeconds = 120.0;

// False when the program could not start, hung, or did not exit with status 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& extraEnv) {
  return mwtest::RunProgram(program, extraEnv, c_TimeoutSeconds) == 0;
}

double TimedRun(const std::string& program, const std::vector<std::string>& extraEnv) {
  const paired::Clock::time_point start = paired::Clock::now();
  return RunProgram(program, extraEnv) ? paired::Seconds(start) : -1.0;
}

// A settings folder of its own, removed with everything in it.
class TempFolder {
public:
  TempFolder() {
    char pattern[] = "/tmp/mw_startup_XXXXXX";
    if (mkdtemp(pattern))
      m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty())
      std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
};

void BM_StartupToMenuVsBareWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return;
  }
  const TempFolder settings;
  if (settings.Path().empty()) {
    state.SkipWithError("no settings folder");
    return;
  }
  const std::vector<std::string> gameEnv = {"XDG_DATA_HOME=" + settings.Path(), "MW_DEMO_SKIP_INTRO=1",
                                            "MW_DEMO_QUIT_AT_MENU=1", "SDL_VIDEODRIVER=x11"};
  // The first start chooses the language.
  if (!RunProgram(MW_GAME_PROGRAM, gameEnv)) {
    state.SkipWithError("the game's first start failed");
    return;
  }
  paired::Run(
      state, [&] { return TimedRun(MW_GAME_PROGRAM, gameEnv); },
      [&] { return TimedRun(MW_BARE_PROGRAM, {"SDL_VIDEODRIVER=x11"}); }, "game", "bare", "s", 1.0);
}

} // namespace

BENCHMARK(BM_StartupToMenuVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
