// The demo played from the menu to its end by the step list in
// data/tests/playthrough.steps, in the title's real game on the fixed-step
// clock: the run is ended by closing the window after each cut (a step in
// play), started again, and goes on from the save to the next cut and at last
// to the end. MW_PLAYTHROUGH_CUTS=i,j,... names the cuts, by their index;
// MW_PLAYTHROUGH_SEED=N plays the one cut N picks (and seeds the game's
// random numbers, 49 unless told).
// MW_PLAYTHROUGH_SEED=all plays every cut, each in a run of this program of
// its own, several at a time (MW_PLAYTHROUGH_JOBS), and names the lines after
// which the resumed game fails; MW_PLAYTHROUGH_SEED=chains does the same with
// one chain of cuts a run, each seeded by its first cut.
#include "Mirewood/Playthrough/Player.h"
#include "Mirewood/Playthrough/SoundRecorder.h"
#include "Mirewood/Playthrough/XInput.h"
#include "Support/ChildProcess.h"
#include "Support/TestSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <Mirewood/MWScreenshot.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using playthrough::Player;
using playthrough::StepLine;
using titletest::DrivenGame;
using titletest::Script;

// Frames a step may take unless its line says "within N".
const int c_StepBound = 1800;
// Frames of both runs together: ten minutes of play.
const int c_RunBound = 10 * 60 * 60;

// A frame as a grid of block averages, the reference kept for a location.
struct Grid {
  static const int c_Columns = 16;
  static const int c_Rows = 10;
  std::vector<int> rgb;

  static Grid Of(const std::vector<uint8_t>& pixels, int width, int height) {
    Grid grid;
    for (int row = 0; row < c_Rows; ++row) {
      for (int column = 0; column < c_Columns; ++column) {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = row * height / c_Rows; y < (row + 1) * height / c_Rows; ++y) {
          for (int x = column * width / c_Columns; x < (column + 1) * width / c_Columns; ++x, ++count) {
            for (int c = 0; c < 3; ++c)
              sum[c] += pixels[(static_cast<size_t>(y) * width + x) * 3 + c];
          }
        }
        for (int c = 0; c < 3; ++c)
          grid.rgb.push_back(count ? static_cast<int>(sum[c] / count) : 0);
      }
    }
    return grid;
  }
  static bool Read(const std::string& path, Grid& grid) {
    std::ifstream in(path);
    std::string line;
    while (in && in.peek() == '#')
      std::getline(in, line);
    for (int value; in >> value;)
      grid.rgb.push_back(value);
    return grid.rgb.size() == static_cast<size_t>(c_Columns * c_Rows * 3);
  }
  void Write(const std::string& path, const std::string& location) const {
    std::ofstream out(path);
    out << "# The first settled frame of " << location << ": " << c_Columns << " x " << c_Rows
        << " blocks, their mean red, green and blue a row of blocks a line.\n"
           "# Rewritten by the playthrough test with MW_PLAYTHROUGH_REWRITE=1.\n";
    for (size_t i = 0; i < rgb.size(); ++i)
      out << rgb[i] << ((i + 1) % (c_Columns * 3) == 0 ? "\n" : " ");
  }
  // The mean difference of all values and the largest of one block's channel.
  void Compare(const Grid& other, double& mean, int& largest) const {
    long total = 0;
    largest = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
      const int d = std::abs(rgb[i] - other.rgb[i]);
      total += d;
      largest = std::max(largest, d);
    }
    mean = rgb.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(rgb.size());
  }
};

