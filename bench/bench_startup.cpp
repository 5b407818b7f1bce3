// Start-up of the game against its floor: from exec to the main menu's first
// frame on the demo data against a bare SDL + OpenGL program that opens a
// window of the same size, decodes the menu's pictures with the same decoder,
// uploads them and draws them once; and the menu's opening animation, frame
// for frame, against the bare program replaying exactly what the game drew in
// those frames (recorded from a run of the game before, see GLTrace.h); and
// the game's peak memory at the settled menu and after a new player's first
// 300 frames of play, over the textures it holds then. Both run as processes
// on the benchmark's display. The game plays a returning player: a run before
// the timing has chosen the language in its own settings folder, and the
// intro is skipped.
#include "Paired.h"
#include "Support/ChildProcess.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <link.h>
#include <string>
#include <vector>

namespace {

// A program that has not ended by then is taken to hang (an inactive
// window waits for events).
const double c_TimeoutSeconds = 300.0;

// The exit status of a run of the program with its arguments, or -1 when it
// could not start or hung; maxRssKb receives its peak resident memory.
int Run(const std::string& program, const std::vector<std::string>& extraEnv,
        const std::vector<std::string>& args = {}, long* maxRssKb = nullptr) {
  const pid_t pid = mwtest::StartProgram(program, extraEnv, args);
  return pid ? mwtest::WaitProgram(pid, c_TimeoutSeconds, maxRssKb) : -1;
}

// False when the program could not start, hung, or did not exit with status 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& extraEnv) {
  return Run(program, extraEnv) == 0;
}

double TimedRun(const std::string& program, const std::vector<std::string>& extraEnv,
                const std::vector<std::string>& args = {}) {
  const paired::Clock::time_point start = paired::Clock::now();
  return Run(program, extraEnv, args) == 0 ? paired::Seconds(start) : -1.0;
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

// The pictures the main menu draws, in the build's data folder.
std::vector<std::string> MenuPictures() {
  namespace fs = std::filesystem;
  const fs::path gfx = fs::path(MW_GAME_PROGRAM).parent_path().parent_path() / "data" / "GameData" / "gfx";
  std::vector<std::string> pictures;
  const auto add = [&](const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".png" && name.compare(0, prefix.size(), prefix) == 0)
        pictures.push_back(entry.path().string());
    }
  };
  add(gfx / "title" / "menu", "");
  add(gfx / "title", "ship");
  add(gfx / "framework" / "controls", "button");
  add(gfx / "project" / "fonts", "_");
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// What a bounded run wrote to its report: frames drawn, the window's size,
// the texture bytes and decoded sound bytes held, the frames shown then and
// at the menu's first frame, and the seconds since the menu's first frame;
// or what the bare program wrote: the seconds of its frames after the first,
// and of a replay its draws a frame, the trace's unreplayed calls, the frame
// the game read back and the share of its pixels that differ.
struct Report {
  long frames = 0;
  std::string window;
  long textureBytes = 0;
  long soundBytes = 0;
  long shown = -1;
  long menuShown = -1;
  double menuSeconds = -1;
  double drawSeconds = -1;
  double drawsPerFrame = 0;
  long unreplayed = -1;
  long readFrame = -1;
  double differing = -1;
};

// False when the file holds no frame count and window size (a game's report).
bool ReadReport(const std::string& path, Report& report) {
  std::ifstream in(path);
  std::string key;
  while (in >> key) {
    if (key == "frames")
      in >> report.frames;
    else if (key == "window")
      in >> report.window;
    else if (key == "texture_bytes")
      in >> report.textureBytes;
    else if (key == "sound_bytes")
      in >> report.soundBytes;
    else if (key == "menu_s")
      in >> report.menuSeconds;
    else if (key == "shown_frames")
      in >> report.shown;
    else if (key == "menu_shown_frames")
      in >> report.menuShown;
    else if (key == "draw_s")
      in >> report.drawSeconds;
    else if (key == "draws_per_frame")
      in >> report.drawsPerFrame;
    else if (key == "unreplayed")
      in >> report.unreplayed;
    else if (key == "read_frame")
      in >> report.readFrame;
    else if (key == "differing")
      in >> report.differing;
  }
  return report.frames > 0 && !report.window.empty();
}

