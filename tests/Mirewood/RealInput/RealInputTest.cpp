// The game as a person plays it: the real program, in a display of its own,
// driven only through the X server's input (xdotool over XTest) from its first
// start to Exit. Where to press is read from the state dump the game keeps
// when started with "-debug" (MWStateDump): where buttons, wanted objects and
// puzzle pieces are drawn, in window pixels. A hit area that lies off its
// drawing fails the test. On a failure the screenshots of each stage, the
// game's log and its last dump are kept in <build>/real-input-failures.
#include "Mirewood/RealInput/XClose.h"
#include "Support/ChildProcess.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// left, top, right, bottom in window pixels.
using Rect = std::array<int, 4>;

struct Point {
  int x;
  int y;
};

Point Centre(const Rect& r) {
  return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
}

// One state dump of the game, a line a list of words.
struct Dump {
  std::vector<std::vector<std::string>> lines;

  static Dump Parse(const std::string& text) {
    Dump dump;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> split;
      for (std::string word; words >> word;)
        split.push_back(word);
      if (!split.empty())
        dump.lines.push_back(split);
    }
    return dump;
  }
  long Frame() const {
    for (const auto& l : lines)
      if (l[0] == "frame" && l.size() == 2)
        return std::atol(l[1].c_str());
    return -1;
  }
  Point Window() const {
    for (const auto& l : lines)
      if (l[0] == "window" && l.size() == 3)
        return {std::atoi(l[1].c_str()), std::atoi(l[2].c_str())};
    return {0, 0};
  }
  // A shown screen whose class name ends with the name.
  bool Shows(const std::string& screen) const {
    for (const auto& l : lines)
      if (l[0] == "screen" && l.size() == 2 && EndsWith(l[1], screen))
        return true;
    return false;
  }
  // The named button of a shown screen whose class name ends with screen.
  bool Button(const std::string& screen, const std::string& name, Rect& r, bool enabledOnly = true) const {
    for (const auto& l : lines) {
      if (l[0] != "button" || l.size() != 8 || !EndsWith(l[1], screen) || l[2] != name)
        continue;
      if (enabledOnly && l[3] != "0")
        continue;
      r = Words(l, 4);
      return true;
    }
    return false;
  }
  // The text of a shown message box; empty without one.
  std::string Message() const {
    for (const auto& l : lines) {
      if (l[0] != "message")
        continue;
      std::string text;
      for (size_t i = 1; i < l.size(); ++i)
        text += (i > 1 ? " " : "") + l[i];
      return text;
    }
    return std::string();
  }
  std::string Location() const {
    for (const auto& l : lines)
      if (l[0] == "location" && l.size() == 2)
        return l[1];
    return std::string();
  }
  // The objects the running search wants, where they are drawn.
  std::map<std::string, Rect> Wanted() const {
    std::map<std::string, Rect> wanted;
    for (const auto& l : lines)
      if (l[0] == "find" && l.size() == 6)
        wanted[l[1]] = Words(l, 2);
    return wanted;
  }
  // The hint tank in play: its shown level and alpha, its place; false without one.
  bool Tank(float& level, float& alpha, Rect& r) const {
    for (const auto& l : lines) {
      if (l[0] == "tank" && l.size() == 7) {
        level = std::strtof(l[1].c_str(), nullptr);
        alpha = std::strtof(l[2].c_str(), nullptr);
        r = Words(l, 3);
        return true;
      }
    }
    return false;
  }
  // Where the tank's brush is drawn; false when it is not.
  bool Brush(Rect& r) const {
    for (const auto& l : lines) {
      if (l[0] == "brush" && l.size() == 5) {
        r = Words(l, 1);
        return true;
      }
    }
    return false;
  }
  // The shown puzzle's class name and whether it is solved; false without one.
  bool Puzzle(std::string& kind, bool& solved) const {
    for (const auto& l : lines) {
      if (l[0] == "puzzle" && l.size() == 3) {
        kind = l[1];
        solved = l[2] == "1";
        return true;
      }
    }
    return false;
  }
  struct Piece {
    int index;
    int turn;
    bool home;
    Rect drawn;
    Point toHome;
    // Where a press takes it; negative without one.
    Point grip;
  };
  std::vector<Piece> Pieces() const {
    std::vector<Piece> pieces;
    for (const auto& l : lines) {
      if (l[0] != "piece" || l.size() != 12)
        continue;
      pieces.push_back({std::atoi(l[1].c_str()),
                        std::atoi(l[2].c_str()),
                        l[3] == "1",
                        Words(l, 4),
                        {std::atoi(l[8].c_str()), std::atoi(l[9].c_str())},
                        {std::atoi(l[10].c_str()), std::atoi(l[11].c_str())}});
    }
    return pieces;
  }
  // The strip puzzle's row of slots: their count and where the row is drawn.
  bool Row(int& slots, Rect& r) const {
    for (const auto& l : lines) {
      if (l[0] == "row" && l.size() == 6) {
        slots = std::atoi(l[1].c_str());
        r = Words(l, 2);
        return true;
      }
    }
    return false;
  }
  struct Tile {
    int group;
    int place;
    int slot;
    int turn;
    Rect box;
    Point grip;
  };
  std::vector<Tile> Tiles() const {
    std::vector<Tile> tiles;
    for (const auto& l : lines) {
      if (l[0] != "tile" || l.size() != 11)
        continue;
      tiles.push_back({std::atoi(l[1].c_str()),
                       std::atoi(l[2].c_str()),
                       std::atoi(l[3].c_str()),
                       std::atoi(l[4].c_str()),
                       Words(l, 5),
                       {std::atoi(l[9].c_str()), std::atoi(l[10].c_str())}});
    }
    return tiles;
  }