class PlaythroughTest : public titletest::TitleGameFixture {
protected:
  // Compares the first settled frame of each location, the first time it shows, with its reference.
  void CheckScreen(tsr::ScreenManager& manager, const std::wstring& location) {
    const std::string name = tsr::CharConv::WToU8(location);
    if (!m_screensSeen.insert(name).second)
      return;
    const tsr::VideoMode mode = manager.GetContext().GetWindow().GetVideoMode();
    const std::vector<uint8_t> frame = Mirewood::ReadFrame(mode.GetWidth(), mode.GetHeight());
    const Grid shown = Grid::Of(frame, mode.GetWidth(), mode.GetHeight());
    const std::string path = SourceDir() + "/data/tests/screens/" + name + ".grid";
    const char* rewrite = std::getenv("MW_PLAYTHROUGH_REWRITE");
    if (rewrite && std::string(rewrite) == "1") {
      shown.Write(path, name);
      return;
    }
    Grid reference;
    if (!Grid::Read(path, reference)) {
      ADD_FAILURE() << "no reference " << path << " (MW_PLAYTHROUGH_REWRITE=1 writes it)";
      return;
    }
    double mean = 0;
    int largest = 0;
    shown.Compare(reference, mean, largest);
    if (mean < 6.0 && largest < 64)
      return;
    const std::string shot = Failures() + "/screen-" + name + ".ppm";
    Mirewood::WritePpm(shot, mode.GetWidth(), mode.GetHeight(), frame);
    EXPECT_LT(mean, 6.0) << name << " looks different from " << path << "; screenshot " << shot;
    EXPECT_LT(largest, 64) << name << " has a block unlike " << path << "; screenshot " << shot;
  }
  std::set<std::string> m_screensSeen;

  // The location's own music plays when it is first drawn: the last music
  // the audio library was asked for was sent while the location was shown.
  static void CheckMusic(const playthrough::SoundRecorder& sound, const std::wstring& location) {
    const playthrough::SoundRecorder::Heard& music = sound.GetMusic();
    const std::string name = tsr::CharConv::WToU8(location);
    if (music.event.empty()) {
      ADD_FAILURE() << "no music plays in " << name;
      return;
    }
    EXPECT_EQ(location, music.location)
        << "the music in " << name << " is \"" << music.event << "\", started elsewhere";
  }
  // Some particle effect of the location runs in its first frame: started and
  // not stopped, or its emitter already emitting.
  static void CheckParticles(DrivenGame& game, const std::wstring& location) {
    DelveCore::LocationParticles* particles =
        game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GetParticles();
    bool live = false;
    std::ostringstream seen;
    for (const auto& effect : particles ? particles->GetEffects() : DelveCore::LocationParticles::Effects()) {
      const tsr::ParticleEmitter& emitter = effect->GetEmitter().GetEmitter();
      live = live || !effect->IsEffectStopped() || emitter.IsEmitting() || emitter.IsAlive();
      seen << " " << tsr::CharConv::WToU8(effect->GetSample().GetName())
           << (effect->IsEffectStopped() ? " stopped" : "") << (emitter.IsEmitting() ? " emitting" : "")
           << (emitter.IsAlive() ? " alive" : "") << ";";
    }
    EXPECT_TRUE(live) << "no particle emitter lives in " << tsr::CharConv::WToU8(location)
                      << " (effects:" << (particles ? seen.str() : " no particles") << " started: \""
                      << (particles ? tsr::CharConv::WToU8(particles->GetStartedEffects()) : "") << "\")";
  }
  std::set<std::string> MusicNames() const {
    return playthrough::SoundRecorder::MusicOf(mwtest::ReadFile(SourceDir() + "/data/sound/Demo.xml"));
  }