// The returning player's game, with the intro skipped, stopping at the menu.
// Prepared once for all the benchmarks of the program.
class GameRuns {
public:
  // The shared runs, or null with the state's error set.
  static GameRuns* Prepared(benchmark::State& state) {
    static GameRuns runs;
    static const std::string error = runs.Prepare();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return nullptr;
    }
    return &runs;
  }

  // Seconds from exec to the menu's first ("first") or settled ("1") frame.
  double ToMenu(const std::string& stop) const { return TimedRun(MW_GAME_PROGRAM, Env(stop)); }

  double Bare(long frames) const {
    std::vector<std::string> args = {"--size", m_first.window, "--frames", std::to_string(frames)};
    args.insert(args.end(), m_pictures.begin(), m_pictures.end());
    return TimedRun(MW_BARE_PROGRAM, {"SDL_VIDEODRIVER=x11"}, args);
  }

  // Seconds of the menu's opening animation as a run to the settled menu timed
  // it from the menu's first frame, or -1; settled receives the whole run's.
  // A run that showed other frames than the recorded one fails too.
  double Animation(double& settled) const {
    settled = ToMenu("1");
    Report report;
    return settled >= 0 && ReadReport(ReportPath(), report) && report.shown == m_recorded.shown &&
                   report.menuShown == m_recorded.menuShown
               ? report.menuSeconds
               : -1.0;
  }

  // Records the menu's animation once, outside the timing: a run to the
  // settled menu with the recording library preloaded writes the trace of
  // every frame it draws, and the settled frame's pixels. What went wrong,
  // or nothing.
  std::string RecordAnimation() {
    std::vector<std::string> env = Env("1");
    env.push_back("MW_GL_TRACE=" + TracePath());
    env.push_back("MW_DEMO_SCREENSHOT=" + SettledPicturePath());
    env.push_back("LD_PRELOAD=" + PreloadList());
    if (Run(MW_GAME_PROGRAM, env) != 0 || !ReadReport(ReportPath(), m_recorded) || m_recorded.shown < 0 ||
        m_recorded.menuShown < 0)
      return "the recorded run of the game failed";
    if (m_recorded.shown <= m_recorded.menuShown)
      return "the recorded run showed no frame of the menu's animation";
    return std::string();
  }

  // The frames the game's timing of the animation covers: when it starts,
  // the menu's first frame is drawn (the trace's frame menuShown + 1, as
  // frames are counted from 1 and end with their swap); when it stops, the
  // settled frame is drawn and not yet shown.
  long FirstFrame() const { return m_recorded.menuShown + 2; }
  long LastFrame() const { return m_recorded.shown + 1; }
  long AnimationFrames() const { return LastFrame() - FirstFrame() + 1; }

  // Seconds the bare program took to replay the animation's frames as the
  // game's loop shows them, as it timed them itself, or -1 with error set
  // when it failed or its replay is not what the game drew.
  double Replay(Report& report, std::string& error) const {
    const std::string path = m_settings.Path() + "/replay.txt";
    const std::vector<std::string> args = {"--size",   m_recorded.window,
                                           "--replay", TracePath(),
                                           "--first",  std::to_string(FirstFrame()),
                                           "--last",   std::to_string(LastFrame()),
                                           "--expect", SettledPicturePath(),
                                           "--report", path};
    report = Report();
    if (Run(MW_BARE_PROGRAM, {"SDL_VIDEODRIVER=x11"}, args) != 0) {
      error = "the replay failed";
      return -1.0;
    }
    ReadReport(path, report);
    if (report.unreplayed != 0)
      error = "the trace holds " + std::to_string(report.unreplayed) + " calls the replay cannot make";
    else if (report.readFrame != LastFrame())
      error = "the game read its settled frame back in frame " + std::to_string(report.readFrame) +
              " of the trace, not in " + std::to_string(LastFrame());
    else if (report.differing < 0 || report.differing > 0.0001)
      error = "the replay drew another settled frame: " + std::to_string(report.differing * 100) +
              "% of the pixels differ";
    else
      return report.drawSeconds;
    return -1.0;
  }

  // Peak resident KiB of a run to the settled menu; the report of that
  // frame (the texture and sound bytes held).
  bool Memory(long& gameKb, Report& report) const {
    report = Report();
    return Run(MW_GAME_PROGRAM, Env("1"), {}, &gameKb) == 0 && ReadReport(ReportPath(), report);
  }

  // Peak resident KiB of a new player's run through the settled menu and
  // Play to the given frame of play, in a settings folder of its own, and
  // the report of that frame.
  bool PlayMemory(long playFrames, long& gameKb, Report& report) const {
    TempFolder settings;
    const std::string reportPath = settings.Path() + "/report.txt";
    report = Report();
    return !settings.Path().empty() &&
           Run(MW_GAME_PROGRAM,
               {"XDG_DATA_HOME=" + settings.Path(), "MW_DEMO_SKIP_INTRO=1",
                "MW_DEMO_PLAY_FRAMES=" + std::to_string(playFrames), "MW_DEMO_REPORT=" + reportPath,
                "SDL_VIDEODRIVER=x11"},
               {}, &gameKb) == 0 &&
           ReadReport(reportPath, report);
  }

  // Peak resident KiB of the bare program drawing the menu's pictures once,
  // with as many sound devices and contexts open.
  bool BareMemory(long& bareKb, int sounds) const {
    std::vector<std::string> args = {"--size", m_first.window, "--sound", std::to_string(sounds)};
    args.insert(args.end(), m_pictures.begin(), m_pictures.end());
    return Run(MW_BARE_PROGRAM, {"SDL_VIDEODRIVER=x11"}, args, &bareKb) == 0;
  }