private:
  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }
  static Rect Words(const std::vector<std::string>& l, size_t first) {
    return {std::atoi(l[first].c_str()), std::atoi(l[first + 1].c_str()), std::atoi(l[first + 2].c_str()),
            std::atoi(l[first + 3].c_str())};
  }
};

class RealInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mwtest::RunProgram({"xdotool", "version"}) == 0 &&
                mwtest::RunProgram({"import", "-version"}) == 0)
        << "xdotool or ImageMagick's import is missing (scripts/install-deps installs them)";
    ASSERT_FALSE(m_display.Name().empty()) << "Xvfb did not start";
    const char* binary = std::getenv("MW_BINARY_DIR");
    m_kept = std::string(binary ? binary : ".") + "/real-input-failures";
    std::error_code ec;
    std::filesystem::remove_all(m_kept, ec);
    std::filesystem::create_directories(m_kept);
    const char* display = std::getenv("DISPLAY");
    m_oldDisplay = display ? display : "";
    setenv("DISPLAY", m_display.Name().c_str(), 1);
    m_dumpPath = m_temp.File("state.txt");
    m_program = std::string(binary ? binary : ".") + "/bin/Mirewood";
    Start(m_environment);
  }

  // The program, started over the test's user folder; its output and errors
  // into the file when one is named.
  void Start(const std::vector<std::string>& extraEnv = {}, const std::string& output = "") {
    m_window.clear();
    // A new run counts its frames from 0.
    std::error_code ec;
    std::filesystem::remove(m_dumpPath, ec);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + m_temp.File("xdg"), "DISPLAY=" + m_display.Name(),
                                    "SDL_VIDEODRIVER=x11", "MW_STATE_DUMP=" + m_dumpPath};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    m_pid = mwtest::StartProgram(m_program, env, {"-debug"}, output);
    ASSERT_NE(0, m_pid) << "the game did not start";
  }

  void TearDown() override {
    if (m_pid > 0) {
      if (HasFailure())
        Shot("failed");
      kill(m_pid, SIGTERM);
      mwtest::WaitProgram(m_pid, 30.0);
    }
    std::error_code ec;
    if (HasFailure()) {
      std::filesystem::copy(m_temp.File("xdg"), m_kept + "/xdg", std::filesystem::copy_options::recursive,
                            ec);
      std::filesystem::copy(m_dumpPath, m_kept + "/state.txt", ec);
      std::cout << "screenshots, log and state dump kept in " << m_kept << std::endl;
    } else if (!m_kept.empty()) {
      std::filesystem::remove_all(m_kept, ec);
    }
    if (m_oldDisplay.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", m_oldDisplay.c_str(), 1);
  }

  // xdotool with these words; false when it failed.
  bool X(std::vector<std::string> words) {
    words.insert(words.begin(), "xdotool");
    return mwtest::RunProgram(words, m_temp.File("xdotool.out")) == 0;
  }
  // The game's window, once it shows.
  bool FindWindow() {
    for (int i = 0; i < 600 && m_window.empty(); ++i) {
      if (X({"search", "--onlyvisible", "--pid", std::to_string(m_pid)})) {
        std::istringstream out(mwtest::ReadFile(m_temp.File("xdotool.out")));
        out >> m_window;
      }
      if (m_window.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return !m_window.empty();
  }
  void MoveTo(const Point& p) {
    EXPECT_TRUE(
        X({"mousemove", "--window", m_window, std::to_string(p.x), std::to_string(p.y), "sleep", "0.1"}));
  }
  void Click(const Point& p, int button = 1) {
    MoveTo(p);
    EXPECT_TRUE(X({"click", std::to_string(button)}));
  }
  // Pressed, moved in steps and released, as a hand drags.
  void Drag(const Point& from, const Point& to) {
    MoveTo(from);
    std::vector<std::string> words = {"mousedown", "1", "sleep", "0.1"};
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
      words.insert(words.end(),
                   {"mousemove", "--window", m_window, std::to_string(from.x + (to.x - from.x) * i / steps),
                    std::to_string(from.y + (to.y - from.y) * i / steps), "sleep", "0.05"});
    }
    words.insert(words.end(), {"sleep", "0.1", "mouseup", "1"});
    EXPECT_TRUE(X(words));
  }
  void Key(const std::string& key) { EXPECT_TRUE(X({"key", "--delay", "80", key})); }
  void Type(const std::string& text) { EXPECT_TRUE(X({"type", "--delay", "80", text})); }
  // The whole display as the stage leaves it, kept when the test fails.
  void Shot(const std::string& stage) {
    char name[16];
    std::snprintf(name, sizeof(name), "%02d-", ++m_shots);
    mwtest::RunProgram({"import", "-window", "root", m_kept + "/" + name + stage + ".png"});
  }

  // The newest dump.
  Dump Read() const { return Dump::Parse(mwtest::ReadFile(m_dumpPath)); }
  bool Running() {
    if (m_pid <= 0)
      return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
      return true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = 0;
    return false;
  }
  // Until the newest dump, written after the call, meets the condition.
  bool Until(const std::function<bool(const Dump&)>& condition, double seconds) {
    const long after = Read().Frame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && Running()) {
      const Dump dump = Read();
      if (dump.Frame() > after && condition(dump))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Clicks the enabled button once it shows.
  bool ClickButton(const std::string& screen, const std::string& name, double seconds = 60) {
    Rect r{};
    if (!Until([&](const Dump& d) { return d.Button(screen, name, r); }, seconds))
      return false;
    Click(Centre(r));
    return true;
  }

  // The first start of a new player, to play: the intro, skipped with
  // Escape, the language, "Play", a name typed and confirmed.
  void FirstStartPlays() {
    ASSERT_TRUE(FindWindow()) << "the game's window never showed";
    ASSERT_TRUE(
        Until([](const Dump& d) { return d.Shows("SlideShowScreen") || d.Shows("LanguageScreen"); }, 120))
        << "neither the intro nor the language question showed";
    Shot("intro");
    if (Read().Shows("SlideShowScreen"))
      Key("Escape");
    ASSERT_TRUE(ClickButton("LanguageScreen", "OK")) << "the language question showed no OK";
    Shot("language");
    // A new player: "Play", the name typed, confirmed.
    ASSERT_TRUE(ClickButton("MWMenuScreen", "Play", 120)) << "the main menu never settled";
    ASSERT_TRUE(Until([](const Dump& d) { return d.Shows("NewPlayerScreen"); }, 30))
        << "no name was asked for";
    Type("Ann");
    Shot("name");
    ASSERT_TRUE(ClickButton("NewPlayerScreen", "OK"));
    ASSERT_TRUE(Until([](const Dump& d) { return !d.Location().empty(); }, 120)) << "play never started";
  }

  // A level reached by the cheat console of a debug run.
  void Cheat(const std::string& command) {
    // Play has settled once the search shows what it wants.
    ASSERT_TRUE(Until([](const Dump& d) { return !d.Wanted().empty() || d.Shows("TextInputPopup"); }, 60))
        << "play never settled";
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
      EXPECT_TRUE(X({"keydown", "ctrl", "keydown", "n", "keydown", "m", "sleep", "0.2", "keyup", "m", "keyup",
                     "n", "keyup", "ctrl"}));
      shown = Until([](const Dump& d) { return d.Shows("TextInputPopup"); }, 10);
    }
    ASSERT_TRUE(shown) << "no cheat console";
    Type(command);
    Key("Return");
  }
  // The puzzle of the kind, once its pieces show.
  void ShowPuzzle(const std::string& level, const std::string& kind) {
    Cheat("goto" + level);
    ASSERT_FALSE(HasFatalFailure());
    std::string shown;
    bool solved = false;
    ASSERT_TRUE(Until(
        [&](const Dump& d) { return d.Puzzle(shown, solved) && (!d.Pieces().empty() || !d.Tiles().empty()); },
        120))
        << "the puzzle of " << level << " never showed";
    ASSERT_EQ(kind, shown);
  }
  // How a drag's press, twelve moves and release reach the game: in one call
  // without a pause, as a busy desktop hands them over; the same while the
  // game is stopped, so that it reads them all in one frame; or a hand's
  // moves 30 ms apart.
  enum class Pace { Burst, OneFrame, Hand };
  static const char* Describe(Pace pace) {
    return pace == Pace::Burst      ? " sent in one burst"
           : pace == Pace::OneFrame ? " read in one frame"
                                    : " by hand";
  }
  // Where the window's top left corner lies on the display.
  Point Origin() {
    Point origin{0, 0};
    EXPECT_TRUE(X({"getwindowgeometry", "--shell", m_window}));
    std::istringstream out(mwtest::ReadFile(m_temp.File("xdotool.out")));
    for (std::string line; std::getline(out, line);) {
      if (line.rfind("X=", 0) == 0)
        origin.x = std::atoi(line.c_str() + 2);
      else if (line.rfind("Y=", 0) == 0)
        origin.y = std::atoi(line.c_str() + 2);
    }
    return origin;
  }
  // Window points, on the display: a drag may leave the window. The words
  // given are sent halfway, between two moves.
  void DragInSteps(const Point& from, const Point& to, Pace pace,
                   const std::vector<std::string>& halfway = {}) {
    const Point o = Origin();
    std::vector<std::string> words = {"mousemove", std::to_string(o.x + from.x), std::to_string(o.y + from.y),
                                      "mousedown", "1"};
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
      words.insert(words.end(), {"mousemove", std::to_string(o.x + from.x + (to.x - from.x) * i / steps),
                                 std::to_string(o.y + from.y + (to.y - from.y) * i / steps)});
      if (pace == Pace::Hand)
        words.insert(words.end(), {"sleep", "0.03"});
      if (i == steps / 2)
        words.insert(words.end(), halfway.begin(), halfway.end());
    }
    words.insert(words.end(), {"mouseup", "1"});
    if (pace == Pace::OneFrame)
      kill(m_pid, SIGSTOP);
    EXPECT_TRUE(X(words));
    if (pace == Pace::OneFrame) {
      // The X server has queued them all before the game reads any.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(m_pid, SIGCONT);
    }
  }
  // The first dump of a frame the game drew well after the call: what it
  // shows once the input sent so far has been read.
  Dump Settled() {
    const long after = Read().Frame();
    Dump settled;
    EXPECT_TRUE(Until(
        [&](const Dump& d) {
          settled = d;
          return d.Frame() > after + 2;
        },
        20))
        << "the game drew no more frames";
    return settled;
  }
  // Where every piece is drawn, in drawing order.
  static std::vector<Rect> Drawn(const Dump& dump) {
    std::vector<Rect> drawn;
    for (const Dump::Piece& piece : dump.Pieces())
      drawn.push_back(piece.drawn);
    return drawn;
  }
  // The topmost loose piece of the unsolved puzzle of the kind that takes a
  // press, from the dump.
  void TopLoosePiece(const Dump& dump, const std::string& kind, Dump::Piece& found) {
    std::string shown;
    bool solved = false;
    ASSERT_TRUE(dump.Puzzle(shown, solved) && !solved && shown == kind) << "the puzzle is gone";
    bool any = false;
    for (const Dump::Piece& piece : dump.Pieces()) {
      if (!piece.home && piece.grip.x >= 0) {
        found = piece;
        any = true;
      }
    }
    ASSERT_TRUE(any) << "no loose piece to drag";
  }
  // One drag of the topmost loose piece: at its pace, onto the figure beside
  // the piece's place or out of the window past its left edge.
  struct DragPlan {
    Pace pace;
    bool offWindow;
  };
  // Drags of the topmost loose piece as planned: onto the figure beside its
  // place, then within the figure, where the pointer is over the figure's
  // picture all the way, or out of the window. Every drag moves its piece
  // and lets go of it: the pointer moving on afterwards, back into the
  // window, leaves every piece where it lies.
  void DragsDropTheirPieces(const std::string& kind,
                            const std::vector<DragPlan>& plans = {{Pace::Burst, false},
                                                                  {Pace::Burst, false},
                                                                  {Pace::OneFrame, false},
                                                                  {Pace::OneFrame, false}}) {
    const Point besideHome[] = {{25, 25}, {-20, 20}, {25, -20}, {-20, -20}};
    int n = 0;
    for (const DragPlan& plan : plans) {
      const Point beside = besideHome[n % 4];
      ++n;
      const std::string how = std::string(Describe(plan.pace)) + (plan.offWindow ? " out of the window" : "");
      const Dump before = Read();
      Dump::Piece loose{};
      TopLoosePiece(before, kind, loose);
      ASSERT_FALSE(HasFatalFailure());
      const Point from = loose.grip;
      const Point to = plan.offWindow
                           ? Point{-60, from.y}
                           : Point{from.x + loose.toHome.x + beside.x, from.y + loose.toHome.y + beside.y};
      DragInSteps(from, to, plan.pace);
      const std::vector<Rect> old = Drawn(before);
      ASSERT_TRUE(Until([&](const Dump& d) { return Drawn(d) != old; }, 20))
          << "drag " << n << how << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y
          << " moved nothing";
      const std::vector<Rect> dropped = Drawn(Settled());
      Shot(kind.substr(kind.rfind(':') + 1) + "-drag-" + std::to_string(n));
      // The pointer moves on, with no button down, inside the window.
      const Point window = before.Window();
      const Point on{plan.offWindow ? window.x / 4 : to.x, to.y};
      const Point away{on.x, on.y + (on.y < window.y / 2 ? 150 : -150)};
      MoveTo({on.x, (on.y + away.y) / 2});
      MoveTo(away);
      EXPECT_EQ(dropped, Drawn(Settled()))
          << "after drag " << n << how << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y
          << " a piece followed the pointer";
      if (HasFailure()) {
        Shot("followed");
        return;
      }
    }
  }

  // A hand's drag of the topmost loose piece towards its place that the
  // pause menu interrupts: Escape halfway, the rest of the moves and the
  // release while the menu shows, then the menu's "Cancel". The release
  // ends the drag: the pointer moving on leaves every piece where it lies.
  void DragAcrossThePauseMenu(const std::string& kind) {
    const Dump before = Read();
    Dump::Piece loose{};
    TopLoosePiece(before, kind, loose);
    ASSERT_FALSE(HasFatalFailure());
    const Point from = loose.grip;
    const Point to{from.x + loose.toHome.x + 25, from.y + loose.toHome.y + 25};
    DragInSteps(from, to, Pace::Hand, {"key", "Escape", "sleep", "1"});
    ASSERT_TRUE(ClickButton("PauseMenuScreen", "Cancel", 20))
        << "Escape during the drag showed no pause menu";
    ASSERT_TRUE(Until([](const Dump& d) { return !d.Shows("PauseMenuScreen"); }, 10))
        << "the pause menu stayed";
    const std::vector<Rect> dropped = Drawn(Settled());
    Shot(kind.substr(kind.rfind(':') + 1) + "-paused-drag");
    const Point window = before.Window();
    const Point away{to.x, to.y + (to.y < window.y / 2 ? 150 : -150)};
    MoveTo({to.x, (to.y + away.y) / 2});
    MoveTo(away);
    EXPECT_EQ(dropped, Drawn(Settled()))
        << "after a drag from " << from.x << "," << from.y << " to " << to.x << "," << to.y
        << " across the pause menu a piece followed the pointer";
  }

  // Until the program has ended, at most the seconds.
  bool Ended(double seconds) {
    for (int i = 0; i < seconds * 10 && Running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !Running();
  }

  // A start whose newest saved game cannot be read: the reason is told, then
  // the question, answered by Return, which waits.
  void WaitAtTheUnreadGame() {
    for (const char* told : {"could not be read", "newest saved game cannot be read"}) {
      ASSERT_TRUE(Until([&](const Dump& d) { return d.Message().find(told) != std::string::npos; }, 120))
          << "not told: " << told;
      // Keys reach the box once it has opened.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      Shot("unread");
      Key("Return");
    }
  }

  // Exit: by the pause menu to the main menu, then "Exit"; the program ends.
  void ExitByTheMenu() {
    Key("Escape");
    ASSERT_TRUE(ClickButton("PauseMenuScreen", "MainMenu", 30)) << "no pause menu to leave play by";
    ASSERT_TRUE(ClickButton("MWMenuScreen", "Exit", 60)) << "the main menu did not come back";
    for (int i = 0; i < 600 && Running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Running()) << "the game did not end after Exit";
    EXPECT_EQ(0, m_status);
  }

  // Finds two of the garden's wanted objects by clicks where they are drawn.
  void FindTwoObjects() {
    std::map<std::string, Rect> wanted;
    Point window{};
    ASSERT_TRUE(Until(
        [&](const Dump& d) {
          wanted = d.Wanted();
          window = d.Window();
          return wanted.size() >= 2;
        },
        60))
        << "the garden's search shows no two wanted objects";
    Shot("garden");
    int found = 0;
    for (int attempt = 0; attempt < 12 && found < 2; ++attempt) {
      wanted = Read().Wanted();
      std::string name;
      Rect at{};
      for (const auto& [object, r] : wanted) {
        const Point c = Centre(r);
        if (c.x > 0 && c.y > 0 && c.x < window.x && c.y < window.y) {
          name = object;
          at = r;
          break;
        }
      }
      ASSERT_FALSE(name.empty()) << "no wanted object is drawn inside the window";
      Click(Centre(at));
      if (Until([&](const Dump& d) { return d.Wanted().count(name) == 0; }, 4)) {
        ++found;
        Shot("found-" + name);
      }
    }
    EXPECT_EQ(2, found) << "a click where a wanted object is drawn did not find it";
  }

  // Solves the jigsaw by drags of each piece to its place; turned pieces are
  // first turned upright by right clicks on them.
  void SolveJigsaw() {
    int rightClicks = 0;
    int drags = 0;
    std::string kind;
    bool solved = false;
    // Solved, or play has gone on to what follows.
    const auto over = [&](const Dump& d) {
      return !d.Puzzle(kind, solved) || solved || kind != "DelveCore::JigsawPuzzleScreen";
    };
    for (int action = 0; action < 80; ++action) {
      const Dump dump = Read();
      if (over(dump))
        break;
      const std::vector<Dump::Piece> pieces = dump.Pieces();
      const Dump::Piece* loose = nullptr;
      // The topmost loose piece: drawn last.
      for (const Dump::Piece& piece : pieces)
        if (!piece.home)
          loose = &piece;
      ASSERT_NE(nullptr, loose) << "no loose piece in an unsolved jigsaw";
      const Point grip = Centre(loose->drawn);
      const Point window = dump.Window();
      ASSERT_TRUE(grip.x > 0 && grip.y > 0 && grip.x < window.x && grip.y < window.y)
          << "piece " << loose->index << " is drawn at " << grip.x << "," << grip.y << ", off the window";
      const Dump::Piece moved = *loose;
      const auto changed = [&](const Dump& d) {
        bool gone = true;
        for (const Dump::Piece& piece : d.Pieces())
          gone = gone && !(piece.drawn == moved.drawn && piece.turn == moved.turn && !piece.home);
        return gone || over(d);
      };
      if (moved.turn != 0) {
        MoveTo(grip);
        Click(grip, 3);
        ++rightClicks;
      } else {
        Drag(grip, {grip.x + moved.toHome.x, grip.y + moved.toHome.y});
        ++drags;
      }
      ASSERT_TRUE(Until(changed, 5)) << (moved.turn != 0 ? "a right click on" : "a drag of")
                                     << " the piece drawn at " << grip.x << "," << grip.y
                                     << " did not move or turn it";
    }
    EXPECT_TRUE(over(Read()) || Until(over, 10))
        << "the jigsaw is not solved after " << drags << " drags and " << rightClicks << " right clicks";
    EXPECT_GT(rightClicks, 0) << "no piece lay turned: the right click was not tried";
  }

  // What the first start adds to the game's environment.
  std::vector<std::string> m_environment;
  mwtest::TempDir m_temp;
  const mwtest::PrivateDisplay m_display;
  std::string m_oldDisplay;
  std::string m_kept;
  std::string m_dumpPath;
  std::string m_program;
  std::string m_window;
  pid_t m_pid = 0;
  int m_status = -1;
  int m_shots = 0;
};

TEST_F(RealInputTest, APersonPlaysFromTheFirstStartThroughTheGardenAndAJigsawToExit) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  Shot("play");
  FindTwoObjects();
  ASSERT_FALSE(HasFatalFailure());

  // The pause menu: Escape opens it, its "Cancel" closes it.
  Key("Escape");
  ASSERT_TRUE(Until([](const Dump& d) { return d.Shows("PauseMenuScreen"); }, 10))
      << "Escape showed no pause menu";
  Shot("pause");
  ASSERT_TRUE(ClickButton("PauseMenuScreen", "Cancel"));
  ASSERT_TRUE(Until([](const Dump& d) { return !d.Shows("PauseMenuScreen"); }, 10))
      << "the pause menu stayed";

  // The cheat console of a debug run takes play to the tower's jigsaw.
  ShowPuzzle("tower_2", "DelveCore::JigsawPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  Shot("jigsaw");
  SolveJigsaw();
  ASSERT_FALSE(HasFatalFailure());
  Shot("solved");

  ExitByTheMenu();
}

// A hand's drag handed over at once, or read in one slow frame, drops its
// piece: nothing follows the pointer after the release. In the jigsaw and in
// the tangram.
TEST_F(RealInputTest, JigsawDragsSentInOneBurstOrReadInOneFrameDropTheirPieces) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_2", "DelveCore::JigsawPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragsDropTheirPieces("DelveCore::JigsawPuzzleScreen");
}