  std::string SourceDir() const {
    const char* source = std::getenv("MW_SOURCE_DIR");
    return source ? source : ".";
  }
  // "all": every cut in a child run of its own; "chains": every cut, in one
  // chain of cuts a child run.
  static bool AllCuts() {
    const char* seed = std::getenv("MW_PLAYTHROUGH_SEED");
    return seed && (std::string(seed) == "all" || std::string(seed) == "chains");
  }
  static bool Chains() {
    const char* seed = std::getenv("MW_PLAYTHROUGH_SEED");
    return seed && std::string(seed) == "chains";
  }
  // The cuts a run plays, by their index (MW_PLAYTHROUGH_CUTS=i,j,...);
  // else the one a seed picks; else every cut.
  std::vector<size_t> ChainCuts(size_t count) const {
    std::vector<size_t> chain;
    if (const char* list = std::getenv("MW_PLAYTHROUGH_CUTS")) {
      std::istringstream in(list);
      for (std::string index; std::getline(in, index, ',');)
        chain.push_back(std::strtoul(index.c_str(), nullptr, 10) % count);
    }
    if (!chain.empty())
      return chain;
    if (std::getenv("MW_PLAYTHROUGH_SEED"))
      return {Seed() % count};
    for (size_t i = 0; i < count; ++i)
      chain.push_back(i);
    return chain;
  }
  // The failures of the running test so far.
  static int FailedParts() {
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
      failed += result.GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
  }
  unsigned Seed() const {
    const char* seed = std::getenv("MW_PLAYTHROUGH_SEED");
    return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 49u;
  }
  std::string Failures() const {
    const std::string folder = std::string(std::getenv("MW_BINARY_DIR")) + "/playthrough-failures";
    mkdir(folder.c_str(), 0755);
    return folder;
  }
  // One start of the game playing the steps, then the way out; false when a step failed.
  bool Play(const std::vector<StepLine>& steps, bool closeWindow, int& frames) {
    const int failedBefore = FailedParts();
    tsr::GameRandom::Seed(Seed());
    Script script(c_RunBound - frames);
    DrivenGame game(script);
    Player player(game, {MenuSettled(game), Playing(game)}, steps, Failures());
    playthrough::SoundRecorder sound(MusicNames());
    sound.where = [&game] {
      DelveCore::GameRunner* runner = game.screens ? game.GetGameRunner() : nullptr;
      DelveCore::LocationScreen* screen = runner ? runner->GetCurrentLocationScreen() : nullptr;
      return screen ? screen->GetLocation().GetName() : std::wstring();
    };
    if (closeWindow) {
      player.ending.push_back([&game] {
        wintest::Push(wintest::WindowEvent(game.windowId, SDL_WINDOWEVENT_CLOSE));
        return true;
      });
    } else {
      player.ending.push_back(MenuSettled(game));
      player.ending.push_back([&game, &player] {
        player.Click(titletest::ButtonCentre(*game.GetMenuScreen(), L"Exit"));
        return true;
      });
    }
    player.onLocationShown = [this, &game, &sound](const std::wstring& location) {
      CheckScreen(*game.screens, location);
      CheckMusic(sound, location);
      CheckParticles(game, location);
    };
    game.onStart = [&player](tsr::ScreenManager& manager) {
      // Input through the server comes as the system's: none is dropped.
      if (Player::ThroughX())
        wintest::DropSystemInput(false);
      manager.GetManagerEvents().AddSink(player);
      manager.GetScreenEvents().AddSink(player);
    };
    const tsr::e_FunctionExitResult result = Run(game);
    std::string unknown;
    for (const std::string& event : sound.Unknown(
             playthrough::SoundRecorder::SoundsOf(mwtest::ReadFile(SourceDir() + "/data/sound/Demo.xml"))))
      unknown += " \"" + event + "\"";
    EXPECT_EQ("", unknown) << "events that no sound of data/sound/Demo.xml plays";
    game.screens = nullptr;
    frames += player.Frames();
    EXPECT_EQ(tsr::e_FunctionExitResult_None, result);
    EXPECT_TRUE(player.IsDone()) << "stopped at line " << (player.Current() ? player.Current()->line : 0);
    if (Player::ThroughX()) {
      EXPECT_GT(playthrough::XInput::Sent(), 0) << "no input went through the X server";
    }
    const bool played = player.IsDone() && FailedParts() == failedBefore;
    if (!played)
      KeepLog();
    return played;
  }
  // A failed run's game log, kept beside the screenshots; its warnings and errors printed.
  void KeepLog() {
    const std::string log = MainLog();
    const std::string path = Failures() + "/playthrough-game-" + std::to_string(getpid()) + "-" +
                             std::to_string(++m_keptLogs) + ".log";
    std::ofstream(path) << log;
    std::cout << "the game's log: " << path << std::endl;
    std::istringstream in(log);
    int shown = 0;
    for (std::string line; std::getline(in, line) && shown < 20;) {
      if (line.find("(Error)") != std::string::npos || line.find("(Warning)") != std::string::npos ||
          line.find("(Exception)") != std::string::npos) {
        std::cout << "  " << line << "\n";
        ++shown;
      }
    }
  }
  int m_keptLogs = 0;
  // Plays the steps with the window closed after each cut of the chain and
  // the game resumed from its save, to the end. A cut whose resumed run
  // fails is named; the chain goes on from the same cut reached by a new game.
  void PlayChain(const std::vector<StepLine>& steps, const std::vector<size_t>& cuts,
                 const std::vector<size_t>& chain) {
    bool fresh = true;
    size_t from = 0;
    int total = 0;
    for (size_t k = 0; k <= chain.size(); ++k) {
      const bool last = k == chain.size();
      const size_t to = last ? steps.size() - 1 : cuts[chain[k]];
      if (!fresh && to <= from)
        continue;
      std::vector<StepLine> run;
      if (fresh) {
        run.assign(steps.begin(), steps.begin() + static_cast<long>(to) + 1);
      } else {
        // The game goes on from the save: it holds what the step before the
        // close left. A step that starts play itself (after the game was
        // over) is that start.
        if (steps[from + 1].verb != "start") {
          StepLine resume = steps[0];
          resume.expectations = steps[from].expectations;
          run.push_back(resume);
        }
        run.insert(run.end(), steps.begin() + static_cast<long>(from) + 1,
                   steps.begin() + static_cast<long>(to) + 1);
      }
      int frames = 0;
      const bool played = Play(run, !last, frames);
      total += frames;
      if (!fresh)
        std::cout << "cut after line " << steps[from].line << ": " << (played ? "passed" : "FAILED")
                  << std::endl;
      else if (!played)
        std::cout << "a new game failed before line " << steps[to].line << std::endl;
      Fresh();
      if (played) {
        fresh = false;
        from = to;
        continue;
      }
      // A failed run leaves nothing to resume: a new game is played to the
      // cut the failed run was to reach.
      std::error_code ec;
      std::filesystem::remove_all(AppData(), ec);
      if (!fresh && !last)
        --k;
      fresh = true;
    }
    RecordProperty("frames", total);
    std::cout << "played in " << total << " frames" << std::endl;
  }
  // Children that play cuts at the same time: MW_PLAYTHROUGH_JOBS, else one
  // a core this process may run on (taskset limits them).
  static size_t Jobs() {
    const char* jobs = std::getenv("MW_PLAYTHROUGH_JOBS");
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const long usable = sched_getaffinity(0, sizeof(cores), &cores) == 0
                            ? static_cast<long>(CPU_COUNT(&cores))
                            : static_cast<long>(std::thread::hardware_concurrency());
    const long wanted = jobs ? std::atol(jobs) : usable;
    return static_cast<size_t>(std::max(1L, wanted));
  }
  // What a child's log says of its failures: each failure with the lines that follow it.
  static std::string WhyFailed(const std::string& log) {
    std::istringstream in(log);
    std::string why;
    int left = 0;
    bool warnings = false;
    for (std::string line; std::getline(in, line);) {
      // The kept game log's warnings follow its path, indented.
      warnings = line.find("the game's log") != std::string::npos || (warnings && line.rfind("  ", 0) == 0);
      if (line.find(": Failure") != std::string::npos || line.find("failed before line") != std::string::npos)
        left = 8;
      if (left > 0 || warnings) {
        why += "  | " + line + "\n";
        left = std::max(0, left - 1);
      }
    }
    return why;
  }
  // Plays the cuts in child processes of this program, several at a time,
  // each on a display of its own (a window of its own keeps the focus): a
  // cut a child, or with "chains" one chain of cuts a child (a cut every
  // Jobs()th, so each chain plays the whole demo once). The lines of the
  // steps after which the resumed game failed.
  std::vector<int> PlayEveryCut(const std::vector<StepLine>& steps, const std::vector<size_t>& cuts) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
      ADD_FAILURE() << "this program's path is unknown";
      return {};
    }
    const std::string program(self, static_cast<size_t>(length));
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    std::vector<std::vector<size_t>> chains(Chains() ? std::min(Jobs(), cuts.size()) : cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i)
      chains[i % chains.size()].push_back(i);
    struct Child {
      size_t chain;
      pid_t pid;
      std::unique_ptr<mwtest::PrivateDisplay> display;
      std::chrono::steady_clock::time_point start;
    };
    const auto logOf = [&](size_t chain) {
      return Failures() + "/cut-line-" + std::to_string(steps[cuts[chains[chain].front()]].line) + ".log";
    };
    std::vector<int> failed;
    // A cut fails unless its child says it passed.
    const auto finish = [&](size_t chain) {
      const std::string log = mwtest::ReadFile(logOf(chain));
      bool chainFailed = false;
      for (size_t cut : chains[chain]) {
        const int line = steps[cuts[cut]].line;
        const bool passed =
            log.find("cut after line " + std::to_string(line) + ": passed\n") != std::string::npos;
        if (!passed)
          failed.push_back(line);
        chainFailed = chainFailed || !passed;
        std::cout << "cut after line " << line << ": " << (passed ? "passed" : "FAILED, see " + logOf(chain))
                  << std::endl;
      }
      if (chainFailed)
        std::cout << WhyFailed(log);
    };
    std::vector<Child> running;
    size_t next = 0;
    while (next < chains.size() || !running.empty()) {
      while (running.size() < Jobs() && next < chains.size()) {
        const size_t chain = next++;
        std::string list;
        for (size_t cut : chains[chain])
          list += (list.empty() ? "" : ",") + std::to_string(cut);
        auto display = std::make_unique<mwtest::PrivateDisplay>();
        const pid_t pid =
            display->Name().empty()
                ? 0
                : mwtest::StartProgram(program,
                                       {"MW_PLAYTHROUGH_SEED=" + std::to_string(chains[chain].front()),
                                        "MW_PLAYTHROUGH_CUTS=" + list, "DISPLAY=" + display->Name()},
                                       {filter}, logOf(chain));
        if (pid == 0)
          finish(chain);
        else
          running.push_back({chain, pid, std::move(display), std::chrono::steady_clock::now()});
      }
      usleep(200 * 1000);
      for (auto child = running.begin(); child != running.end();) {
        int status = 0;
        const bool late = std::chrono::steady_clock::now() - child->start > std::chrono::minutes(30);
        if (late)
          kill(child->pid, SIGKILL);
        if (waitpid(child->pid, &status, late ? 0 : WNOHANG) != child->pid) {
          ++child;
          continue;
        }
        finish(child->chain);
        child = running.erase(child);
      }
    }
    std::sort(failed.begin(), failed.end());
    return failed;
  }
};

TEST_F(PlaythroughTest, TheDemoPlaysToItsEndResumedAfterEachCut) {
  const std::vector<StepLine> steps =
      playthrough::ReadSteps(SourceDir() + "/data/tests/playthrough.steps", c_StepBound);
  ASSERT_GT(steps.size(), 2u);
  ASSERT_EQ("start", steps[0].verb);
  ASSERT_FALSE(MusicNames().empty()) << "no music clips in data/sound/Demo.xml";
  // The window is closed after a step in play, before an action (a wait
  // belongs to the action before it) and not after the last step.
  std::vector<size_t> cuts;
  for (size_t i = 1; i + 1 < steps.size(); ++i) {
    if (steps[i + 1].verb.rfind("wait-", 0) != 0)
      cuts.push_back(i);
  }
  ASSERT_FALSE(cuts.empty());
  if (AllCuts()) {
    const std::vector<int> failed = PlayEveryCut(steps, cuts);
    std::string lines;
    for (int line : failed)
      lines += " " + std::to_string(line);
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << cuts.size()
                                << " cuts fail, after the steps at lines" << lines;
    return;
  }
  PlayChain(steps, cuts, ChainCuts(cuts.size()));
}

} // namespace