private:
  // What went wrong, or nothing.
  std::string Prepare() {
    if (!std::getenv("DISPLAY"))
      return "DISPLAY is not set";
    if (m_settings.Path().empty())
      return "no settings folder";
    // The first start chooses the language.
    if (!RunProgram(MW_GAME_PROGRAM, Env("1")))
      return "the game's first start failed";
    if (!RunProgram(MW_GAME_PROGRAM, Env("first")) || !ReadReport(ReportPath(), m_first))
      return "the game wrote no report of its run";
    m_pictures = MenuPictures();
    if (m_pictures.empty())
      return "no menu pictures in the data folder";
    return std::string();
  }

  std::string ReportPath() const { return m_settings.Path() + "/report.txt"; }
  std::string TracePath() const { return m_settings.Path() + "/menu.trace"; }
  std::string SettledPicturePath() const { return m_settings.Path() + "/settled.ppm"; }

  // LD_PRELOAD for the recording library: after the address sanitizer's
  // runtime when this program has one (the game of the same build has it
  // too, and it must come first).
  static std::string PreloadList() {
    std::string runtime;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
          if (!name || (std::strncmp(name, "/libasan.", 9) != 0 && !std::strstr(name, "clang_rt.asan")))
            return 0;
          *static_cast<std::string*>(data) = info->dlpi_name;
          return 1;
        },
        &runtime);
    return runtime.empty() ? MW_GL_TRACE_LIBRARY : runtime + ":" + MW_GL_TRACE_LIBRARY;
  }
  std::vector<std::string> Env(const std::string& stop) const {
    return {"XDG_DATA_HOME=" + m_settings.Path(), "MW_DEMO_SKIP_INTRO=1", "MW_DEMO_QUIT_AT_MENU=" + stop,
            "MW_DEMO_REPORT=" + ReportPath(), "SDL_VIDEODRIVER=x11"};
  }

  TempFolder m_settings;
  Report m_first;
  Report m_recorded;
  std::vector<std::string> m_pictures;
};

void BM_StartupToMenuVsBarePictures(benchmark::State& state) {
  GameRuns* prepared = GameRuns::Prepared(state);
  if (!prepared)
    return;
  const GameRuns& runs = *prepared;
  paired::Run(
      state, [&] { return runs.ToMenu("first"); }, [&] { return runs.Bare(1); }, "game", "bare", "s", 1.0);
}