TEST_F(RealInputTest, TangramDragsSentInOneBurstOrReadInOneFrameDropTheirPieces) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_3", "DelveCore::JigsawTangramPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragsDropTheirPieces("DelveCore::JigsawTangramPuzzleScreen");
}

// The game on a slow machine: each frame held 60 ms, so that a hand's drag
// reaches it over several frames and the drawn piece lags behind the pointer.
class LaggingRealInputTest : public RealInputTest {
protected:
  void SetUp() override {
    m_environment = {"MW_FRAME_HOLD_MS=60"};
    RealInputTest::SetUp();
  }
};

// A hand's drag read over several slow frames drops its piece where the
// release is, whatever lies under the pointer then: nothing follows the
// pointer afterwards. In the jigsaw and in the tangram.
TEST_F(LaggingRealInputTest, JigsawDragsReadOverSlowFramesDropTheirPieces) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_2", "DelveCore::JigsawPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragsDropTheirPieces("DelveCore::JigsawPuzzleScreen",
                       {{Pace::Hand, false}, {Pace::Hand, true}, {Pace::Hand, false}, {Pace::Burst, true}});
}

// The pause menu opened halfway through a drag: the release made while it
// shows ends the drag all the same.
TEST_F(LaggingRealInputTest, AJigsawDragAcrossThePauseMenuEndsWithItsRelease) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_2", "DelveCore::JigsawPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragAcrossThePauseMenu("DelveCore::JigsawPuzzleScreen");
}

TEST_F(LaggingRealInputTest, ATangramDragAcrossThePauseMenuEndsWithItsRelease) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_3", "DelveCore::JigsawTangramPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragAcrossThePauseMenu("DelveCore::JigsawTangramPuzzleScreen");
}

TEST_F(LaggingRealInputTest, TangramDragsReadOverSlowFramesDropTheirPieces) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("tower_3", "DelveCore::JigsawTangramPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  DragsDropTheirPieces("DelveCore::JigsawTangramPuzzleScreen",
                       {{Pace::Hand, false}, {Pace::Hand, true}, {Pace::Hand, false}, {Pace::Burst, true}});
}

// The workshop's strip laid in a wrong order: all four tiles in the row and
// nothing solved. Each is taken out again and laid in its place.
TEST_F(RealInputTest, AStripLaidInTheWrongOrderIsTakenApartAndFinished) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ShowPuzzle("workshop_6", "DelveCore::DynJigsawPuzzleScreen");
  ASSERT_FALSE(HasFatalFailure());
  Shot("strip");
  int slots = 0;
  Rect row{};
  ASSERT_TRUE(Read().Row(slots, row));
  ASSERT_EQ(4, slots);
  const int width = (row[2] - row[0]) / slots;
  // The tile that belongs on the slot, and the point that takes it.
  const auto grip = [&](int slot, Dump::Tile& found) {
    for (const Dump::Tile& tile : Read().Tiles()) {
      if (tile.slot == slot) {
        found = tile;
        return tile.grip.x >= 0;
      }
    }
    return false;
  };
  // Lays the tile that belongs on one slot onto another by its grip; a
  // turned one is first set down above the row, where it lies straight.
  const auto lay = [&](int slot, int onto) {
    Dump::Tile tile{};
    ASSERT_TRUE(grip(slot, tile)) << "the tile of slot " << slot << " takes no press";
    if (tile.turn != 0) {
      Drag(tile.grip, {row[0] + onto * width + width / 2, row[1] - 3 * (row[3] - row[1])});
      ASSERT_TRUE(Until(
          [&](const Dump& d) {
            for (const Dump::Tile& t : d.Tiles())
              if (t.slot == slot)
                return t.turn == 0;
            return false;
          },
          20))
          << "the tile of slot " << slot << " did not come straight";
      ASSERT_TRUE(grip(slot, tile));
    }
    const Point offset{tile.grip.x - tile.box[0], tile.grip.y - tile.box[1]};
    Drag(tile.grip, {row[0] + onto * width + offset.x, row[1] + offset.y});
    ASSERT_TRUE(Until([&](const Dump& d) { return !d.Tiles().empty(); }, 20));
  };
  // Turned by one: the first tile last, its straight edge inside the row
  // and its tab sticking out at the end.
  for (int slot = 0; slot < slots; ++slot) {
    lay((slot + 1) % slots, slot);
    ASSERT_FALSE(HasFatalFailure());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot("laid-wrong");
  std::string kind;
  bool solved = true;
  ASSERT_TRUE(Read().Puzzle(kind, solved));
  EXPECT_FALSE(solved) << "the strip laid in a turned order counts as solved";
  for (const Dump::Tile& tile : Read().Tiles())
    EXPECT_TRUE(std::abs(tile.box[1] - row[1]) <= 1 && tile.box[0] >= row[0] - 2 && tile.box[2] <= row[2] + 2)
        << "the tile of slot " << tile.slot << " lies off the row";

  // Mended: every tile out of the row to a free place, then each in its place.
  for (int slot = 0; slot < slots; ++slot) {
    Dump::Tile tile{};
    ASSERT_TRUE(grip(slot, tile)) << "the tile of slot " << slot << " takes no press";
    const Point to{row[0] + slot * width + width / 2, row[1] - 2 * (row[3] - row[1])};
    Drag(tile.grip, to);
    ASSERT_TRUE(Until(
        [&](const Dump& d) {
          for (const Dump::Tile& t : d.Tiles())
            if (t.slot == slot)
              return t.box[3] < row[1];
          return false;
        },
        20))
        << "the tile of slot " << slot << " could not be taken out of the row";
  }
  Shot("taken-out");
  // Laid in order; the tiles that join come along with the first of them.
  for (int slot = 0; slot < slots && !HasFatalFailure(); ++slot) {
    if (!Read().Puzzle(kind, solved) || solved)
      break;
    lay(slot, slot);
  }
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Until([&](const Dump& d) { return d.Puzzle(kind, solved) && solved; }, 10) ||
              Until([&](const Dump& d) { return !d.Puzzle(kind, solved); }, 10))
      << "the strip laid in order is not solved";
  Shot("strip-solved");
}