// Each program times the animation's frames itself: the game from the menu's
// first frame to the settled one, the bare program its replay of the same
// frames, recorded from the game once before (timings of whole processes
// differ by their start-up, which their difference could not remove
// reliably); the time to the settled menu is a counter.
void BM_MenuAnimationVsBareQuads(benchmark::State& state) {
  GameRuns* prepared = GameRuns::Prepared(state);
  if (!prepared)
    return;
  static const std::string recordError = prepared->RecordAnimation();
  const GameRuns& runs = *prepared;
  Report replayed;
  std::string error = recordError;
  if (error.empty())
    runs.Replay(replayed, error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const long frames = runs.AnimationFrames();
  double settled = 0;
  long count = 0;
  const bool ok = paired::Run(
      state,
      [&] {
        double run = 0;
        const double animation = runs.Animation(run);
        if (animation > 0) {
          settled += run;
          ++count;
        }
        return animation > 0 ? animation : -1.0;
      },
      [&] {
        const double bare = runs.Replay(replayed, error);
        // The first message stands: this one says why.
        if (bare <= 0)
          state.SkipWithError(error.empty() ? "the replay took no time" : error.c_str());
        return bare > 0 ? bare : -1.0;
      },
      "game", "bare", "ms_per_frame", 1e3, static_cast<double>(frames));
  if (ok && count > 0) {
    state.counters["settled_menu_s"] = settled / static_cast<double>(count);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["draws_per_frame"] = replayed.drawsPerFrame;
    state.counters["unreplayed"] = static_cast<double>(replayed.unreplayed);
  }
}

// The sound devices the game has open at once: the audio library's and the
// video player's (the intro's video plays before it is skipped), each with a
// context whose voices OpenAL allocates and clears in full.
const int c_GameSounds = 2;

// Memory overhead as a "ratio" of the game's peak resident memory less the
// bare program's (the menu's pictures drawn once, with the game's sound
// devices open) to the decoded texture and sound bytes the game holds at the
// frame it stops on (the preloaded sounds; streamed ones hold none). Counter
// ratio_silent_bare is the same over the bare program without sound.
void ReportMemoryOverhead(benchmark::State& state, const GameRuns& runs,
                          const std::function<bool(long&, Report&)>& measure) {
  long gameKb = 0, bareKb = 0, soundKb = 0;
  Report report;
  for (auto _ : state) {
    if (!measure(gameKb, report) || report.textureBytes <= 0 || !runs.BareMemory(bareKb, 0) ||
        !runs.BareMemory(soundKb, c_GameSounds)) {
      state.SkipWithError("the memory runs failed");
      return;
    }
    state.SetIterationTime(1);
  }
  const double payload = static_cast<double>(report.textureBytes) + static_cast<double>(report.soundBytes);
  const auto over = [&](long baseKb) { return static_cast<double>(gameKb - baseKb) * 1024.0 / payload; };
  state.counters["game_MB"] = gameKb / 1024.0;
  state.counters["bare_MB"] = bareKb / 1024.0;
  state.counters["bare_sound_MB"] = soundKb / 1024.0;
  state.counters["textures_MB"] = report.textureBytes / 1048576.0;
  state.counters["sound_MB"] = report.soundBytes / 1048576.0;
  state.counters["ratio"] = over(soundKb);
  state.counters["ratio_silent_bare"] = over(bareKb);
}

// At the settled menu.
void BM_MenuMemoryOverheadVsTextures(benchmark::State& state) {
  if (const GameRuns* runs = GameRuns::Prepared(state))
    ReportMemoryOverhead(state, *runs,
                         [runs](long& gameKb, Report& report) { return runs->Memory(gameKb, report); });
}

// After a new player's first 300 frames in the garden.
void BM_GardenMemoryOverheadVsTextures(benchmark::State& state) {
  if (const GameRuns* runs = GameRuns::Prepared(state))
    ReportMemoryOverhead(
        state, *runs, [runs](long& gameKb, Report& report) { return runs->PlayMemory(300, gameKb, report); });
}

} // namespace

BENCHMARK(BM_MenuMemoryOverheadVsTextures)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GardenMemoryOverheadVsTextures)->UseManualTime()->Iterations(1);
// Four runs of each, in alternating order, so that neither always starts on a
// display the other has just left.
BENCHMARK(BM_StartupToMenuVsBarePictures)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuAnimationVsBareQuads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