// The hint tank's charge over a quit and a new start: the tank filled by a
// used hint, play left by the menu and the program ended, then started again
// and play resumed. The tank fades in with the level it kept, and its brush
// waits out of sight until it drops into the tank.
TEST_F(RealInputTest, TheHintTankKeepsItsChargeOverAQuitAndANewStart) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  float level = 0;
  float alpha = 0;
  Rect tank{};
  // The new tank drains until a hint is ready; a click on it uses the hint,
  // and the tank fills again.
  ASSERT_TRUE(
      Until([&](const Dump& d) { return d.Tank(level, alpha, tank) && alpha >= 1 && level <= 0; }, 60))
      << "the tank never showed ready";
  Click(Centre(tank));
  ASSERT_TRUE(Until([&](const Dump& d) { return d.Tank(level, alpha, tank) && level >= 0.99f; }, 30))
      << "the tank did not fill after a used hint";
  Shot("filled");
  ExitByTheMenu();
  ASSERT_FALSE(HasFatalFailure());

  Start();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(FindWindow()) << "the game's window never showed again";
  ASSERT_TRUE(Until([](const Dump& d) { return d.Shows("SlideShowScreen") || d.Shows("MWMenuScreen"); }, 120))
      << "neither the intro nor the main menu showed";
  if (Read().Shows("SlideShowScreen"))
    Key("Escape");
  ASSERT_TRUE(ClickButton("MWMenuScreen", "Play", 120)) << "the main menu never settled";
  // Each dump from the resumed play until the tank has loaded.
  float shownLevel = -1;
  std::string fault;
  const bool loaded = Until(
      [&](const Dump& d) {
        if (!d.Tank(level, alpha, tank))
          return false;
        Rect brush{};
        if (alpha > 0 && alpha < 1 && shownLevel < 0)
          shownLevel = level;
        if (alpha < 1 && d.Brush(brush) && brush[3] > 0 && fault.empty())
          fault = "the brush shows at " + std::to_string(brush[0]) + "," + std::to_string(brush[1]) +
                  " before the tank has faded in";
        return alpha >= 1 && d.Brush(brush) && brush[1] >= tank[1] - 40 && brush[3] <= tank[3];
      },
      60);
  Shot("resumed");
  ASSERT_TRUE(loaded) << "the tank never loaded with its brush in it";
  EXPECT_EQ("", fault);
  EXPECT_GE(shownLevel, 0.9f) << "the tank faded in with another level than the full one it kept";
  ExitByTheMenu();
}

// The player folder of the one player made, and each of its files' bytes.
std::string PlayerFolder(const std::string& userData) {
  for (const auto& entry : std::filesystem::directory_iterator(userData))
    if (entry.is_directory() && entry.path().filename() != "00000000-0000-0000-0000-000000000000")
      return entry.path().string();
  return std::string();
}
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    contents[entry.path().string()] =
        entry.is_directory() ? "(folder)" : mwtest::ReadFile(entry.path().string());
  return contents;
}

// The newest saved game cannot be read (a folder stands in its place: no one
// reads it, root neither) and the player chose Wait, so nothing is saved.
// Closing the window during play, as a window manager closes it, asks what
// Exit asks and waits for the answer; SIGTERM, which cannot wait, writes the
// sentence to standard error. Nothing the player owns is written either way.
TEST_F(RealInputTest, ClosingTheWindowWhileNothingIsSavedAsksAndWaits) {
  FirstStartPlays();
  ASSERT_FALSE(HasFatalFailure());
  ExitByTheMenu();
  ASSERT_FALSE(HasFatalFailure());
  const std::string folder = PlayerFolder(m_temp.File("xdg/Mirewood Games/Mirewood/UserData"));
  ASSERT_TRUE(mwtest::FileExists(folder + "/delve.dat")) << "the first play was saved";
  std::filesystem::create_directories(folder + "/delve-new.dat/held");
  const std::map<std::string, std::string> before = Contents(folder);
  const std::string unsaved = "this game has not been saved and is lost when you quit";
  // Message boxes show as they do for a player.
  const std::vector<std::string> boxes = {"MW_NO_MESSAGE_BOX"};

  Start(boxes);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(FindWindow()) << "the game's window never showed again";
  WaitAtTheUnreadGame();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Until([](const Dump& d) { return d.Shows("SlideShowScreen") || d.Shows("MWMenuScreen"); }, 60))
      << "neither the intro nor the main menu showed";
  if (Read().Shows("SlideShowScreen"))
    Key("Escape");
  ASSERT_TRUE(ClickButton("MWMenuScreen", "Play", 120)) << "the main menu never settled";
  ASSERT_TRUE(Until([](const Dump& d) { return !d.Location().empty(); }, 120)) << "play never started";
  Shot("play");

  ASSERT_TRUE(realinput::CloseWindow(m_display.Name(), std::stoul(m_window)));
  Rect wait{};
  ASSERT_TRUE(Until(
      [&](const Dump& d) {
        return d.Message().find(unsaved) != std::string::npos && d.Button("MessageScreen", "No", wait);
      },
      30))
      << "closing the window asked nothing";
  // The game waits for the answer.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_TRUE(Running()) << "the game ended without an answer";
  EXPECT_NE(std::string::npos, Read().Message().find(unsaved)) << Read().Message();
  Shot("asked");
  Key("Return"); // Wait
  EXPECT_TRUE(Ended(60)) << "the game did not end after the answer";
  EXPECT_EQ(0, m_status);
  EXPECT_EQ(before, Contents(folder)) << "the close wrote to the player's folder";

  // SIGTERM in the menu after Wait: nothing can be asked, the sentence goes to standard error.
  const std::string output = m_temp.File("output.txt");
  Start(boxes, output);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(FindWindow());
  WaitAtTheUnreadGame();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Until([](const Dump& d) { return d.Shows("SlideShowScreen") || d.Shows("MWMenuScreen"); }, 60));
  kill(m_pid, SIGTERM);
  EXPECT_TRUE(Ended(60)) << "SIGTERM did not end the game";
  EXPECT_EQ(0, m_status);
  const std::string printed = mwtest::ReadFile(output);
  EXPECT_NE(std::string::npos, printed.find(unsaved)) << printed;
  EXPECT_EQ(before, Contents(folder)) << "SIGTERM wrote to the player's folder";
}

} // namespace
